// The "Trust" report end to end through COM (GetDomainDetails with the
// report type "Trust"), and the domain controller, IP address and service
// checks the domain reports share, in-process on a DomainInfo.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corvane/collectors/domain/domain_info.h"
#include "corvane/collectors/domain/tests/domain_report_fixture.h"
#include "platform/kernel.h"
#include "platform/sim/network.h"
#include "platform/winsock.h"

namespace corvane_test {
namespace {

// The domain controller bit is what sets DC01 apart from the other computers, which are built with
// default options or with addresses only.
const sim::ComputerOptions kController{.type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL | SV_TYPE_NT};

// Ordered by rowid, so the rows compare in the order they were inserted: a run's trusted pass
// comes before the rows its trusting pass adds, and a row that is only marked keeps its place.
const char* const kTrustRows =
    R"(select "Domain Name", "Domain Names", Trusted, Trusting from tblTrust order by rowid)";
// The column order is the one Failure::errorRows follows. It has no "order by" because the tests
// that use it expect one row at most.
const char* const kErrorRows = "select Src, ReportName, ErrorNumber, ErrorItemName, ErrorMessage from tblError";

// Every buffer and handle the routines obtained is released again.
void ExpectNothingOutstanding()
{
    sim::Outstanding left = sim::OutstandingResources();
    EXPECT_EQ(left.netApiBuffers, 0u);
    EXPECT_EQ(left.lsaBuffers, 0u);
    EXPECT_EQ(left.handles, 0u);
}

// CORP (controller DC01) trusts B; B and C trust CORP, so DC01 holds the
// trust accounts "B$" and "C$".  NODC has no controller.  `atController`
// adds to DC01 and CORP.
void InstallCorp(const std::function<void(sim::NetworkBuilder&)>& atController = {})
{
    // A builder call applies to the domain or computer named last, so the order of the chain
    // decides who gets what.
    sim::NetworkBuilder builder;
    builder.Domain("CORP").Trusts("B").Computer("ADMINWS").Computer("DC01", kController);
    // Runs while DC01 is still the last computer named, so faults and trust accounts land there;
    // after Domain("B") they would miss it. An empty function is skipped because calling one
    // throws.
    if (atController) atController(builder);
    builder.Domain("B").Trusts("CORP").Domain("C").Trusts("CORP").Domain("NODC").Install();
}

// Each test installs its own network before it runs the report; the fixture only checks for leaks
// and resets the network afterwards.
class TrustReport : public DomainReport {
protected:
    void TearDown() override
    {
        // Counted before the reset, while the simulated network still stands as the report left
        // it.
        ExpectNothingOutstanding();
        sim::ResetNetwork();
        DomainReport::TearDown();
    }

    // S_OK only says that the call came to its end: the failure cases pass through here too, so
    // success has to be judged from the rows. A failed ASSERT leaves this helper but not the
    // calling test.
    void RunTrustReport(const WString& domain = OLESTR("CORP"))
    {
        ASSERT_EQ(Call(OLESTR("GetDomainDetails"), {Arg(domain), Arg(OLESTR("")), Arg(OLESTR("")), Arg(OLESTR("Trust")),
                                                    Db(), Arg(LONG{0}), Arg(OLESTR(""))}),
                  S_OK);
    }

    Rows StatusRows() const { return Query("select Src, ReportName, ReportStatus from tblStatus"); }

    // The log's lines with the 60-column field holding `field`.
    std::vector<std::string> LinesWithField(const std::string& field) const
    {
        std::vector<std::string> found;
        // The padding is part of the prefix compared, so "Trust-DomainInfo-GetTrustedDomains" does
        // not also match the lines of step "GetTrustedDomains-1".
        const std::string padded = ErrorLineField(field);
        for (const std::string& line : LogLines())
            if (line.rfind(padded, 0) == 0) found.push_back(line);
        return found;
    }
};

TEST_F(TrustReport, OneRowPerOtherDomainWithBothDirections)
{
    InstallCorp();
    RunTrustReport();
    // The trusted pass writes B as Yes/No. The trusting pass then reads "B$" and marks that row
    // Yes/Yes, and for "C$", which has no row in this run, adds No/Yes.
    EXPECT_EQ(Query(kTrustRows), (Rows{{"CORP", "B", "Yes", "Yes"}, {"CORP", "C", "No", "Yes"}}));
    EXPECT_EQ(Query(kErrorRows), Rows{});
    EXPECT_EQ(StatusRows(), (Rows{{"CORP", "Trust", "D"}}));
}

TEST_F(TrustReport, ADomainWithoutTrustsWritesOnlyItsStatus)
{
    sim::NetworkBuilder().Domain("LONE").Computer("ADMINWS").Computer("DC01", kController).Install();
    // The lower-case name still finds LONE, and the status row keeps the caller's spelling.
    RunTrustReport(OLESTR("lone"));
    EXPECT_EQ(Query(kTrustRows), Rows{});
    EXPECT_EQ(Query(kErrorRows), Rows{});
    EXPECT_EQ(StatusRows(), (Rows{{"lone", "Trust", "D"}}));
}

// Earlier rows stay as they are: a later run writes its own complete rows
// and never marks an earlier row, whose "Trusted" may be out of date.
TEST_F(TrustReport, EachRunWritesItsOwnRowsBesideEarlierOnes)
{
    InstallCorp();
    // Contradicts the network on purpose: CORP does not trust C, and C does trust CORP. Any run
    // that touched this row would change it visibly.
    Execute("insert into tblTrust values ('CORP', 'C', 'Yes', 'No')");
    RunTrustReport();
    RunTrustReport();
    // The second run finds two rows for CORP and B and must step to the last one, its own. C gets
    // a new row each time because the list of rows written starts empty with every run.
    EXPECT_EQ(Query(kTrustRows), (Rows{{"CORP", "C", "Yes", "No"},
                                       {"CORP", "B", "Yes", "Yes"},
                                       {"CORP", "C", "No", "Yes"},
                                       {"CORP", "B", "Yes", "Yes"},
                                       {"CORP", "C", "No", "Yes"}}));
    EXPECT_EQ(StatusRows().size(), 2u);
}

// A trusted row the database refused was never this run's: the trusting
// pass then adds its own row instead of marking an earlier run's.
TEST_F(TrustReport, ARefusedRowIsNotTakenForThisRunsRow)
{
    InstallCorp();
    // The seed row goes in before the trigger exists, as its "Yes" would otherwise be refused as
    // well. The trigger leaves "No" inserts alone, so the trusting pass can still write its rows.
    Execute(
        "insert into tblTrust values ('CORP', 'B', 'Yes', 'No');"
        "create trigger refuse_trusted before insert on tblTrust when new.Trusted = 'Yes'"
        " begin select raise(abort, 'refused'); end");
    RunTrustReport();
    EXPECT_EQ(Query(kTrustRows),
              (Rows{{"CORP", "B", "Yes", "No"}, {"CORP", "B", "No", "Yes"}, {"CORP", "C", "No", "Yes"}}));
    // The refused row is reported.
    EXPECT_EQ(Query("select ErrorItemName, ErrorMessage from tblError where ErrorNumber = 0"),
              (Rows{{"Trust Information", "Couldn't write B to tblTrust"}}));
}

// Quotes in either name are compared as written: the search finds exactly
// the row of that pair, however the name reads as filter criteria.
TEST_F(TrustReport, QuotesInNamesCannotChangeTheSearch)
{
    // With its quote not doubled, this name would make the filter end in [Domain Names] = 'B' OR
    // [Domain Names] = 'A' and match A's row too. A's row is written second, so as the last match
    // it would be marked in place of the right one.
    const std::string tricky = "B' OR [Domain Names] = 'A";
    sim::NetworkBuilder()
        .Domain("O'NEIL")
        .Trusts(tricky)
        .Trusts("A")
        .Computer("ADMINWS")
        .Computer("DC01", kController)
        .Domain(tricky)
        .Trusts("O'NEIL")
        .Domain("A")
        .Install();
    RunTrustReport(OLESTR("O'NEIL"));
    // A stays Yes/No: it does not trust O'NEIL, so a "Yes" there would mean the search had hit the
    // wrong row.
    EXPECT_EQ(Query(kTrustRows), (Rows{{"O'NEIL", tricky, "Yes", "Yes"}, {"O'NEIL", "A", "Yes", "No"}}));
    EXPECT_EQ(Query(kErrorRows), Rows{});
}

TEST_F(TrustReport, TrustAccountNamesWithoutTheDollarAreTakenAsTheyAre)
{
    InstallCorp([](sim::NetworkBuilder& corp) { corp.TrustAccounts({"PARTNER", "b$"}); });
    RunTrustReport();
    // "b$" loses its dollar, matches the trusted row "B" without regard to case and leaves its own
    // spelling there. PARTNER matches nothing and is added after it, although its account is
    // listed first. C is absent because the given list stands in for the accounts derived from the
    // trusts.
    EXPECT_EQ(Query(kTrustRows), (Rows{{"CORP", "b", "Yes", "Yes"}, {"CORP", "PARTNER", "No", "Yes"}}));
}

// A controller that answers ERROR_MORE_DATA is asked again from the start
// with a larger buffer, until everything fits; one that never stops is
// given up on and reported.
TEST_F(TrustReport, TrustAccountsThatDoNotFitAreAskedForAgain)
{
    // The buffer starts at 1024 bytes and grows by 1024, so one refusal is answered with 2048
    // bytes and two with 3072.
    for (uint32_t calls : {1u, 2u}) {
        SCOPED_TRACE(calls);
        InstallCorp([&](sim::NetworkBuilder& dc) { dc.MoreData("NetUserEnum", 1, calls); });
        // Rows of the previous round would stay beside the new ones. tblError is not emptied,
        // since it has to remain empty through both rounds.
        Execute("delete from tblTrust");
        RunTrustReport();
        EXPECT_EQ(Query(kTrustRows), (Rows{{"CORP", "B", "Yes", "Yes"}, {"CORP", "C", "No", "Yes"}}));
        EXPECT_EQ(Query(kErrorRows), Rows{});
    }
    // Without a call count the answer never changes. The report stops once it has asked with
    // 1048576 bytes, its 1024th request, and records the last status, 234.
    InstallCorp([](sim::NetworkBuilder& dc) { dc.MoreData("NetUserEnum", 1); });
    RunTrustReport();
    EXPECT_EQ(Query(kErrorRows),
              (Rows{{"CORP", "Trust", "234", "Trusted domain information", "More data is available."}}));
}

// One way for the report to fail, with what must remain in the tables and the log afterwards.
struct Failure {
    const char* name;
    // Left empty, the network stays as InstallCorp builds it.
    std::function<void(sim::NetworkBuilder&)> atController;
    const char16_t* domain;
    Rows trustRows;
    Rows errorRows;        // Src, ReportName, ErrorNumber, ErrorItemName, ErrorMessage
    std::string logField;  // of the one error line: report type, collector, step
};

TEST_F(TrustReport, FailuresAreReportedAndTheRunStillEnds)
{
    const std::string rpc = "The RPC server is unavailable.";
    // Where the run stops decides which rows survive. Without a controller or a policy nothing is
    // written. A failed trusted list only ends its own pass, so B and C still come in as No/Yes.
    // When the account list fails or faults, B's Yes/No row is already stored and stays. A fault
    // is recorded with number 0; its code appears only in the log.
    const Failure failures[] = {
        {"no controller",
         {},
         u"NODC",
         {},
         {{"NODC", "Trust", "2453", "Domain controller", "Could not find domain controller for this domain."}},
         "Trust-DomainInfo-GetDomainController"},
        {"policy refused",
         [](sim::NetworkBuilder& dc) { dc.FailsWith("LsaOpenPolicy", 1722); },
         u"CORP",
         {},
         {{"CORP", "Trust", "1722", "Trusted domain information", rpc}},
         "Trust-DomainInfo-GetTrustedDomains"},
        {"trusted list fails",
         [](sim::NetworkBuilder& dc) { dc.FailsWith("LsaEnumerateTrustedDomains", 1722); },
         u"CORP",
         {{"CORP", "B", "No", "Yes"}, {"CORP", "C", "No", "Yes"}},
         {{"CORP", "Trust", "1722", "Trusted domain information", rpc}},
         "Trust-DomainInfo-GetTrustedDomains-1"},
        {"trust accounts fail",
         [](sim::NetworkBuilder& dc) { dc.FailsWith("NetUserEnum", 1722); },
         u"CORP",
         {{"CORP", "B", "Yes", "No"}},
         {{"CORP", "Trust", "1722", "Trusted domain information", rpc}},
         "Trust-DomainInfo-GetTrustedDomains"},
        {"fault in the trusting pass",
         [](sim::NetworkBuilder& dc) { dc.Throws("NetUserEnum", 0xC0000005); },
         u"CORP",
         {{"CORP", "B", "Yes", "No"}},
         {{"CORP", "Trust", "0", "Trust Information", "Unspecified error."}},
         "Trust-DomainInfo-Exception in GetTrustedDomains, Code(HEX) = c0000005"},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        InstallCorp(failure.atController);
        Execute("delete from tblTrust; delete from tblError; delete from tblStatus");
        // Two cases expect the same log field, so a line left from "policy refused" would make the
        // count 2 for "trust accounts fail".
        std::filesystem::remove(Dir() / "corvane.log");
        RunTrustReport(failure.domain);
        EXPECT_EQ(Query(kTrustRows), failure.trustRows);
        EXPECT_EQ(Query(kErrorRows), failure.errorRows);
        EXPECT_EQ(LinesWithField(failure.logField).size(), 1u);
        // A status row is written even when the report stopped early.
        EXPECT_EQ(StatusRows().size(), 1u);
    }
}

// ---- The shared routines, in-process ----

class SharedRoutines : public ReportDatabase {
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        sim::NetworkBuilder()
            .Domain("CORP")
            .Computer("ADMINWS")
            .Computer("DC01", kController)
            .Computer("SRV", {.addresses = {"10.1.2.3", "10.1.2.4"}})
            .Service("Netlogon")
            .Service("IISADMIN")
            .ServiceDenied()
            .Computer("GUARDED", {.addresses = {"10.1.9.9"}})
            .Service("Netlogon")
            .DeniesUntilConnected("CORP\\admin", "pw")
            .KeepsDenying()
            .Computer("GONE")
            .Unreachable()
            .Computer("NOIP")
            .Computer("CRASH", {.addresses = {"10.1.6.6"}})
            .Throws("OpenSCManagerW", 0xC0000005)
            .Throws("gethostbyname", 0xC0000005)
            .Domain("NODC")
            .Install();
        // Filled in by hand because no COM call does it here. Source and report type reappear as
        // Src and ReportName in the error rows.
        info_.m_strDbName = DbName();
        info_.m_strSource = OLESTR("CORP");
        info_.m_strDomainName = OLESTR("CORP");
        info_.m_strReportType = OLESTR("Summary");
    }
    void TearDown() override
    {
        // info_ is destroyed only after TearDown, so the routines must have released everything
        // themselves, not left it to a destructor.
        ExpectNothingOutstanding();
        sim::ResetNetwork();
        ReportDatabase::TearDown();
    }

    // The same row serves a fault in either routine; the routine's name and the exception code are
    // in m_strMessage instead.
    static const Rows& SummaryException()
    {
        static const Rows rows{{"CORP", "Summary", "0", "Domain Summary", "Unspecified error."}};
        return rows;
    }

    corvane::DomainInfo info_;
};

TEST_F(SharedRoutines, IsServiceOpensTheServiceOrLeavesTheFailingStepsError)
{
    // Error 5 arises both from a denied service and from a computer that refuses the connection,
    // and 53 both from an unreachable computer and from an unknown one. Case and leading
    // backslashes in the computer name make no difference.
    struct Case {
        const char16_t* computer;
        const char16_t* service;
        int result;
        DWORD lastError;
    } cases[] = {
        {u"SRV", u"Netlogon", 1, 0},      {u"\\\\srv", u"NETLOGON", 1, 0}, {u"SRV", u"Spooler", 0, 1060},
        {u"SRV", u"IISADMIN", 0, 5},      {u"GUARDED", u"Netlogon", 0, 5}, {u"GONE", u"Netlogon", 0, 53},
        {u"NOWHERE", u"Netlogon", 0, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.computer) + " " + ToUtf8(c.service));
        // Clears the code left by the previous case, which a success expecting 0 would otherwise
        // inherit.
        SetLastError(0);
        EXPECT_EQ(info_.IsService(c.computer, c.service), c.result);
        EXPECT_EQ(GetLastError(), c.lastError);
    }
    // Ordinary failures reach the caller through the last error alone; only a fault writes an
    // error row.
    EXPECT_EQ(Query(kErrorRows), Rows{});

    EXPECT_EQ(info_.IsService(u"CRASH", u"Netlogon"), 0);
    EXPECT_EQ(GetLastError(), 0xC0000005u);
    EXPECT_EQ(Query(kErrorRows), SummaryException());
    EXPECT_EQ(ToUtf8(info_.m_strMessage), "Exception in IsService, Code(HEX) = c0000005");
}

TEST_F(SharedRoutines, GetIPAddressGivesTheFirstAddressOrLeavesTheOutput)
{
    struct Case {
        const char16_t* computer;
        std::string before;
        std::string after;
    } cases[] = {
        {u"SRV", "", "10.1.2.3"}, {u"srv", "0.0.0.0", "10.1.2.3"}, {u"NOIP", "", ""},
        {u"NOWHERE", "", ""},     {u"NOWHERE", "kept", "kept"},    {u"GONE", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.computer));
        WString address = FromUtf8(c.before);
        info_.GetIPAddress(c.computer, address);
        EXPECT_EQ(ToUtf8(address), c.after);
    }
    EXPECT_EQ(Query(kErrorRows), Rows{});

    WString address;
    info_.GetIPAddress(u"CRASH", address);
    EXPECT_EQ(ToUtf8(address), "");
    EXPECT_EQ(Query(kErrorRows), SummaryException());
    // Windows Sockets was cleaned up after the fault as after every lookup.
    EXPECT_EQ(gethostbyname("SRV"), nullptr);
    // SRV has an address, so the null result must come from Windows Sockets no longer being
    // started, not from a failed lookup.
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST_F(SharedRoutines, GetDomainControllerNamesTheControllerOrReportsWhyNot)
{
    WString controller = OLESTR("before");
    EXPECT_EQ(info_.GetDomainController(controller), 1);
    EXPECT_EQ(ToUtf8(controller), "\\\\DC01");
    EXPECT_EQ(info_.m_dwLastStatus, 0u);
    EXPECT_EQ(Query(kErrorRows), Rows{});

    info_.m_strDomainName = OLESTR("NODC");
    EXPECT_EQ(info_.GetDomainController(controller), 0);
    // Still the name from the successful call: a failed lookup leaves the output as it was.
    EXPECT_EQ(ToUtf8(controller), "\\\\DC01");
    EXPECT_EQ(info_.m_dwLastStatus, 2453u);
    // Src stays CORP although NODC was looked up, because it is taken from m_strSource and not
    // from the domain name.
    EXPECT_EQ(
        Query(kErrorRows),
        (Rows{{"CORP", "Summary", "2453", "Domain controller", "Could not find domain controller for this domain."}}));
    // The failed lookup logs one line and the successful one before it none.
    EXPECT_EQ(LogLines().size(), 1u);
}

}  // namespace
}  // namespace corvane_test
