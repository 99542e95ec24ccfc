// Choosing the computers of a domain report: the browser's list, a host
// selection or a scan profile (database-file mode), or the host's
// rsEnumeration recordset; the host step's reconnect and error rules; and
// which list reaches which report.
#include <gmock/gmock.h>

#include "corvane/collectors/domain/domain_info.h"
#include "domain_report_fixture.h"
#include "platform/sim/network.h"
#include "platform/wtext.h"

namespace {

using corvane_test::Rows;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// CORP: its controller DC01, PC01 open to all, PC02 open once connected as
// CORP\admin, GONE unreachable, BUSY answering ERROR_MORE_DATA.  O'HARA: a
// domain with a quote in its name.  NOWHERE has no controller.
void InstallNetwork()
{
    // Shared by DC01 and OHDC. The controller bit is what lets a domain's controller be found;
    // NOWHERE has no computer with it.
    const sim::ComputerOptions controller{
        .major = 5, .minor = 2, .type = SV_TYPE_SERVER_NT | SV_TYPE_NT | SV_TYPE_DOMAIN_CTRL};
    // Each setting belongs to the computer named just before it: the denial to PC02, the
    // unreachable state to GONE and the ERROR_MORE_DATA answer to BUSY. Moving a line changes
    // which computer fails.
    sim::NetworkBuilder()
        .PromptDeclines()
        .Workgroup("HOME")
        .Computer("HERE")
        .Domain("CORP")
        .Computer("DC01", controller)
        .Computer("PC01")
        .Computer("PC02")
        .DeniesUntilConnected("CORP\\admin", "pw")
        .Computer("GONE")
        .Unreachable()
        .Computer("BUSY")
        .MoreData("NetServerGetInfo", 0)
        .Domain("O'HARA")
        .Computer("OHDC", controller)
        .Computer("OH01")
        .Computer("OH02")
        .Domain("NOWHERE")
        .Computer("LONELY")
        .Install();
}

// A DomainInfo that keeps the host lists it hands on instead of reporting.
class RecordingDomainInfo : public corvane::DomainInfo {
public:
    // One call of HandOnHostList. The kind is the number the report type was turned into: 1 for
    // Summary, 2 for Shares and 3 for Applications in the cases below.
    struct Handed {
        int kind;
        std::vector<std::string> hosts;
    };
    std::vector<Handed> handed;

protected:
    // Does not call the base method, so no report is run. The names are copied into strings, which
    // keeps the record independent of the caller's array.
    void HandOnHostList(int kind, const SERVER_INFO_101* hosts, DWORD count, enumSCANOPTION) override
    {
        Handed h{kind, {}};
        for (DWORD i = 0; i < count; ++i) h.hosts.push_back(ToUtf8(hosts[i].sv101_name));
        handed.push_back(std::move(h));
    }
};

class DomainSelection : public corvane_test::DomainReport {
protected:
    void SetUp() override
    {
        DomainReport::SetUp();
        InstallNetwork();
        // Mixes what a selection has to sort out: CORP in three spellings, a row of another domain
        // and a row without a host name. The NULL host is passed over without an error row, as the
        // expected results below show.
        Query(
            "insert into tblDomainSummaryHostsList values ('corp', 'PC01'), ('CORP', 'GONE'), ('Corp', 'BUSY'),"
            " ('CORP', 'PC02'), ('SALES', 'PC09'), ('CORP', NULL)");
        // The doubled quotes are SQL escapes, so the stored names are o'hara, Q'1 and Q'2. Profile
        // Q'1 exists in two domains, which means a lookup has to match domain and profile
        // together.
        Query(
            "insert into tblProfileComputerList values ('o''hara', 'Q''1', 'OH01'), ('O''HARA', 'Q''2', 'OH02'),"
            " ('corp', 'Q''1', 'PC01')");
    }
    void TearDown() override
    {
        DomainReport::TearDown();
        sim::ResetNetwork();
    }

    // Goes through the COM object, so the real report runs after the hosts are chosen. The default
    // logon is the one PC02 accepts. A failing ASSERT leaves this helper only; the calling test
    // goes on.
    void RunReport(const WString& domain, const WString& reportType, LONG scanOption, const WString& profile = {},
                   const WString& user = OLESTR("CORP\\admin"), const WString& password = OLESTR("pw"))
    {
        ASSERT_EQ(Call(OLESTR("GetDomainDetails"),
                       {Arg(domain), Arg(user), Arg(password), Arg(reportType), Db(), Arg(scanOption), Arg(profile)}),
                  S_OK);
    }
    // The hosts of an in-process run, as handed to the report.
    std::vector<RecordingDomainInfo::Handed> RunInProcess(const WString& domain, const WString& reportType,
                                                          enumSCANOPTION scanOption, const WString& profile = {})
    {
        // Uses a local object instead of the COM one, because only a derived class can catch the
        // list. Errors still go to the tables of the test database.
        RecordingDomainInfo info;
        info.GetDomainDetails(domain.c_str(), OLESTR("CORP\\admin"), OLESTR("pw"), reportType.c_str(), DbName().c_str(),
                              scanOption, profile.c_str());
        return info.handed;
    }
    // Counts lines, not occurrences: a line holding the text twice adds 1.
    size_t CountLines(const std::string& text)
    {
        size_t n = 0;
        for (const std::string& line : LogLines()) n += line.find(text) != std::string::npos;
        return n;
    }
};

// Of CORP's four named hosts, PC01 answers at once and PC02 after a reconnect; GONE and BUSY each
// give an error row with their status, in table order. SALES's PC09 is never asked, or it would
// have a row as well.
TEST_F(DomainSelection, ASelectionTakesTheDomainsRowsAndReportsWhatCannotBeAsked)
{
    RunReport(OLESTR("CORP"), OLESTR("Summary"), SELECTEDSERVERS);
    // The selection's own rows carry the report kind as item; the summary's
    // rows for the computers it could ask are left out.
    EXPECT_THAT(
        Query("select Src, ReportName, ErrorNumber, ErrorItemName from tblError where ErrorItemName = 'Summary'"),
        ElementsAre(ElementsAre("CORP\\GONE", "Summary", "53", "Summary"),
                    ElementsAre("CORP\\BUSY", "Summary", "234", "Summary")));
    EXPECT_EQ(CountLines("Summary-DomainInfo-EnumSelectedServersInDomain-1"), 1u);
    EXPECT_EQ(CountLines("Summary-DomainInfo-EnumSelectedServersInDomain-3"), 1u);
    EXPECT_EQ(CountLines("realloc success"), 2u) << "PC01, and PC02 after the reconnect";
    // Computers that could not be asked do not change the outcome: the report still ends with one
    // status row, "D".
    EXPECT_THAT(Query("select Src, ReportName, ReportStatus from tblStatus"),
                ElementsAre(ElementsAre("CORP", "Summary", "D")));
}

// The browser's list is handed on as it comes, with GONE and BUSY in it, whereas a selection or
// profile passes on only the computers that answered. Report types match in any letter case, as
// "summary" and "SHARES" show.
TEST_F(DomainSelection, TheListHandedOnFollowsTheSelectionAndTheReportKind)
{
    struct Case {
        const char* what;
        WString reportType;
        enumSCANOPTION option;
        WString domain, profile;
        std::vector<RecordingDomainInfo::Handed> expected;
    };
    using H = RecordingDomainInfo::Handed;
    // An empty expected list means that HandOnHostList is not called at all, not that it is called
    // with no hosts. The profile text x' or 'a'='a has to be compared as one name; no row holds
    // it, so nothing is chosen.
    const Case cases[] = {
        {"all", OLESTR("summary"), ALLSERVERS, OLESTR("CORP"), {}, {H{1, {"DC01", "PC01", "PC02", "GONE", "BUSY"}}}},
        {"selection", OLESTR("SHARES"), SELECTEDSERVERS, OLESTR("CORP"), {}, {H{2, {"PC01", "PC02"}}}},
        {"profile with quotes",
         OLESTR("Applications"),
         SELECTED_SERVERS_FROM_SCAN_PROFILE,
         OLESTR("O'HARA"),
         OLESTR("Q'1"),
         {H{3, {"OH01"}}}},
        {"domain and profile in another letter case",
         OLESTR("Applications"),
         SELECTED_SERVERS_FROM_SCAN_PROFILE,
         OLESTR("o'Hara"),
         OLESTR("q'2"),
         {H{3, {"OH02"}}}},
        {"a quote cannot widen the profile",
         OLESTR("Summary"),
         SELECTED_SERVERS_FROM_SCAN_PROFILE,
         OLESTR("O'HARA"),
         OLESTR("x' or 'a'='a"),
         {}},
        {"unknown report type: no list", OLESTR("Bogus"), ALLSERVERS, OLESTR("CORP"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RecordingDomainInfo::Handed> handed = RunInProcess(c.domain, c.reportType, c.option, c.profile);
        // The sizes must agree before the loop below indexes both vectors.
        ASSERT_EQ(handed.size(), c.expected.size());
        for (size_t i = 0; i < handed.size(); ++i) {
            EXPECT_EQ(handed[i].kind, c.expected[i].kind);
            EXPECT_EQ(handed[i].hosts, c.expected[i].hosts);
        }
    }
}

// The reporting application stores domain names as it likes; the selection
// asks for the domain in lower case and still finds rows in any letter case.
TEST_F(DomainSelection, RowsOfTheDomainInAnyLetterCaseAreChosen)
{
    Query("delete from tblDomainSummaryHostsList");
    Query("insert into tblDomainSummaryHostsList values ('CORP', 'PC01'), ('Sales', 'PC09'), ('cOrP', 'PC02')");
    for (const WString& domain : {WString(OLESTR("CORP")), WString(OLESTR("corp")), WString(OLESTR("Corp"))}) {
        SCOPED_TRACE(ToUtf8(domain));
        std::vector<RecordingDomainInfo::Handed> handed = RunInProcess(domain, OLESTR("Shares"), SELECTEDSERVERS);
        // Guards handed[0] below; the three spellings must each produce exactly one list.
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_THAT(handed[0].hosts, ElementsAre("PC01", "PC02"));
    }
}

// When no host answers, the hand-on step is skipped instead of running with a count of 0. NOSUCH
// is not in the network and gets an error row like the other two.
TEST_F(DomainSelection, NoReachableComputerHandsNothingOn)
{
    Query("delete from tblDomainSummaryHostsList");
    Query("insert into tblDomainSummaryHostsList values ('CORP', 'GONE'), ('CORP', 'BUSY'), ('CORP', 'NOSUCH')");
    EXPECT_THAT(RunInProcess(OLESTR("CORP"), OLESTR("Summary"), SELECTEDSERVERS), IsEmpty());
    EXPECT_EQ(Query("select count(*) from tblError"), Rows{{"3"}});
}

TEST_F(DomainSelection, WithoutReconnectingADenyingComputerIsDropped)
{
    // A lower-case "n" turns reconnecting off too. PC02 then keeps its first status, 5, and PC01
    // is the one host accepted.
    PutText(OLESTR("bstrInteractive"), OLESTR("n"));
    RunReport(OLESTR("CORP"), OLESTR("Summary"), SELECTEDSERVERS);
    EXPECT_THAT(Query("select Src, ErrorNumber from tblError where Src = 'CORP\\PC02'"),
                ElementsAre(ElementsAre("CORP\\PC02", "5")));
    EXPECT_EQ(CountLines("realloc success"), 1u);
}

// The reconnect's own status, 1326, is the one stored, in place of the 5 that led to it. The log
// line ends in -2, which tells this step from the two in the first test.
TEST_F(DomainSelection, AFailedReconnectIsReportedAsStepTwo)
{
    RunReport(OLESTR("CORP"), OLESTR("Summary"), SELECTEDSERVERS, {}, OLESTR("CORP\\admin"), OLESTR("wrong"));
    EXPECT_THAT(Query("select ErrorNumber from tblError where Src = 'CORP\\PC02'"), ElementsAre(ElementsAre("1326")));
    EXPECT_EQ(CountLines("Summary-DomainInfo-EnumSelectedServersInDomain-2"), 1u);
}

// In this mode the rows are taken as the host's query returned them: neither the domain O'HARA nor
// the profile "none" filters them. The requested domain still appears in Src, so CORP's GONE is
// reported as O'HARA\GONE.
TEST_F(DomainSelection, HostRecordsetModeTakesEveryRowOfRsEnumeration)
{
    PutNumber(OLESTR("IsMDB"), 0);
    PutHostRecordset(OLESTR("rsEnumeration"), "Select * from tblDomainSummaryHostsList");
    // Errors and status go through host recordsets as well here, so both must be set before the
    // run. They open empty because 1=2 matches no row.
    PutHostRecordset(OLESTR("rsErrorInfo"), "Select * from tblError where 1=2");
    PutHostRecordset(OLESTR("rsStatus"), "Select * from tblStatus where 1=2");
    RunReport(OLESTR("O'HARA"), OLESTR("Summary"), SELECTED_SERVERS_FROM_SCAN_PROFILE, OLESTR("none"));
    CloseHostRecordsets();
    // Rows of any domain are asked for: CORP's and SALES's computers too.
    EXPECT_THAT(Query("select Src, ErrorNumber from tblError where ErrorItemName = 'Summary'"),
                ElementsAre(ElementsAre("O'HARA\\GONE", "53"), ElementsAre("O'HARA\\BUSY", "234"),
                            ElementsAre("O'HARA\\PC09", "53")));
    // The line that marks an accepted host in database-file mode is not written in this mode, so
    // its absence does not mean that no host was accepted.
    EXPECT_EQ(CountLines("realloc success"), 0u);
    EXPECT_THAT(Query("select ReportStatus from tblStatus"), ElementsAre(ElementsAre("D")));
}

// LONELY is in the domain, but the missing controller ends the run before a host is chosen: the
// single error row names the controller, under both scan options.
TEST_F(DomainSelection, ADomainWithoutAControllerChoosesNothing)
{
    for (LONG option : {0, 1}) {
        SCOPED_TRACE(option);
        Query("delete from tblError");
        RunReport(OLESTR("NOWHERE"), OLESTR("Summary"), option);
        EXPECT_THAT(Query("select ErrorItemName, ErrorNumber from tblError"),
                    ElementsAre(ElementsAre("Domain controller", "2453")));
        // tblError is emptied in each pass but the log is not, so its count grows from 1 to 2.
        EXPECT_EQ(CountLines("DomainInfo-GetDomainController"), option == 0 ? 1u : 2u);
    }
}

// Option 7 matches none of the ways to choose hosts. It gives one row with error 87 and the report
// kind as item, no host is accepted, and the status still ends at "D".
TEST_F(DomainSelection, AScanOptionWithoutASelectionChoosesNothing)
{
    RunReport(OLESTR("CORP"), OLESTR("Summary"), 7);
    EXPECT_THAT(Query("select ErrorNumber, ErrorItemName from tblError"), ElementsAre(ElementsAre("87", "Summary")));
    EXPECT_EQ(CountLines("realloc success"), 0u);
    EXPECT_THAT(Query("select ReportStatus from tblStatus"), ElementsAre(ElementsAre("D")));
}

}  // namespace
