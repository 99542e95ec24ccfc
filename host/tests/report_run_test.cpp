// Report runs end to end, as the reporting application makes them: the
// built corvane-host registers Corvane and the ADO component, sets the
// output mode and calls a report member by name; the status rows land in
// the report database (database-file mode) or in the host's own recordset
// (host-recordset mode), and what could not be written is in the error log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host_process.h"
#include "platform/ado/testing/ado_testing.h"

namespace host_test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class ReportRun : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* module : {CORVANE_MODULE, ADOSQL_MODULE}) {
            HostRun run = Host({"register", module});
            ASSERT_EQ(run.status, 0) << run.err;
        }
        HostRun created = Host({"create-db", db_});
        ASSERT_EQ(created.status, 0) << created.err;
    }
    HostRun Host(const std::vector<std::string>& args, const std::string& input = "")
    {
        return RunHost(args, registry_, input);
    }
    // Each status row as "Src|ReportName|ReportStatus".
    std::vector<std::string> StatusRows()
    {
        std::vector<std::string> rows;
        for (const auto& row : ado_testing::QueryRows(db_, "select Src, ReportName, ReportStatus from tblStatus"))
            rows.push_back(row[0].value_or("") + "|" + row[1].value_or("") + "|" + row[2].value_or(""));
        return rows;
    }
    std::string Log()
    {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir dir_;
    std::string registry_ = dir_.File("class-registry.json");
    std::string db_ = dir_.File("report.mdb");
    std::string log_ = dir_.File("corvane.log");
};

TEST_F(ReportRun, TheStatusRowLandsInTheDatabaseFile)
{
    // PC01 answers with one service, so the report has its row and nothing to log.
    const std::string network = dir_.File("network.json");
    std::ofstream(network) << R"({"domains": [{"name": "WORK", "workgroup": true}],
                                  "computers": [{"name": "HERE"}, {"name": "PC01", "services": [{"name": "Spooler"}]}]})";
    HostRun run = Host({"--network", network, "call", "Corvane.MirelInfo", "--put", "ErrorLogFileName=" + log_, "--put",
                        "IsMDB=i4:1", "GetServiceDetails", "PC01", "ALL", db_});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(StatusRows(), ElementsAre("PC01|ALL|D"));
    auto dates = ado_testing::QueryRows(db_, "select ReportDate from tblStatus");
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_THAT(dates[0][0].value_or(""), testing::MatchesRegex(R"(.. ..., .... ..:..:.. [AP]M)"));
    EXPECT_EQ(Log(), "") << "a clean run writes no log line";
}

TEST_F(ReportRun, TheStatusRowLandsInTheHostsRecordset)
{
    const std::string script =
        "use Corvane.MirelInfo\n"
        "put ErrorLogFileName \"" +
        log_ +
        "\"\n"
        "put IsMDB i4:0\n"
        "put rsStatus \"recordset:" +
        db_ +
        ":Select * from tblStatus where 1=2\"\n"
        "call GetServiceDetails PC01 ALL unused.mdb\n"
        "call GetUserDetails PC02 Users unused.mdb \"\"\n";
    HostRun run = Host({"run", "-"}, script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(StatusRows(), ElementsAre("PC01|ALL|D", "\\\\PC02|Users|D"));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("unused.mdb")));
}

TEST_F(ReportRun, WhatCannotBeWrittenIsInTheErrorLog)
{
    // Host-recordset mode without a status recordset: the pattern's line and
    // the status step's exception line, no row.
    HostRun unset = Host(
        {"call", "Corvane.MirelInfo", "--put", "ErrorLogFileName=" + log_, "GetServiceDetails", "PC01", "ALL", db_});
    ASSERT_EQ(unset.status, 0) << unset.err;
    EXPECT_TRUE(StatusRows().empty());
    EXPECT_THAT(Log(), HasSubstr("OpenSQL3"));
    EXPECT_THAT(Log(), HasSubstr("Else - Not dispatch"));
    EXPECT_THAT(Log(), HasSubstr("\tException in CBaseInfo::SetStatus, Code(HEX) = 80004003\n"));

    // Database-file mode on a file that does not exist: one Cn-Open line
    // naming it, and the file is not created.
    const std::string missing = dir_.File("missing.mdb");
    HostRun noFile = Host({"call", "Corvane.MirelInfo", "--put", "ErrorLogFileName=" + log_, "--put", "IsMDB=i4:1",
                           "GetServiceDetails", "PC01", "ALL", missing});
    ASSERT_EQ(noFile.status, 0) << noFile.err;
    EXPECT_THAT(Log(), HasSubstr("-MyDatabase-Open"));
    EXPECT_THAT(Log(), HasSubstr(missing));
    EXPECT_THAT(Log(), HasSubstr("\tCn-Open\n"));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace host_test
