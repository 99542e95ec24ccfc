// GetEventDetails as the reporting application calls it: the Corvane
// object by ProgID, the member by name, into the test's report database,
// with the process's time zone UTC so dates and times read the same
// everywhere.  The network is the test's own; at the end every handle the
// report obtained must have been released.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "corvane/collectors/domain/tests/domain_report_fixture.h"
#include "platform/sim/network.h"

namespace corvane_test {

// The source's values under EventLog\<log>\<source>: its event message
// files and, when given, its category message file (REG_EXPAND_SZ).
inline sim::NetworkBuilder& RegisterSource(sim::NetworkBuilder& builder, const std::string& log,
                                           const std::string& source, const std::string& eventFiles,
                                           const std::string& categoryFile = "")
{
    builder.Key("HKLM\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\" + log + "\\" + source);
    if (!eventFiles.empty()) builder.ExpandValue("EventMessageFile", eventFiles);
    if (!categoryFile.empty()) builder.ExpandValue("CategoryMessageFile", categoryFile);
    return builder;
}

class EventReport : public DomainReport {
protected:
    void SetUp() override
    {
        DomainReport::SetUp();
        if (const char* zone = std::getenv("TZ")) zone_ = zone;
        setenv("TZ", "UTC", 1);
    }
    void TearDown() override
    {
        EXPECT_EQ(sim::OutstandingResources().handles, 0u) << "handles left";
        sim::ResetNetwork();
        if (zone_)
            setenv("TZ", zone_->c_str(), 1);
        else
            unsetenv("TZ");
        DomainReport::TearDown();
    }

    void Run(const std::string& server, const std::string& log, const std::string& file = "")
    {
        ASSERT_EQ(
            Call(OLESTR("GetEventDetails"), {Arg(FromUtf8(server)), Arg(FromUtf8(log)), Db(), Arg(FromUtf8(file))}),
            S_OK);
    }

    // The rows of a log table, the given columns of each.
    Rows LogRows(const std::string& table, const std::string& columns = "*") const
    {
        return Query("select " + columns + " from \"" + table + "\" order by rowid");
    }
    Rows Errors() const { return Query("select Src, ReportName, ErrorNumber, ErrorItemName from tblError"); }
    Rows Status() const { return Query("select Src, ReportName, ReportStatus from tblStatus"); }

private:
    std::optional<std::string> zone_;
};

}  // namespace corvane_test
