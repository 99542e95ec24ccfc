// EnumerateObjectsEx end to end through COM: the accounts of a computer
// ("Enumeration-UserGroups" into tblAllAccounts) and its disk shares
// ("Enumeration-Shares" into tblShares), with the credentials and
// connections the computer asks for, in both output modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/collectors/users/tests/user_report_fixture.h"

namespace corvane_test {
namespace {

// Sorting by rowid returns the rows as they were inserted, so the comparisons below also pin the
// order in which the lists are written.
const char* const kAccounts =
    R"(select "ServerName", "Account Name", "Account Type" from tblAllAccounts order by rowid)";
const char* const kShares = R"(select "ServerName", "Share Name", "Share Path" from tblShares order by rowid)";

// FS01 is a member server of CORP with accounts and shares of its own;
// SQL01 wants the credentials CORP\sqladmin; GONE is not there.
sim::NetworkBuilder Corp()
{
    // The builder is a chain with a current position: accounts, shares and access rules belong to
    // the computer named last, and accounts given before the first computer belong to the domain.
    // Moving a line past a Computer call therefore changes whose it is.
    sim::NetworkBuilder builder;
    builder.Domain("CORP")
        .DomainAccount("jsmith", 1105)
        .DomainAccount("PC01$", 1106, "computer")
        .DomainAccount("Helpdesk", 1201, "group")
        .Computer("ADMINWS")
        .Computer("DC01", kController)
        .Computer("FS01", kMemberServer)
        .LocalAccount("O'Neil", 1001)
        .LocalAccount("Web Admins", 1002, "alias")
        .Share("Data", "D:\\Data", "disk", "Team files")
        .Share("Apps", "D:\\Apps", "0x80000000")
        .Share("Laser", "HP LaserJet 4", "printer")
        .Share("COM1", "COM1", "device")
        .Share("Scratch", "D:\\Scratch", "0x40000000")  // temporary: a further bit
        .Computer("SQL01", kMemberServer)
        .DeniesUntilConnected("CORP\\sqladmin", "Ledger!2012")
        .Share("Backups", "E:\\Backups")
        .Computer("GONE")
        .Unreachable();
    return builder;
}

// Adds nothing to UserReport; it gives these tests a suite name of their own.
class EnumerationReport : public UserReport {};

// Users come first, then local groups, then global groups. The report type is passed in lower case
// here and in mixed case further down: both are accepted, and the status row repeats the spelling
// it was given.
TEST_F(EnumerationReport, TheAccountsOfAComputerByKind)
{
    Corp().Install();
    Enumeration("FS01", "enumeration-usergroups");
    const std::string fs = "\\\\FS01";
    // Accounts the builder never named, such as Administrator and the BUILTIN groups, come with
    // the simulated member server. The prefix tells them apart: built-in local groups carry
    // BUILTIN, while the server's own group Web Admins carries FS01.
    EXPECT_EQ(Query(kAccounts), (Rows{{fs, "FS01\\Administrator", "User"},
                                      {fs, "FS01\\Guest", "User"},
                                      {fs, "FS01\\O'Neil", "User"},
                                      {fs, "BUILTIN\\Administrators", "Local Group"},
                                      {fs, "BUILTIN\\Users", "Local Group"},
                                      {fs, "BUILTIN\\Guests", "Local Group"},
                                      {fs, "BUILTIN\\Power Users", "Local Group"},
                                      {fs, "BUILTIN\\Backup Operators", "Local Group"},
                                      {fs, "BUILTIN\\Replicator", "Local Group"},
                                      {fs, "FS01\\Web Admins", "Local Group"},
                                      {fs, "FS01\\None", "Global Group"}}));
    EXPECT_EQ(Errors(), Rows{});
    EXPECT_EQ(Status(), (Rows{{fs, "enumeration-usergroups", "D"}}));

    // A controller: its domain's accounts; machine accounts are no users.
    Execute("delete from tblAllAccounts");
    Enumeration("DC01", "Enumeration-UserGroups");
    // The query has no server column to filter on, which is why the rows of FS01 are deleted
    // first. PC01$ was added to CORP as a computer account and must be missing from the result,
    // while jsmith and Helpdesk are there.
    const Rows rows = Query(R"(select "Account Name", "Account Type" from tblAllAccounts
                               where "Account Type" <> 'Local Group' order by rowid)");
    EXPECT_EQ(rows, (Rows{{"CORP\\Administrator", "User"},
                          {"CORP\\Guest", "User"},
                          {"CORP\\jsmith", "User"},
                          {"CORP\\Domain Admins", "Global Group"},
                          {"CORP\\Domain Users", "Global Group"},
                          {"CORP\\Domain Guests", "Global Group"},
                          {"CORP\\Domain Computers", "Global Group"},
                          {"CORP\\Domain Controllers", "Global Group"},
                          {"CORP\\Helpdesk", "Global Group"}}));
}

// The "Share Path" column holds the path over the network, built from server and share name: Data
// is expected as \\FS01\Data, not as its local D:\Data. Apps, with type 0x80000000, is written
// like the plain disk share; Scratch, with 0x40000000, is not.
TEST_F(EnumerationReport, TheDiskSharesOfAComputerWithTheirUncPaths)
{
    Corp().Install();
    Enumeration("FS01", "Enumeration-Shares");
    const std::string fs = "\\\\FS01";
    // C$ and ADMIN$ are special disk shares; IPC$, the printer, the device
    // and a share with a further type bit are not written.
    EXPECT_EQ(Query(kShares), (Rows{{fs, "C$", "\\\\FS01\\C$"},
                                    {fs, "ADMIN$", "\\\\FS01\\ADMIN$"},
                                    {fs, "Data", "\\\\FS01\\Data"},
                                    {fs, "Apps", "\\\\FS01\\Apps"}}));
    EXPECT_EQ(Errors(), Rows{});
    EXPECT_EQ(Status(), (Rows{{fs, "Enumeration-Shares", "D"}}));
}

// A bare "Enumeration" still completes with a status row, though it collects nothing.
// EnumerateObjects returns S_OK but leaves no trace in the tables: the second status check finds
// just the row of the first call.
TEST_F(EnumerationReport, AnyOtherReportTypeCollectsNothingAndEnumerateObjectsNothingAtAll)
{
    Corp().Install();
    Enumeration("FS01", "Enumeration");
    EXPECT_EQ(Query("select count(*) from tblAllAccounts"), (Rows{{"0"}}));
    EXPECT_EQ(Status(), (Rows{{"\\\\FS01", "Enumeration", "D"}}));
    ASSERT_EQ(Call(OLESTR("EnumerateObjects"), {Arg(OLESTR("FS01")), Arg(OLESTR("Enumeration-Shares")), Db()}), S_OK);
    EXPECT_EQ(Query("select count(*) from tblShares"), (Rows{{"0"}}));
    EXPECT_EQ(Status(), (Rows{{"\\\\FS01", "Enumeration", "D"}}));
}

// Runs one report per way of getting in or being kept out. The expected error number tells which
// stage failed: 5 is the first denial, 1326 the refused credentials, 1223 the declined prompt and
// 53 the computer that does not answer.
TEST_F(EnumerationReport, CredentialsAndConnections)
{
    struct Case {
        const char* what;
        const char* server;
        const char* user;
        const char* password;
        const char* interactive;
        size_t shares;
        Rows errors;
    };
    // The three shares of the first case are C$, ADMIN$ and Backups. The fourth case gives the
    // same valid credentials, so the "N" alone makes the difference between three shares and none.
    const Case cases[] = {
        {"denied, then connected with the credentials given", "SQL01", "CORP\\sqladmin", "Ledger!2012", "Y", 3, {}},
        {"wrong credentials", "SQL01", "CORP\\sqladmin", "guess", "Y", 0, {{"SQL01", "Enumeration-Shares", "1326", "Shares"}}},
        {"no credentials: the prompt is declined", "SQL01", "", "", "Y", 0, {{"SQL01", "Enumeration-Shares", "1223", "Shares"}}},
        {"no reconnect allowed", "SQL01", "CORP\\sqladmin", "Ledger!2012", "N", 0, {{"SQL01", "Enumeration-Shares", "5", "Shares"}}},
        {"unreachable", "GONE", "", "", "Y", 0, {{"GONE", "Enumeration-Shares", "53", "Shares"}}},
    };
    // The network is installed anew for each case, and SCOPED_TRACE puts the case's description
    // into a failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Corp().Install();
        PutText(OLESTR("bstrInteractive"), FromUtf8(c.interactive));
        Enumeration(c.server, "Enumeration-Shares", c.user, c.password);
        EXPECT_EQ(Query("select count(*) from tblShares"), (Rows{{std::to_string(c.shares)}}));
        EXPECT_EQ(Errors(), c.errors);
        // The checks read whole tables, so rows left by one case would be counted in the next.
        Execute("delete from tblShares; delete from tblError; delete from tblStatus;");
    }
}

// Just the user list fails. The six BUILTIN local groups and the one global group, "None", must
// still be written, which shows that the three lists do not depend on each other's success.
TEST_F(EnumerationReport, AFailedListStillLeavesTheOtherLists)
{
    Corp().Computer("PC09", {.major = 6, .minor = 1}).FailsWith("NetUserEnum", 53).Install();
    Enumeration("PC09", "Enumeration-UserGroups");
    EXPECT_EQ(Errors(), (Rows{{"PC09", "Enumeration-UserGroups", "53", "Users"}}));
    EXPECT_EQ(LinesWith("Enumeration-UserGroups--EnumUserAccounts-1").size(), 1u);
    EXPECT_EQ(Query(R"(select count(*) from tblAllAccounts where "Account Type" = 'Local Group')"), (Rows{{"6"}}));
    EXPECT_EQ(Query(R"(select count(*) from tblAllAccounts where "Account Type" = 'Global Group')"), (Rows{{"1"}}));
}

// The credentials are the right ones for SQL01, so nothing but the "N" keeps the report out. Each
// of the three lists meets the denial by itself, which gives three equal error rows; the trace
// lines tell the lists apart.
TEST_F(EnumerationReport, AccessDeniedWithReconnectingOffTriesNoConnection)
{
    Corp().Install();
    PutText(OLESTR("bstrInteractive"), OLESTR("N"));
    Enumeration("SQL01", "Enumeration-UserGroups", "CORP\\sqladmin", "Ledger!2012");
    EXPECT_EQ(Errors(), (Rows{{"SQL01", "Enumeration-UserGroups", "5", "Users"},
                              {"SQL01", "Enumeration-UserGroups", "5", "Users"},
                              {"SQL01", "Enumeration-UserGroups", "5", "Users"}}));
    EXPECT_EQ(LinesWith("--EnumUserAccounts-1").size(), 1u);
    EXPECT_EQ(LinesWith("--EnumLocalGroupAccounts-1").size(), 1u);
    EXPECT_EQ(LinesWith("--EnumGlobalGroupAccounts-1").size(), 1u);
}

// The number given to MoreData is the size of a batch. With two shares a call, a reader that
// stopped after the first answer could not return all three expected names, and with one user a
// call it would count one user instead of two.
TEST_F(EnumerationReport, ListsThatComeInBatchesAreReadToTheirEnd)
{
    // The first answer after the connection is a partial batch: the rest
    // follows through the resume handle, for accounts and shares alike.
    Corp().Computer("NAS1", kMemberServer)
        .DeniesUntilConnected("CORP\\admin", "pw")
        .MoreData("NetUserEnum", 1)
        .MoreData("NetShareEnum", 2)
        .Share("Data", "D:\\Data")
        .Install();
    Enumeration("NAS1", "Enumeration-Shares", "CORP\\admin", "pw");
    EXPECT_EQ(Query(R"(select "Share Name" from tblShares order by rowid)"), (Rows{{"C$"}, {"ADMIN$"}, {"Data"}}));
    Enumeration("NAS1", "Enumeration-UserGroups", "CORP\\admin", "pw");
    EXPECT_EQ(Query(R"(select count(*) from tblAllAccounts where "Account Type" = 'User')"), (Rows{{"2"}}));
    EXPECT_EQ(Errors(), Rows{});
}

// The computer has two global groups, "None" and Staff, but one row is expected. The group whose
// name lookups fail is left out altogether; the other is found by name, but its SID gives no name
// back, so it is written as "Unknown Account". The third argument of FailsWith limits how many
// calls fail, so changing the number of lookups made per group would shift these failures to other
// calls.
TEST_F(EnumerationReport, AnAccountTheComputerCannotResolveHasNoRowOneWithoutANameIsUnknown)
{
    // Users and local groups fail, so the lookups counted are the global groups':
    // the first group's two name lookups fail, the second's name has no SID name.
    Corp().Computer("PC09", {.major = 6, .minor = 1})
        .LocalAccount("Staff", 1201, "group")
        .FailsWith("NetUserEnum", 53)
        .FailsWith("NetLocalGroupEnum", 53)
        .FailsWith("LookupAccountNameW", 1332, 2)
        .FailsWith("LookupAccountSidW", 1332, 1)
        .Install();
    Enumeration("PC09", "Enumeration-UserGroups");
    EXPECT_EQ(Query(kAccounts), (Rows{{"\\\\PC09", "Unknown Account", "Global Group"}}));
}

// With IsMDB at 0 the rows go into recordsets that the host supplies under fixed names, one each
// for data, status and errors. The condition 1=2 matches no row, so each recordset starts empty
// and serves for adding. The count of 4 equals the shares FS01 yields in table mode.
TEST_F(EnumerationReport, HostRecordsetModeWritesIntoRsSQLConnct)
{
    Corp().Install();
    PutNumber(OLESTR("IsMDB"), 0);
    PutHostRecordset(OLESTR("rsSQLConnct"), "Select * from tblShares where 1=2");
    PutHostRecordset(OLESTR("rsStatus"), "Select * from tblStatus where 1=2");
    PutHostRecordset(OLESTR("rsErrorInfo"), "Select * from tblError where 1=2");
    Enumeration("FS01", "Enumeration-Shares");
    CloseHostRecordsets();
    EXPECT_EQ(Query("select count(*) from tblShares"), (Rows{{"4"}}));
    EXPECT_EQ(Status(), (Rows{{"\\\\FS01", "Enumeration-Shares", "D"}}));
}

// Covers the missing target in both output modes: first no rsSQLConnct recordset, then no
// tblAllAccounts table. Either way the run ends with error rows numbered 0 and a trace line naming
// the step that threw.
TEST_F(EnumerationReport, WithoutARecordsetOrATableTheStepEndsWithItsErrorRow)
{
    Corp().Install();
    PutNumber(OLESTR("IsMDB"), 0);
    PutHostRecordset(OLESTR("rsStatus"), "Select * from tblStatus where 1=2");
    PutHostRecordset(OLESTR("rsErrorInfo"), "Select * from tblError where 1=2");
    Enumeration("FS01", "Enumeration-Shares");
    CloseHostRecordsets();
    EXPECT_EQ(Errors(), (Rows{{"FS01", "Enumeration-Shares", "0", "Shares"}}));
    EXPECT_EQ(LinesWith("Else - Not dispatch").size(), 1u);
    EXPECT_EQ(LinesWith("GetSecurity-SharesInfo").size(), 1u);
    EXPECT_EQ(LinesWith("Exception in EnumShares").size(), 1u);

    // The error rows of the first half are cleared because Errors() is compared as a whole again
    // below.
    Execute("delete from tblError; drop table tblAllAccounts;");
    PutNumber(OLESTR("IsMDB"), 1);
    Enumeration("FS01", "Enumeration-UserGroups");
    // Three rows, because the user, local group and global group lists each end in a handler of
    // their own; an exception in one does not stop the next.
    EXPECT_EQ(Errors(), (Rows{{"FS01", "Enumeration-UserGroups", "0", "Users"},
                              {"FS01", "Enumeration-UserGroups", "0", "Users"},
                              {"FS01", "Enumeration-UserGroups", "0", "Users"}}));
    EXPECT_EQ(LinesWith("Exception in EnumLocalGroupAccounts").size(), 1u);
}

// A row the database refuses is reported and the list goes on.
TEST_F(EnumerationReport, ARowTheDatabaseRefusesIsReported)
{
    Corp().Install();
    // The triggers abort the insert of one chosen row per table, so the database itself does the
    // refusing and the other inserts go through.
    Execute(R"(create trigger refuse_share before insert on tblShares when new."Share Name" = 'Data'
               begin select raise(abort, 'refused'); end;
               create trigger refuse_account before insert on tblAllAccounts when new."Account Name" = 'FS01\Guest'
               begin select raise(abort, 'refused'); end)");
    Enumeration("FS01", "Enumeration-Shares");
    Enumeration("FS01", "Enumeration-UserGroups");
    EXPECT_EQ(Query(R"(select "Share Name" from tblShares order by rowid)"), (Rows{{"C$"}, {"ADMIN$"}, {"Apps"}}));
    // FS01 has eleven accounts in all, as the first test lists them; without the refused Guest ten
    // remain.
    EXPECT_EQ(Query("select count(*) from tblAllAccounts"), (Rows{{"10"}}));
    // The error item is the general "Shares" or "Users"; the refused row is named in the message
    // alone, an account with its FS01 prefix.
    EXPECT_EQ(Query("select ReportName, ErrorItemName, ErrorMessage from tblError order by rowid"),
              (Rows{{"Enumeration-Shares", "Shares", "Couldn't write Data to tblShares"},
                    {"Enumeration-UserGroups", "Users", "Couldn't write FS01\\Guest to tblAllAccounts"}}));
}

}  // namespace
}  // namespace corvane_test
