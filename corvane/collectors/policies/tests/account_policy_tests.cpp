// "Password" and "Account Lockout" end to end through COM: the formatting of
// every setting (zero, never, until unlocked, the largest values), the
// reconnect after access denied, and the failures that leave error rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/collectors/policies/tests/policy_report_fixture.h"

namespace corvane_test {
namespace {

// Rows come back in the order they were written, and the columns in the order of
// PolicyCase::password, so a result row can be compared with a case directly.
const char* const kPassword =
    R"sql(select "Host Name", "Enforce password history (passwords remembered)", "Maximum password age (days)",
              "Minimum password age (days)", "Minimum password length (characters)" from tblPasswordPolicy order by rowid)sql";
const char* const kLockout =
    R"sql(select "Host Name", "Account lockout duration (minutes)", "Account lockout threshold (invalid logon attempts)",
              "Reset Account Lockout Counter After (minutes)" from tblLockoutPolicy order by rowid)sql";

// One computer's simulated settings and the single row each of the two tables must then hold, host
// name first.
struct PolicyCase {
    const char* computer;
    const char* policy;  // the computer's "policy"
    std::vector<std::string> password;
    std::vector<std::string> lockout;
};

// Ages are given in seconds and shown in whole days, the lockout times in whole minutes, both cut
// towards zero: 3628800 / 86400 is 42, 86399 gives 0, and a window of 90 gives 1. In LARGEST the
// ages are divided as signed numbers, so 2147483648 becomes -2147483648 and -24855 days, while the
// lockout times stay unsigned: 4294967295 / 60 is 71582788. Its duration is one below 4294967295,
// the value that stands for "until unlocked". History and threshold are shown signed, hence "-1".
// FRESH pins what a computer without settings of its own reports.
const PolicyCase kCases[] = {
    {"FRESH", "{}", {"FRESH", "0", "42", "0", "0"}, {"FRESH", "30", "0", "30"}},
    {"STRICT",
     R"({"password": {"history": 24, "maximumAge": 3628800, "minimumAge": 86400, "minimumLength": 14},
         "lockout": {"duration": "untilUnlocked", "threshold": 5, "window": 90}})",
     {"STRICT", "24", "42", "1", "14"},
     {"STRICT", "Forever (until admin unlocks)", "5", "1"}},
    // Never expiring passwords: 0xFFFFFFFF taken as -1 second, 0 days.
    {"NEVER",
     R"({"password": {"maximumAge": "never", "minimumAge": 86399},
         "lockout": {"duration": 0, "window": 59, "threshold": 0}})",
     {"NEVER", "0", "0", "0", "0"},
     {"NEVER", "0", "0", "0"}},
    // The largest values each field can carry.
    {"LARGEST",
     R"({"password": {"history": 4294967295, "maximumAge": 2147483647, "minimumAge": 2147483648,
                      "minimumLength": 2147483647},
         "lockout": {"duration": 4294967294, "window": 4294967295, "threshold": 4294967295}})",
     {"LARGEST", "-1", "24855", "-24855", "2147483647"},
     {"LARGEST", "71582788", "-1", "71582788"}},
};

class AccountPolicy : public PolicyReport {};

// All computers are installed in one network, then each is asked for both reports and compared
// before the next one starts.
TEST_F(AccountPolicy, EverySettingAsTheTablesShowIt)
{
    sim::NetworkBuilder builder;
    builder.Workgroup("HOME");
    for (const PolicyCase& c : kCases) builder.Computer(c.computer).LocalPolicy(c.policy);
    builder.Install();
    for (const PolicyCase& c : kCases) {
        // Emptied for each computer, so that the queries below see one row and a missing row
        // cannot be hidden by the previous computer's.
        Execute("delete from tblPasswordPolicy; delete from tblLockoutPolicy");
        Policy(c.computer, "Password");
        Policy(c.computer, "Account Lockout");
        EXPECT_EQ(Query(kPassword), Rows{c.password}) << c.computer;
        EXPECT_EQ(Query(kLockout), Rows{c.lockout}) << c.computer;
    }
    // None of the extreme values may count as a failure; the check covers all the computers, since
    // tblError is not emptied in the loop.
    EXPECT_EQ(Errors(), Rows{});
    // The numbers are stored as numbers, the duration as text.
    EXPECT_EQ(Query(R"sql(select typeof("Maximum password age (days)") from tblPasswordPolicy)sql"), Rows{{"integer"}});
    // The duration has to be text because it can also read "Forever (until admin unlocks)". One
    // row of types is expected, as only the last computer's rows are left by now.
    EXPECT_EQ(Query(R"sql(select typeof("Account lockout duration (minutes)"),
                              typeof("Reset Account Lockout Counter After (minutes)") from tblLockoutPolicy)sql"),
              (Rows{{"text", "integer"}}));
}

// DC01 shows the domain's 7776000 seconds as 90 days and 1800 seconds as 30 minutes. PC01, a
// member server of the same domain, still shows the local values 0 and 42. The spellings of the
// report type differ on purpose, and the status rows must keep each one as it was passed.
TEST_F(AccountPolicy, ControllersAnswerWithTheDomainsPolicyAndReportTypesIgnoreCase)
{
    sim::NetworkBuilder()
        .Domain("CORP")
        .DomainPolicy(R"({"password": {"maximumAge": 7776000, "history": 12}, "lockout": {"duration": 1800}})")
        .Computer("DC01", kController)
        .Computer("PC01", kMemberServer)
        .Install();
    Policy("DC01", "PASSWORD");
    Policy("DC01", "account lockout");
    Policy("PC01", "password");
    EXPECT_EQ(Query(kPassword), (Rows{{"DC01", "12", "90", "0", "0"}, {"PC01", "0", "42", "0", "0"}}));
    EXPECT_EQ(Query(kLockout), (Rows{{"DC01", "30", "0", "30"}}));
    EXPECT_EQ(Status(), (Rows{{"DC01", "PASSWORD", "D"}, {"DC01", "account lockout", "D"}, {"PC01", "password", "D"}}));
}

// The simulated computer is "PC01" but is asked for as "pc01": it must be found all the same, and
// the row keeps the caller's spelling.
TEST_F(AccountPolicy, TheHostNameIsWrittenAsPassed)
{
    sim::NetworkBuilder().Workgroup("HOME").Computer("PC01").Install();
    Policy("pc01", "Password");
    EXPECT_EQ(Query(R"sql(select "Host Name" from tblPasswordPolicy)sql"), Rows{{"pc01"}});
}

// Each computer stands for one outcome of a refused call: LOCKED ends with 1223 (cancelled), OPENS
// lets the current logon in, STUBBORN ends with 1326 (logon failure), and GONE fails with 53
// (network path not found), which is no refusal at all. OPENS is therefore missing from the error
// rows and is the one host with rows in the tables.
TEST_F(AccountPolicy, AccessDeniedReconnectsOnceUnlessTheHostSaysNo)
{
    sim::NetworkBuilder()
        .Workgroup("HOME")
        .Computer("ADMINWS")  // this computer, which never refuses
        .Computer("LOCKED")
        .DeniesUntilConnected("HOME\\admin", "pw")  // the prompt is declined
        .Computer("OPENS")
        .DeniesUntilConnected("HOME\\admin", "pw")
        .AcceptsCurrentLogon()
        .Computer("STUBBORN")
        .DeniesUntilConnected("HOME\\admin", "pw", 1326)
        .AcceptsCurrentLogon()
        .KeepsDenying()
        .Computer("GONE", {.reachable = false})
        .Install();
    for (const char* computer : {"LOCKED", "OPENS", "STUBBORN", "GONE"}) {
        Policy(computer, "Password");
        Policy(computer, "Account Lockout");
    }
    EXPECT_EQ(Errors(), (Rows{{"LOCKED", "Password", "1223", "Password Policy"},
                              {"LOCKED", "Account Lockout", "1223", "Account Lockout Policy"},
                              {"STUBBORN", "Password", "1326", "Password Policy"},
                              {"STUBBORN", "Account Lockout", "1326", "Account Lockout Policy"},
                              {"GONE", "Password", "53", "Password Policy"},
                              {"GONE", "Account Lockout", "53", "Account Lockout Policy"}}));
    // The step in the log tells where a report gave up. LOCKED and STUBBORN account for the
    // "Logingin" and "ReConnect" steps, one line each, so a second attempt on the same computer
    // would raise a count.
    EXPECT_EQ(LinesWith("Password-CPolicyCls-GetPasswordPolicy-Logingin").size(), 1u);
    EXPECT_EQ(LinesWith("Account Lockout-CPolicyCls-GetAccountLockoutPolicy-2").size(), 1u);
    EXPECT_EQ(LinesWith("Password-CPolicyCls-GatherDetails-ReConnect").size(), 1u);
    EXPECT_EQ(LinesWith("Account Lockout-CPolicyCls-GetAccountLockoutPolicy-3").size(), 1u);
    // The blank at the end matters: without it the text would also match the "-Logingin" line.
    EXPECT_EQ(LinesWith("Password-CPolicyCls-GetPasswordPolicy ").size(), 1u);  // GONE
    EXPECT_EQ(LinesWith("Account Lockout-CPolicyCls-GetAccountLockoutPolicy-1").size(), 1u);
    // OPENS answered once connected.
    EXPECT_EQ(Query(R"sql(select "Host Name" from tblPasswordPolicy)sql"), Rows{{"OPENS"}});
    EXPECT_EQ(Query(R"sql(select "Host Name" from tblLockoutPolicy)sql"), Rows{{"OPENS"}});

    // With bstrInteractive "N" nothing reconnects: one error row each, no row.
    sim::NetworkBuilder()
        .Workgroup("HOME")
        .Computer("ADMINWS")
        .Computer("OPENS")
        .DeniesUntilConnected("a", "b")
        .AcceptsCurrentLogon()
        .Install();
    // The error rows and table rows of the first half are removed, so the checks below count the
    // second half alone. The log is not emptied, which is why its counts go on from before.
    Execute("delete from tblError; delete from tblPasswordPolicy; delete from tblLockoutPolicy");
    PutText(OLESTR("bstrInteractive"), OLESTR("N"));
    Policy("OPENS", "Password");
    Policy("OPENS", "Account Lockout");
    // 5 is the access denied of the first call itself, reported as it came because no connection
    // was tried.
    EXPECT_EQ(Errors(), (Rows{{"OPENS", "Password", "5", "Password Policy"},
                              {"OPENS", "Account Lockout", "5", "Account Lockout Policy"}}));
    EXPECT_EQ(LinesWith("Password-CPolicyCls-GetPasswordPolicy ").size(), 2u);  // GONE's and this one
    EXPECT_EQ(LinesWith("Account Lockout-CPolicyCls-GetAccountLockoutPolicy-1").size(), 2u);
    // This computer would accept the current logon, so a row here would mean that a reconnect had
    // taken place despite "N".
    EXPECT_EQ(Query("select count(*) from tblPasswordPolicy"), Rows{{"0"}});
    EXPECT_EQ(Query("select count(*) from tblLockoutPolicy"), Rows{{"0"}});
}

// Three kinds of failure: a status returned by the call, an exception raised inside it, and a
// table that is gone. The first keeps its number, 1722, in the error row. The two exceptions are
// written with 0, and their codes are found in the log instead.
TEST_F(AccountPolicy, FailuresOfTheCallOrTheTableLeaveErrorRows)
{
    sim::NetworkBuilder()
        .Workgroup("HOME")
        .Computer("FLAKY")
        .FailsWith("NetUserModalsGet", 1722)
        .Computer("FAULTY")
        .Throws("NetUserModalsGet", 0xC0000005)
        .Computer("PC01")
        .Install();
    Policy("FLAKY", "Password");
    Policy("FAULTY", "Account Lockout");
    // PC01 itself answers normally, so its failure can come from the missing table alone.
    Execute(R"(drop table tblPasswordPolicy)");
    Policy("PC01", "Password");
    EXPECT_EQ(Errors(), (Rows{{"FLAKY", "Password", "1722", "Password Policy"},
                              {"FAULTY", "Account Lockout", "0", "Account Lockout Policy"},
                              {"PC01", "Password", "0", "Password Policy"}}));
    // The log writes the code as lower-case hexadecimal digits without "0x", so the expected text
    // must be spelled that way.
    EXPECT_EQ(LinesWith("Exception in GetAccountLockoutPolicy, Code(HEX) = c0000005").size(), 1u);
    EXPECT_EQ(LinesWith("Exception in GetPasswordPolicy, Code(HEX) = 80004003").size(), 1u);
    // A failed report still ends with the status "D", as a successful one does; failures show in
    // tblError and the log.
    EXPECT_EQ(Status(), (Rows{{"FLAKY", "Password", "D"}, {"FAULTY", "Account Lockout", "D"}, {"PC01", "Password", "D"}}));
}

// A type the collector does not handle is no error: no error row, no row in the six tables, yet
// its status is recorded under the text passed.
TEST_F(AccountPolicy, OtherReportTypesCollectNothingButRecordTheirStatus)
{
    sim::NetworkBuilder().Workgroup("HOME").Computer("PC01").Install();
    Policy("PC01", "Encripted Data Recovery Agents");
    Policy("PC01", "Kerberos");
    EXPECT_EQ(Errors(), Rows{});
    for (const char* table : {"tblPasswordPolicy", "tblLockoutPolicy", "tblAuditPolicy", "tblPrivileges", "tblIPPolicy",
                              "tblSecPolicy"})
        EXPECT_EQ(Query(std::string("select count(*) from ") + table), Rows{{"0"}}) << table;
    EXPECT_EQ(Status(), (Rows{{"PC01", "Encripted Data Recovery Agents", "D"}, {"PC01", "Kerberos", "D"}}));
}

}  // namespace
}  // namespace corvane_test
