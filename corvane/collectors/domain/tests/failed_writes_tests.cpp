// Reports whose rows cannot be written, end to end through COM: each landed
// report run against a database without its report table, and in
// host-recordset mode without the recordset it writes to or reads from.
// None may read as done over an empty table: each leaves its error row (or,
// for the list members, which keep no status, its log lines) and the log
// lines of the steps that failed.
#include <gmock/gmock.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "corvane/collectors/domain/tests/domain_report_fixture.h"
#include "platform/netapi.h"
#include "platform/sim/network.h"

namespace corvane_test {
namespace {

const sim::ComputerOptions kController{.type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL | SV_TYPE_NT};
const sim::ComputerOptions kMember{.major = 5, .minor = 0, .type = SV_TYPE_SERVER_NT | SV_TYPE_NT};

// CORP: its controller DC01 and the member PC01 (standard registry keys);
// CORP trusts B, and B trusts CORP.
void InstallCorp()
{
    sim::NetworkBuilder builder;
    builder.Domain("CORP")
        .Trusts("B")
        .Computer("DC01", kController)
        .Computer("PC01", kMember)
        .StandardKeys()
        .Domain("B")
        .Trusts("CORP")
        .Install();
}

const char kSetLine[] = "Exception in MyDatabase::Set, Code(HEX) = 80004003";

struct Case;
void PrintTo(const Case& c, std::ostream* os);

class ReportWithoutItsTable;

struct Case {
    const char* what;
    // The table removed, or empty for host-recordset mode.
    const char* droppedTable;
    std::function<void(ReportWithoutItsTable&)> run;
    // The error rows (item, message, code) and status rows (report, status).
    Rows errors;
    Rows status;
    // The log lines that must appear, in this order, each given by texts it
    // holds.
    std::vector<std::vector<std::string>> logged;
    // Texts that must not appear.
    std::vector<std::string> notLogged;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ReportWithoutItsTable : public DomainReport {
protected:
    void SetUp() override
    {
        DomainReport::SetUp();
        InstallCorp();
    }
    void TearDown() override
    {
        sim::ResetNetwork();
        DomainReport::TearDown();
    }

public:
    // Host-recordset mode with the status and error recordsets in place and
    // no other recordset set.
    void HostMode()
    {
        PutNumber(OLESTR("IsMDB"), 0);
        PutHostRecordset(OLESTR("rsErrorInfo"), "Select * from tblError where 1=2");
        PutHostRecordset(OLESTR("rsStatus"), "Select * from tblStatus where 1=2");
    }
    void DomainReportOf(LPCOLESTR type, enumSCANOPTION scanOption = ALLSERVERS)
    {
        ASSERT_EQ(Call(OLESTR("GetDomainDetails"), {Arg(OLESTR("CORP")), Arg(OLESTR("")), Arg(OLESTR("")), Arg(type),
                                                    Db(), Arg(LONG{scanOption}), Arg(OLESTR(""))}),
                  S_OK);
    }
    void DomainList() { ASSERT_EQ(Call(OLESTR("GetDomainList"), {Db()}), S_OK); }
    void EnumRegistry()
    {
        ASSERT_EQ(Call(OLESTR("EnumRegistryKey"),
                       {Arg(OLESTR("PC01")), Arg(OLESTR("HKEY_LOCAL_MACHINE\\SOFTWARE")), Db(), Arg(OLESTR(""))}),
                  S_OK);
    }
    void ComputersInDomain()
    {
        VARIANT count{};
        ASSERT_EQ(Call(OLESTR("GetComputersInDomain"), {Arg(OLESTR("CORP")), Db(), Unsigned(0)}, &count), S_OK);
        // The number enumerated, also when no row was written.
        EXPECT_EQ(count.vt, VT_I4);
        EXPECT_EQ(count.lVal, 2);
    }

    void Check(const Case& c)
    {
        CloseHostRecordsets();
        EXPECT_EQ(Query("select ErrorItemName, ErrorMessage, ErrorNumber from tblError"), c.errors) << c.what;
        if (std::string(c.droppedTable) != "tblStatus")
            EXPECT_EQ(Query("select ReportName, ReportStatus from tblStatus"), c.status) << c.what;
        const std::vector<std::string> lines = LogLines();
        auto holds = [](const std::string& line, const std::vector<std::string>& texts) {
            for (const std::string& text : texts)
                if (line.find(text) == std::string::npos) return false;
            return true;
        };
        size_t next = 0;
        for (const std::vector<std::string>& texts : c.logged) {
            while (next < lines.size() && !holds(lines[next], texts)) ++next;
            EXPECT_LT(next, lines.size()) << c.what << ": no line with \"" << texts.front() << "\" (in this order)";
            ++next;
        }
        for (const std::string& text : c.notLogged)
            for (const std::string& line : lines)
                EXPECT_EQ(line.find(text), std::string::npos) << c.what << ": " << line;
    }
};

class FailedWrites : public ReportWithoutItsTable, public ::testing::WithParamInterface<Case> {};

std::vector<Case> Cases()
{
    using Lines = std::vector<std::vector<std::string>>;
    const std::vector<std::string> openFailed = {"-MyDatabase-Open", "Rs-Open"};
    // A row on a table that did not open: every step says so, and Update
    // raises E_POINTER to the step, whose handler comes last.
    auto rowOnAClosedTable = [&](const std::string& firstColumn, const std::string& handler) {
        return Lines{openFailed,
                     {"--AddNew", "Exception in AddNew, Code(HEX) = 80004003"},
                     {"--Set", kSetLine},
                     {"***\tBegin Database Error Dump. ***"},
                     {"Unable to insert into the field '" + firstColumn + "' the value : '"},
                     {"***\tEnd Database Error Dump. ***"},
                     {"--Update", "Exception in Update, Code(HEX) = 80004003"},
                     {handler + ", Code(HEX) = 80004003"}};
    };
    return {
        {"domain list without tblDomains",
         "tblDomains",
         [](ReportWithoutItsTable& t) { t.DomainList(); },
         {},
         {},
         {{"ADO Version"}, openFailed},
         {"Exception"}},
        {"domain list without rsSQLConnct",
         "",
         [](ReportWithoutItsTable& t) { t.DomainList(); },
         {},
         {},
         {{"--OpenSQL3", "GetDomainList4", "Else - Not dispatch"},
          {"Exception in GetDomainList, Code(HEX) = 80004003"}},
         {}},
        {"computers in domain without tblServers",
         "tblServers",
         [](ReportWithoutItsTable& t) { t.ComputersInDomain(); },
         {},
         {},
         rowOnAClosedTable("Domain Name", "Exception in GetComputersInDomain"),
         {}},
        {"computers in domain without rsSQLConnct",
         "",
         [](ReportWithoutItsTable& t) { t.ComputersInDomain(); },
         {},
         {},
         {{"--OpenSQL3", "GetComputersInDomain4", "Else - Not dispatch"},
          {"Exception in GetComputersInDomain, Code(HEX) = 80004003"}},
         {}},
        {"selection without tblDomainSummaryHostsList",
         "tblDomainSummaryHostsList",
         [](ReportWithoutItsTable& t) { t.DomainReportOf(OLESTR("Summary"), SELECTEDSERVERS); },
         {{"EnumSelectedServers", "Unspecified error.", "0"}},
         {{"Summary", "D"}},
         {openFailed, {"EnumSelectedServers", "Unspecified error."}},
         {}},
        {"selection without rsEnumeration",
         "",
         [](ReportWithoutItsTable& t) { t.DomainReportOf(OLESTR("Summary"), SELECTEDSERVERS); },
         {{"EnumSelectedServers", "Unspecified error.", "0"}},
         {{"Summary", "D"}},
         {{"--OpenSQL3", "EnumSelectedServersInDomain4", "Else - Not dispatch"},
          {"Exception in EnumSelectedServersInDomain", "Unspecified error."}},
         {}},
        {"trust report without tblTrust",
         "tblTrust",
         [](ReportWithoutItsTable& t) { t.DomainReportOf(OLESTR("Trust")); },
         {{"Trust Information", "Unspecified error.", "0"}},
         {{"Trust", "D"}},
         rowOnAClosedTable("Domain Name", "Exception in GetTrustedDomains"),
         {}},
        {"domain summary without tblDomainSummary",
         "tblDomainSummary",
         [](ReportWithoutItsTable& t) { t.DomainReportOf(OLESTR("Summary")); },
         {{"Domain summary", "Unspecified error.", "0"}},
         {{"Summary", "D"}},
         {openFailed, {"Exception in PrepareDomainSummary, Code(HEX) = 80004003", "Unspecified error."}},
         {"Completed Domain Summary Information"}},
        {"registry enumeration without tblRegistryEnum",
         "tblRegistryEnum",
         [](ReportWithoutItsTable& t) { t.EnumRegistry(); },
         {{"Connect to registry", "Unspecified error.", "0"}},
         {{"HKEY_LOCAL_MACHINE\\SOFTWARE", "D"}},
         rowOnAClosedTable("Host Name", "Exception in EnumerateRegistry"),
         {}},
        {"the status row without tblStatus",
         "tblStatus",
         [](ReportWithoutItsTable& t) { t.DomainReportOf(OLESTR("Trust")); },
         {},
         {},
         {{"-MyDatabase-Open", "Select * from tblStatus where 1=2", "Rs-Open"}},
         {"Exception"}},
    };
}

TEST_P(FailedWrites, TheRowsThatCouldNotBeWrittenAreReported)
{
    const Case& c = GetParam();
    if (*c.droppedTable)
        Execute((std::string("drop table ") + c.droppedTable).c_str());
    else
        HostMode();
    c.run(*this);
    Check(c);
}

INSTANTIATE_TEST_SUITE_P(Reports, FailedWrites, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// Without tblError the failure still reaches the log, with the failed open
// of the error table after it.
TEST_F(ReportWithoutItsTable, AnErrorRowThatCannotBeWrittenLeavesItsLogLines)
{
    Execute("drop table tblError");
    ASSERT_EQ(Call(OLESTR("GetDomainDetails"), {Arg(OLESTR("NODOMAIN")), Arg(OLESTR("")), Arg(OLESTR("")),
                                                Arg(OLESTR("Trust")), Db(), Arg(LONG{0}), Arg(OLESTR(""))}),
              S_OK);
    const std::vector<std::string> lines = LogLines();
    auto at = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    const int controller = at("-GetDomainController");
    const int errorTable = at("select * from tblError where 1=2");
    EXPECT_GE(controller, 0);
    EXPECT_GT(errorTable, controller);
    EXPECT_EQ(Query("select ReportName, ReportStatus from tblStatus"), (Rows{{"Trust", "D"}}));
}

}  // namespace
}  // namespace corvane_test
