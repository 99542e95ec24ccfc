// "Audit" end to end through COM: the nine categories in the table's order
// with success, failure, both or neither audited, auditing switched off,
// an authority with fewer categories, and the failures that leave error rows.
#include <gtest/gtest.h>

#include <string>

#include "corvane/collectors/policies/tests/policy_report_fixture.h"

namespace corvane_test {
namespace {

// The order of writing is part of what is tested, hence the sort by rowid.
const char* const kRows =
    R"sql(select "Host Name", "Policy Name", "Log Success", "Log Failure" from tblAuditPolicy order by rowid)sql";

// Every category of one computer: "Policy Name", success, failure.
Rows Expected(const std::string& host, const std::vector<std::vector<std::string>>& categories)
{
    // Each category must have three texts, since they are taken by position without a check. The
    // host name is put in front of each, as the query returns it.
    Rows rows;
    for (const auto& category : categories) rows.push_back({host, category[0], category[1], category[2]});
    return rows;
}

// All tests here share one network, with a computer for each outcome, and each test asks for the
// ones it needs.
class AuditPolicy : public PolicyReport {
protected:
    void SetUp() override
    {
        // This override replaces the base fixture's set-up, so it has to be called by hand.
        PolicyReport::SetUp();
        sim::NetworkBuilder()
            .Domain("CORP")
            .DomainPolicy(R"({"audit": {"system": "success", "logon": "both", "objectAccess": "failure",
                                        "privilegeUse": "none", "processTracking": "success",
                                        "policyChange": "both", "accountManagement": "failure",
                                        "directoryServiceAccess": "both", "accountLogon": "failure"}})")
            .Computer("ADMINWS")
            .Computer("DC01", kController)
            .Computer("FRESH")
            .Computer("OFF")
            .LocalPolicy(R"({"audit": {"auditing": false, "logon": "both", "system": "both"}})")
            .Computer("NT4SRV", {.major = 4, .minor = 0, .type = SV_TYPE_SERVER_NT | SV_TYPE_NT})
            .LocalPolicy(R"({"audit": {"system": "failure", "accountLogon": "both", "directoryServiceAccess": "both"}})")
            .Computer("GONE", {.reachable = false})
            .Computer("LOCKED")
            .DeniesUntilConnected("CORP\\admin", "pw")
            .Computer("FLAKY")
            .FailsWith("LsaQueryInformationPolicy", 5)
            .Computer("FAULTY")
            .Throws("LsaQueryInformationPolicy", 0xC0000005)
            .Install();
    }
};

// The domain's settings are given in another order than the rows, so a mix-up of positions would
// show: "accountLogon", named last, must fill the first row with "No" and "Yes", and "system",
// named first, the last row with "Yes" and "No".
TEST_F(AuditPolicy, NineRowsInTheTablesOrderWhateverTheCategoryOrder)
{
    Policy("DC01", "Audit");
    EXPECT_EQ(Query(kRows), Expected("DC01", {{"Audit account logon events", "No", "Yes"},
                                              {"Audit account management", "No", "Yes"},
                                              {"Audit directory service access", "Yes", "Yes"},
                                              {"Audit logon events", "Yes", "Yes"},
                                              {"Audit object access", "No", "Yes"},
                                              {"Audit policy change", "Yes", "Yes"},
                                              {"Audit privilege use", "No", "No"},
                                              {"Audit process tracking", "Yes", "No"},
                                              {"Audit system events", "Yes", "No"}}));
    EXPECT_EQ(Errors(), Rows{});
    EXPECT_EQ(Status(), (Rows{{"DC01", "Audit", "D"}}));
}

// Two ways to nine rows of "No": FRESH has no audit settings, while OFF has logon and system set
// to "both" under a switch that is off. All nine rows must still be written.
TEST_F(AuditPolicy, AuditingOffAuditsNothing)
{
    const std::vector<std::vector<std::string>> nothing = {
        {"Audit account logon events", "No", "No"}, {"Audit account management", "No", "No"},
        {"Audit directory service access", "No", "No"}, {"Audit logon events", "No", "No"},
        {"Audit object access", "No", "No"}, {"Audit policy change", "No", "No"},
        {"Audit privilege use", "No", "No"}, {"Audit process tracking", "No", "No"},
        {"Audit system events", "No", "No"}};
    Policy("FRESH", "audit");  // a fresh installation audits nothing
    EXPECT_EQ(Query(kRows), Expected("FRESH", nothing));
    // Switched off with its categories kept: the system writes no audit
    // record, so no category reads as audited.
    Execute("delete from tblAuditPolicy");
    // If the switch were ignored, the logon and system rows would read "Yes" here.
    Policy("OFF", "Audit");
    EXPECT_EQ(Query(kRows), Expected("OFF", nothing));
}

TEST_F(AuditPolicy, CategoriesTheAuthorityDoesNotKeepAreNotAudited)
{
    // NT 4 keeps seven categories; directory service access and account
    // logon are beyond its list.
    Policy("NT4SRV", "Audit");
    // Counting from 0, directory service access is category 7 and account logon category 8, both
    // past a list of seven (0 to 6). They read "No" although the simulated policy sets them to
    // "both". System events, category 0, keeps its "failure", which shows that the shorter list is
    // still read.
    EXPECT_EQ(Query(kRows), Expected("NT4SRV", {{"Audit account logon events", "No", "No"},
                                                {"Audit account management", "No", "No"},
                                                {"Audit directory service access", "No", "No"},
                                                {"Audit logon events", "No", "No"},
                                                {"Audit object access", "No", "No"},
                                                {"Audit policy change", "No", "No"},
                                                {"Audit privilege use", "No", "No"},
                                                {"Audit process tracking", "No", "No"},
                                                {"Audit system events", "No", "Yes"}}));
}

// GONE and LOCKED fail while the authority is being opened, FLAKY when it is asked for its policy,
// and FAULTY by an exception in that same call, so each stage has its own trace.
TEST_F(AuditPolicy, AuthoritiesThatCannotBeOpenedOrAskedLeaveErrorRows)
{
    // The computers are asked in this order, and the error and status rows are expected in it too.
    for (const char* computer : {"GONE", "LOCKED", "FLAKY", "FAULTY"}) Policy(computer, "Audit");
    EXPECT_EQ(Errors(), (Rows{{"GONE", "Audit", "53", "Audit Policy"},
                              {"LOCKED", "Audit", "1223", "Audit Policy"},  // the prompt is declined
                              {"FLAKY", "Audit", "5", "Audit Policy"},
                              {"FAULTY", "Audit", "0", "Audit Policy"}}));
    // Both failed opens share this step; the error rows above tell them apart by their codes, 53
    // and 1223.
    EXPECT_EQ(LinesWith("Audit-CPolicyCls-GetAuditPolicy-1").size(), 2u);
    EXPECT_EQ(LinesWith("Audit-CPolicyCls-GetAuditPolicy-QueryInformation").size(), 1u);
    EXPECT_EQ(LinesWith("Exception in GetAuditPolicy, Code(HEX) = c0000005").size(), 1u);
    // No failure may leave some of the nine rows behind.
    EXPECT_EQ(Query("select count(*) from tblAuditPolicy"), Rows{{"0"}});
    EXPECT_EQ(Status(), (Rows{{"GONE", "Audit", "D"}, {"LOCKED", "Audit", "D"}, {"FLAKY", "Audit", "D"},
                              {"FAULTY", "Audit", "D"}}));

    // The earlier errors go first, so the next check sees DC01's alone. With the table dropped, a
    // computer whose policy can be read still fails, now at the writing.
    Execute("delete from tblError; drop table tblAuditPolicy");
    Policy("DC01", "Audit");
    // One error row, not nine: the exception ends the report instead of being repeated for each
    // category. Its code is in the log, the row has 0.
    EXPECT_EQ(Errors(), (Rows{{"DC01", "Audit", "0", "Audit Policy"}}));
    EXPECT_EQ(LinesWith("Exception in GetAuditPolicy, Code(HEX) = 80004003").size(), 1u);
}

// The name has 4 + 60 = 64 characters and begins like the existing DC01. No computer has it, so 53
// is the right answer, and the error row must show it in full.
TEST_F(AuditPolicy, ALongServerNameIsPassedWhole)
{
    // More than the 41 characters a fixed buffer would hold: asked for as
    // it is, never cut to another computer's name.
    const std::string name = "DC01" + std::string(60, 'X');
    Policy(name, "Audit");
    EXPECT_EQ(Errors(), (Rows{{name, "Audit", "53", "Audit Policy"}}));
    // Nine rows here would mean that DC01 had answered in its place.
    EXPECT_EQ(Query("select count(*) from tblAuditPolicy"), Rows{{"0"}});
}

}  // namespace
}  // namespace corvane_test
