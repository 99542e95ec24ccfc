// The user reports as the reporting application runs them: Corvane created
// by ProgID and driven by member name (GetUserDetails, EnumerateObjectsEx)
// against a network of the test's own, into the test's report database.
// Times in the rows are shown in UTC; every buffer and handle the reports
// obtained must be released when a test ends.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "corvane/collectors/domain/tests/domain_report_fixture.h"
#include "platform/netapi.h"
#include "platform/sim/network.h"

namespace corvane_test {

inline const sim::ComputerOptions kController{.major = 5,
                                              .minor = 2,
                                              .type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL | SV_TYPE_NT};
inline const sim::ComputerOptions kMemberServer{.major = 6, .minor = 1, .type = SV_TYPE_SERVER_NT | SV_TYPE_NT};

class UserReport : public DomainReport {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        DomainReport::SetUp();
    }
    void TearDown() override
    {
        sim::Outstanding left = sim::OutstandingResources();
        EXPECT_EQ(left.netApiBuffers, 0u) << "network buffers left";
        EXPECT_EQ(left.lsaBuffers, 0u) << "LSA buffers left";
        EXPECT_EQ(left.handles, 0u) << "handles left";
        PutText(OLESTR("bstrInteractive"), OLESTR("Y"));
        // The module keeps its settings across tests: no recordset of this
        // test may outlive it there.
        for (LPCOLESTR setting : {OLESTR("rsSQLConnct"), OLESTR("rsStatus"), OLESTR("rsErrorInfo")}) Put(setting, VARIANT{});
        sim::ResetNetwork();
        DomainReport::TearDown();
    }

    void UserDetails(const std::string& server, const std::string& reportType, const std::string& domain = "CORP")
    {
        ASSERT_EQ(Call(OLESTR("GetUserDetails"),
                       {Arg(FromUtf8(server)), Arg(FromUtf8(reportType)), Db(), Arg(FromUtf8(domain))}),
                  S_OK);
    }
    void Enumeration(const std::string& server, const std::string& reportType, const std::string& user = "",
                     const std::string& password = "")
    {
        ASSERT_EQ(Call(OLESTR("EnumerateObjectsEx"), {Arg(FromUtf8(server)), Arg(FromUtf8(reportType)), Db(),
                                                      Arg(FromUtf8(user)), Arg(FromUtf8(password))}),
                  S_OK);
    }

    Rows Errors() const { return Query("select Src, ReportName, ErrorNumber, ErrorItemName from tblError order by rowid"); }
    Rows Status() const { return Query("select Src, ReportName, ReportStatus from tblStatus order by rowid"); }
    // The log lines holding `text`.
    std::vector<std::string> LinesWith(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& line : LogLines())
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
};

}  // namespace corvane_test
