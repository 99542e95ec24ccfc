// The "General" report end to end through COM: one tblUserMain row per
// normal user account of the computer asked, its columns as the details of
// the account give them, and the failures a computer can answer with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corvane/collectors/users/tests/user_report_fixture.h"

namespace corvane_test {
namespace {

// "Logon Hours" is left out because its text can run to 168 entries; the first test reads it with
// a query of its own. A column that was never set shows as "NULL" in the expected rows, unlike one
// set to empty text.
const char* const kColumns =
    R"(select "Host Name", "User Name", "Full Name", "Description", "User Type", "Home Path", "Logon Script",
       "User Profile Path", "Account Expiry", "Password Editable", "Password Age", "Bad Password Count",
       "Number of Logons", "Max Space", "Account Locked", "Account Disabled", "Logon Machines", "Last Logon",
       "Last Logoff", "Logon Server" from tblUserMain order by rowid)";

// CORP's controller DC01 answers for the domain's accounts, the member
// server FS01 for its own; LOCKED wants a connection first (and takes the
// current logon), SHUT wants one it never gets, GONE is not there.
void InstallCorp()
{
    // AccountFields fills in the account declared just before it. The values pick out the branches
    // of the row code: 90061 seconds is one day, hour, minute and second, 4294967294 is one below
    // the "unlimited" storage mark, and null stands beside "" for texts where the two differ.
    // PC01$ is a computer account and must not appear in the report.
    sim::NetworkBuilder()
        .Domain("CORP")
        .DomainAccount("jsmith", 1105)
        .AccountFields(R"({"fullName": "John Smith", "comment": "Accounts", "homeDir": "\\\\FS01\\home\\jsmith",
                           "scriptPath": "logon.cmd", "profile": "\\\\FS01\\profiles\\jsmith",
                           "workstations": "PC01,PC02", "logonServer": "\\\\DC01", "passwordAge": 90061,
                           "lastLogon": "2013-05-02T09:15:00Z", "lastLogoff": "2013-05-02T17:40:00Z",
                           "accountExpires": "2014-01-31T18:00:00Z", "maxStorage": 500, "badPasswordCount": 2,
                           "logons": 117, "cannotChangePassword": true, "lockedOut": true,
                           "logonHours": {"Monday": "8-9", "Saturday": "23"}})")
        .DomainAccount("O'Brien", 1106)
        .AccountFields(R"({"fullName": "Pat \"Red\" O'Brien", "comment": null, "workstations": "", "logonServer": "",
                           "privilege": 7, "passwordAge": 59, "passwordNeverExpires": true, "disabled": true,
                           "maxStorage": 4294967294})")
        .DomainAccount("nohours", 1107)
        .AccountFields(R"({"logonHours": "none", "workstations": null, "passwordAge": 86400, "accountExpires": 0,
                           "logonServer": null})")
        .DomainAccount("PC01$", 1108, "computer")
        .Computer("ADMINWS")
        .Computer("DC01", kController)
        .Computer("FS01", kMemberServer)
        .LocalAccount("backup", 1001)
        .Computer("LOCKED")
        .DeniesUntilConnected("CORP\\admin", "pw")
        .AcceptsCurrentLogon()
        .LocalAccount("svc", 1001)
        .Computer("SHUT")
        .DeniesUntilConnected("CORP\\admin", "pw", 1326)
        .Computer("GONE")
        .Unreachable()
        .Install();
}

class GeneralReport : public UserReport {
protected:
    void SetUp() override
    {
        // The base goes first: it sets the time zone to UTC, on which the expected date texts
        // depend, and prepares the report database.
        UserReport::SetUp();
        // A test that needs another network installs its own later, and that one replaces this
        // one.
        InstallCorp();
    }
};

TEST_F(GeneralReport, OneRowPerNormalUserWithEveryColumnAsItsDetailsSay)
{
    UserDetails("DC01", "General");
    // Five rows in the order the controller lists its users, without PC01$. O'Brien's "-2" is
    // 4294967294 shown as a signed 32-bit number. Last Logon is "NULL" where the account has no
    // such time, while an expiry of 0 is still formatted as a date.
    EXPECT_EQ(Query(kColumns),
              (Rows{
                  {"\\\\DC01", "Administrator", "", "Built-in account for administering the computer/domain", "Admin", "", "",
                   "", "Never expires", "Yes", "0 Day(s), 0 Hr(s), 0 Min(s), 0 Sec(s)", "0", "0", "Not Specified", "No",
                   "No", "Any Workstation", "NULL", "NULL", "Any Server"},
                  {"\\\\DC01", "Guest", "", "Built-in account for guest access to the computer/domain", "Guest", "", "", "",
                   "Never expires", "Yes", "0 Day(s), 0 Hr(s), 0 Min(s), 0 Sec(s)", "0", "0", "Not Specified", "No",
                   "Yes", "Any Workstation", "NULL", "NULL", "Any Server"},
                  {"\\\\DC01", "jsmith", "John Smith", "Accounts", "Normal", "\\\\FS01\\home\\jsmith", "logon.cmd",
                   "\\\\FS01\\profiles\\jsmith", "01/31/2014 18:00", "No", "1 Day(s), 1 Hr(s), 1 Min(s), 1 Sec(s)", "2",
                   "117", "500", "Yes", "No", "PC01,PC02", "05/02/2013 09:15", "05/02/2013 17:40", "\\\\DC01"},
                  // No comment: no Description; privilege 7: no User Type; an empty logon server is the PDC.
                  {"\\\\DC01", "O'Brien", "Pat \"Red\" O'Brien", "NULL", "NULL", "", "", "", "Never expires", "Yes",
                   "0 Day(s), 0 Hr(s), 0 Min(s), 59 Sec(s)", "0", "0", "-2", "No", "Yes", "Any Workstation", "NULL",
                   "NULL", "PDC"},
                  // No workstations text: no Logon Machines; an expiry of 0 is a time like any other.
                  {"\\\\DC01", "nohours", "", "", "Normal", "", "", "", "01/01/1970 00:00", "Yes",
                   "1 Day(s), 0 Hr(s), 0 Min(s), 0 Sec(s)", "0", "0", "Not Specified", "No", "No", "NULL", "NULL",
                   "NULL", "PDC"},
              }));
    const Rows hours = Query(R"(select "User Name", "Logon Hours" from tblUserMain order by rowid)");
    ASSERT_EQ(hours.size(), 5u);
    // Every hour of the week allowed: 168 entries.
    EXPECT_EQ(std::count(hours[0][1].begin(), hours[0][1].end(), ','), 168);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // "starts with this text".
    EXPECT_EQ(hours[0][1].rfind("Sunday 00:00-00:59,Sunday 01:00-01:59,", 0), 0u);
    // The range "8-9" includes its last hour and so gives two entries; "23" gives one.
    EXPECT_EQ(hours[2][1], "Monday 08:00-08:59,Monday 09:00-09:59,Saturday 23:00-23:59,");
    // An account with no permitted hour gets empty text, where one without restriction gets the
    // whole week.
    EXPECT_EQ(hours[4][1], "");
    EXPECT_EQ(Errors(), Rows{});
    EXPECT_EQ(Status(), (Rows{{"\\\\DC01", "General", "D"}}));
}

TEST_F(GeneralReport, AMemberAnswersForItsOwnAccountsAndTheReportTypeIgnoresLetterCase)
{
    UserDetails("FS01", "gEnErAl");
    // The two built-in accounts and FS01's own "backup"; the domain's accounts belong to the
    // controller and do not show up here.
    EXPECT_EQ(Query(R"(select "Host Name", "User Name" from tblUserMain order by rowid)"),
              (Rows{{"\\\\FS01", "Administrator"}, {"\\\\FS01", "Guest"}, {"\\\\FS01", "backup"}}));
    // The status row keeps the report type as the caller spelled it, although the match ignores
    // case.
    EXPECT_EQ(Status(), (Rows{{"\\\\FS01", "gEnErAl", "D"}}));
}

TEST_F(GeneralReport, AnyOtherReportTypeWritesNothingButItsStatusRow)
{
    UserDetails("DC01", "Users");
    // An unmatched type is no error: no user row, no error row, and the status still ends at "D".
    EXPECT_EQ(Query("select count(*) from tblUserMain"), (Rows{{"0"}}));
    EXPECT_EQ(Errors(), Rows{});
    EXPECT_EQ(Status(), (Rows{{"\\\\DC01", "Users", "D"}}));
}

TEST_F(GeneralReport, AccessRulesAsTheComputerAnswers)
{
    // One computer with one setting of bstrInteractive, and the number of user rows and the error
    // rows that must result.
    struct Case {
        const char* server;
        const char* interactive;
        size_t rows;
        Rows errors;
    };
    // The three rows of LOCKED are Administrator, Guest and svc. SHUT is set up to refuse with
    // 1326, but the error reported is 1223, from the declined prompt that came last.
    const Case cases[] = {
        {"LOCKED", "Y", 3, {}},                                              // connected with the current logon
        {"LOCKED", "N", 0, {{"LOCKED", "General", "5", "Users"}}},             // no connection tried
        {"SHUT", "Y", 0, {{"SHUT", "General", "1223", "Users"}}},              // the prompt declined
        {"GONE", "Y", 0, {{"GONE", "General", "53", "Users"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " " + c.interactive);
        // Without a fresh network the connection made for LOCKED with "Y" would still stand, and
        // the "N" case would find its users.
        InstallCorp();  // no connection from the case before
        // The setting stays in the module from one call to the next, so every case has to put its
        // own; the fixture's TearDown restores "Y".
        PutText(OLESTR("bstrInteractive"), FromUtf8(c.interactive));
        UserDetails(c.server, "General");
        EXPECT_EQ(Query("select count(*) from tblUserMain"), (Rows{{std::to_string(c.rows)}}));
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(Status(), (Rows{{"\\\\" + std::string(c.server), "General", "D"}}));
        // Clears the tables for the next case. The log is not cleared, so the counts after the
        // loop cover all four cases.
        Execute("delete from tblUserMain; delete from tblError; delete from tblStatus;");
    }
    // The suffix tells the stages apart: 1 for a failure of the first answer, 2 for one after a
    // connection was attempted. LOCKED with "Y" recovers and adds to neither count.
    EXPECT_EQ(LinesWith("General-UserInfo-CollectUsers-1").size(), 2u);  // LOCKED with "N", GONE
    EXPECT_EQ(LinesWith("General-UserInfo-CollectUsers-2").size(), 1u);  // SHUT
}

TEST_F(GeneralReport, AUserWhoseDetailsCannotBeReadIsSkipped)
{
    // Replaces the network from SetUp. A single NetUserGetInfo call fails with 2221, and it is the
    // one for Administrator, first in the list.
    sim::NetworkBuilder()
        .Domain("CORP")
        .DomainAccount("jsmith", 1105)
        .Computer("ADMINWS")
        .Computer("DC01", kController)
        .FailsWith("NetUserGetInfo", 2221, 1)
        .Install();
    UserDetails("DC01", "General");
    // The failure ends that user alone; the loop goes on with Guest and jsmith.
    EXPECT_EQ(Query(R"(select "User Name" from tblUserMain order by rowid)"), (Rows{{"Guest"}, {"jsmith"}}));
    // The item names the account, unlike failures of the list itself, which are reported as
    // "Users".
    EXPECT_EQ(Errors(), (Rows{{"DC01", "General", "2221", "User Info. of Administrator"}}));
    EXPECT_EQ(LinesWith("General-UserInfo-GetUserInfo").size(), 1u);
}

TEST_F(GeneralReport, AListInSeveralBatchesIsReadToItsEnd)
{
    // The controller hands out its users two at a time, with ERROR_MORE_DATA
    // until the last batch.
    sim::NetworkBuilder()
        .Domain("CORP")
        .DomainAccount("a", 1101)
        .DomainAccount("b", 1102)
        .DomainAccount("c", 1103)
        .Computer("ADMINWS")
        .Computer("DC01", kController)
        .MoreData("NetUserEnum", 2)
        .Install();
    UserDetails("DC01", "General");
    // Two built-in and three domain accounts arrive as batches of 2, 2 and 1. A reader that
    // stopped at the first batch would store only Administrator and Guest.
    EXPECT_EQ(Query(R"(select "User Name" from tblUserMain order by rowid)"),
              (Rows{{"Administrator"}, {"Guest"}, {"a"}, {"b"}, {"c"}}));
    EXPECT_EQ(Errors(), Rows{});
}

TEST_F(GeneralReport, AListThatSaysMoreFollowsButGivesNothingIsReported)
{
    // A batch size of 0 answers ERROR_MORE_DATA (234) without a record. Reading on until the list
    // ends would never finish, so the report has to stop and give 234 as the error.
    sim::NetworkBuilder().Domain("CORP").Computer("ADMINWS").Computer("DC01", kController).MoreData("NetUserEnum", 0).Install();
    UserDetails("DC01", "General");
    EXPECT_EQ(Query("select count(*) from tblUserMain"), (Rows{{"0"}}));
    EXPECT_EQ(Errors(), (Rows{{"DC01", "General", "234", "Users"}}));
}

TEST_F(GeneralReport, WithoutItsTableEveryUserEndsWithItsErrorRow)
{
    // Dropped before the report runs, so the list of users is read normally and the failure comes
    // when a row is stored.
    Execute("drop table tblUserMain");
    UserDetails("FS01", "General");
    // One error row for each of FS01's three accounts: the exception is caught per user, so the
    // first one does not end the list. Its item is the general "Users", which makes the rows
    // identical.
    EXPECT_EQ(Errors(), (Rows{{"FS01", "General", "0", "Users"}, {"FS01", "General", "0", "Users"},
                              {"FS01", "General", "0", "Users"}}));
    // A table that did not open is logged first, and the code then goes on to the save that
    // raises; hence this line and the exception line three times each.
    EXPECT_EQ(LinesWith("Could not open Database MirelUser.mirel, in GetUserInfo function").size(), 3u);
    EXPECT_EQ(LinesWith("Exception in GetUserInfo, Code(HEX) = 80004003").size(), 3u);
    EXPECT_EQ(Status(), (Rows{{"\\\\FS01", "General", "D"}}));
}

}  // namespace
}  // namespace corvane_test
