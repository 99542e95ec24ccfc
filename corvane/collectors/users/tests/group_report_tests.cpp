// The "Groups" report end to end through COM: the users list (tblUsers),
// every local and global group (tblAllGroups) and their members (tblGroups)
// with members of every kind, placeholders for members that cannot be read,
// and the trace lines of the report's steps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corvane/collectors/users/tests/user_report_fixture.h"

namespace corvane_test {
namespace {

// Read in insertion order, so the expected rows also fix the order of groups and of the members
// within them.
const char* const kMemberRows =
    R"(select "Host Name", "Member of", "Group Type", "Membership Group Description", "Display Name", "Account Name"
       from tblGroups order by rowid)";
// Fixed domain SIDs let the tests write members as SID strings and know which domain they fall
// into.
const char* const kSales = "S-1-5-21-400-500-600";

// CORP (its controller DC01) trusts SALES; FS01 is a member server of CORP
// with local groups of its own; `inCorp` adds computers to CORP.  Computers
// added to the builder afterwards join SALES.
sim::NetworkBuilder Corp(const std::function<void(sim::NetworkBuilder&)>& inCorp = {})
{
    sim::NetworkBuilder builder;
    // Members written as SIDs stand for accounts without a name: those ending in 1998 and 1999 lie
    // in CORP's own SID range but match no account there, while S-1-5-21-9-9-9-9 belongs to
    // neither domain.
    builder.Domain("CORP", "S-1-5-21-100-200-300")
        .Trusts("SALES")
        .DomainAccount("jsmith", 1105)
        .DomainAccount("Helpdesk", 1201, "group")
        .AccountFields(R"({"comment": "First line support"})")
        .Members({"jsmith", "S-1-5-21-100-200-300-1999"})
        .DomainAccount("Sales 'East'", 1202, "group")
        .AccountFields(R"({"comment": null})")
        .Computer("ADMINWS")
        .Computer("DC01", kController)
        .Computer("FS01", kMemberServer)
        .LocalAccount("backup", 1001)
        .LocalAccount("File Admins", 1002, "alias")
        .AccountFields(R"({"comment": "May change every share"})")
        .Members({"CORP\\Helpdesk", "Everyone", "SALES\\kbrown", "backup", "S-1-5-21-100-200-300-1998",
                  "S-1-5-21-9-9-9-9"})
        .LocalAccount("Nobody Here", 1003, "alias")
        .AccountFields(R"({"comment": null})")
        .LocalBuiltinGroup("Administrators", {"FS01\\Administrator", "CORP\\Domain Admins"})
        .LocalBuiltinGroup("Users", {"CORP\\Domain Users"})
        .LocalBuiltinGroup("Guests", {"Guest"});
    // Has to run before Domain("SALES") below, since a computer joins the domain named last. A
    // computer added through the callback is in CORP; one chained onto the result of Corp() is in
    // SALES.
    if (inCorp) inCorp(builder);
    builder.Domain("SALES", kSales)
        .DomainAccount("kbrown", 1108)
        .Computer("SDC", kController);
    return builder;
}

// Adds nothing to UserReport; the name keeps these tests apart from other suites.
class GroupsReport : public UserReport {};

// One pass over a member server that checks the three tables together, with the File Admins group
// holding one member of each kind that the report has to tell apart.
TEST_F(GroupsReport, UsersGroupsAndMembersOfEveryKind)
{
    Corp().Install();
    UserDetails("FS01", "Groups");
    EXPECT_EQ(Query(R"(select "Server Name", "User Name" from tblUsers order by rowid)"),
              (Rows{{"\\\\FS01", "Administrator"}, {"\\\\FS01", "Guest"}, {"\\\\FS01", "backup"}}));
    // Local groups come before the one global group, "None", because their step runs first. Nobody
    // Here has a null comment, so its description column is never set and reads back as NULL.
    EXPECT_EQ(Query(R"(select "Group Name", "Description" from tblAllGroups order by rowid)"),
              (Rows{{"Administrators", "Administrators have complete and unrestricted access to the computer/domain"},
                    {"Users",
                     "Users are prevented from making accidental or intentional system-wide changes and can run most "
                     "applications"},
                    {"Guests",
                     "Guests have the same access as members of the Users group by default, except for the Guest "
                     "account which is further restricted"},
                    {"Power Users",
                     "Power Users possess most administrative powers with some restrictions.  Thus, Power Users can "
                     "run legacy applications in addition to certified applications"},
                    {"Backup Operators",
                     "Backup Operators can override security restrictions for the sole purpose of backing up or "
                     "restoring files"},
                    {"Replicator", "Supports file replication in a domain"},
                    {"File Admins", "May change every share"},
                    {"Nobody Here", "NULL"},
                    {"None", "Ordinary users"}}));
    const std::string fs = "\\\\FS01";
    // Groups without members, such as Power Users and Nobody Here, appear in tblAllGroups but have
    // no row here. The two group types name accounts differently: a local group gives the bare
    // name as display name and the qualified one, such as FS01\backup, as account name, while a
    // global group gives the bare name in both columns.
    EXPECT_EQ(Query(kMemberRows),
              (Rows{
                  {fs, "Administrators", "Local", "Administrators have complete and unrestricted access to the computer/domain",
                   "Administrator", "FS01\\Administrator"},
                  {fs, "Administrators", "Local", "Administrators have complete and unrestricted access to the computer/domain",
                   "Domain Admins", "CORP\\Domain Admins"},
                  {fs, "Users", "Local",
                   "Users are prevented from making accidental or intentional system-wide changes and can run most "
                   "applications",
                   "Domain Users", "CORP\\Domain Users"},
                  {fs, "Guests", "Local",
                   "Guests have the same access as members of the Users group by default, except for the Guest account "
                   "which is further restricted",
                   "Guest", "FS01\\Guest"},
                  // A group of the domain, a well-known SID, a user of a trusted
                  // domain, a local user; a deleted account and a SID of an
                  // unknown domain have no name.
                  {fs, "File Admins", "Local", "May change every share", "Helpdesk", "CORP\\Helpdesk"},
                  {fs, "File Admins", "Local", "May change every share", "Everyone", "Everyone"},
                  {fs, "File Admins", "Local", "May change every share", "kbrown", "SALES\\kbrown"},
                  {fs, "File Admins", "Local", "May change every share", "backup", "FS01\\backup"},
                  {fs, "File Admins", "Local", "May change every share", "NULL", "Unknown Account"},
                  {fs, "File Admins", "Local", "May change every share", "NULL", "Unknown Account"},
                  // "None" of a computer holds its users.
                  {fs, "None", "Global", "Ordinary users", "Administrator", "Administrator"},
                  {fs, "None", "Global", "Ordinary users", "Guest", "Guest"},
                  {fs, "None", "Global", "Ordinary users", "backup", "backup"},
              }));
    EXPECT_EQ(Errors(), Rows{});  // CORP has a controller
    EXPECT_EQ(Status(), (Rows{{fs, "Groups", "D"}}));
}

// On a controller the global groups are those of CORP. Helpdesk has a member with no account
// behind it, and its SID text ends up in both name columns; the same sort of member in a local
// group is written as "Unknown Account" without a display name. The report type is given in lower
// case here and is accepted.
TEST_F(GroupsReport, AControllersGlobalGroupsAreItsDomainsWithTheirMembers)
{
    Corp().Install();
    UserDetails("DC01", "groups");
    EXPECT_EQ(Query(R"(select "Member of", "Group Type", "Membership Group Description", "Display Name", "Account Name"
                       from tblGroups where "Group Type" = 'Global' order by rowid)"),
              (Rows{{"Domain Admins", "Global", "Designated administrators of the domain", "Administrator", "Administrator"},
                    {"Domain Users", "Global", "All domain users", "Administrator", "Administrator"},
                    {"Domain Users", "Global", "All domain users", "jsmith", "jsmith"},
                    {"Domain Guests", "Global", "All domain guests", "Guest", "Guest"},
                    {"Helpdesk", "Global", "First line support", "jsmith", "jsmith"},
                    {"Helpdesk", "Global", "First line support", "S-1-5-21-100-200-300-1999", "S-1-5-21-100-200-300-1999"}}));
    // Groups without members have no member rows; a group without a comment
    // has no description.
    EXPECT_EQ(Query(R"(select "Group Name", "Description" from tblAllGroups where "Group Name" like 'Sales%')"),
              (Rows{{"Sales 'East'", "NULL"}}));
    EXPECT_EQ(Query(R"(select count(*) from tblGroups where "Member of" in ('Domain Computers', 'Domain Controllers', 'Sales ''East'''))"),
              (Rows{{"0"}}));
}

// The placeholder row alone would read like a group whose member is
// called "None": the failure is reported too, once per group.
TEST_F(GroupsReport, MembersThatCannotBeReadLeaveAPlaceholderRowAndAnErrorRow)
{
    // The local call fails once, so of the local groups the first, Administrators, alone gets a
    // placeholder. The global call has no limit and fails whenever it is made, which here means
    // for the one global group, "None".
    Corp().Computer("PC09", {.major = 6, .minor = 1})
        .FailsWith("NetLocalGroupGetMembers", 5, 1)
        .FailsWith("NetGroupGetUsers", 1722)
        .Install();
    UserDetails("PC09", "Groups");
    const std::string pc = "\\\\PC09";
    const Rows rows = Query(R"(select "Member of", "Group Type", "Membership Group Description", "Display Name",
                               "Account Name" from tblGroups order by rowid)");
    // front() and back() on an empty vector are undefined, so the test stops here if no rows came.
    ASSERT_GE(rows.size(), 2u);
    // The two placeholders differ. The local one keeps the group's description and has no display
    // name; the global one has no description and puts "None" into both name columns. In the last
    // row the first "None" is the group's own name.
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"Administrators", "Local",
                                                      "Administrators have complete and unrestricted access to the "
                                                      "computer/domain",
                                                      "NULL", "None"}));
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"None", "Global", "NULL", "None", "None"}));
    // The error item is the group whose members failed, not the general "Users" that refused rows
    // carry.
    EXPECT_EQ(Errors(), (Rows{{"PC09", "Groups", "5", "Administrators"}, {"PC09", "Groups", "1722", "None"}}));
    EXPECT_EQ(LinesWith("Groups-UserInfo-CollectLocalGroupMembers").size(), 1u);
    EXPECT_EQ(LinesWith("Groups-UserInfo-CollectGlobalGroupMembers").size(), 1u);
}

// Rows the database refuses are reported, in each of the three tables, and
// the report goes on.
TEST_F(GroupsReport, RowsTheDatabaseRefusesAreReported)
{
    Corp().Install();
    // Each trigger turns away rows by one name and lets the rest through, so the checks below can
    // tell a skipped row from a stopped list.
    Execute(R"(create trigger refuse_user before insert on tblUsers when new."User Name" = 'Guest'
               begin select raise(abort, 'refused'); end;
               create trigger refuse_group before insert on tblAllGroups when new."Group Name" = 'Guests'
               begin select raise(abort, 'refused'); end;
               create trigger refuse_member before insert on tblGroups when new."Display Name" = 'backup'
               begin select raise(abort, 'refused'); end)");
    UserDetails("FS01", "Groups");
    EXPECT_EQ(Query(R"(select count(*) from tblUsers where "User Name" = 'Administrator')"), (Rows{{"1"}}));
    // The group row of Guests was refused, yet its member row must be there: storing the members
    // does not depend on the group's own row having been accepted.
    EXPECT_EQ(Query(R"(select count(*) from tblGroups where "Member of" = 'Guests')"), (Rows{{"1"}}));
    // The number 0 picks out the refused rows. "backup" appears twice because the account is a
    // member of two groups, the local File Admins and the global "None", and the trigger refuses
    // it in both.
    EXPECT_EQ(Query("select ErrorItemName, ErrorMessage from tblError where ErrorNumber = 0 order by rowid"),
              (Rows{{"Users", "Couldn't write Guest to tblUsers"},
                    {"Users", "Couldn't write Guests to tblAllGroups"},
                    {"Users", "Couldn't write backup to tblGroups"},
                    {"Users", "Couldn't write backup to tblGroups"}}));
    EXPECT_EQ(Status(), (Rows{{"\\\\FS01", "Groups", "D"}}));
}

// HOMEPC stands in a workgroup, so no controller is found. That leaves an error row with the item
// "Domain controller", one here because the computer has one global group, and the members are
// still read and written.
TEST_F(GroupsReport, WithoutAControllerEveryGlobalGroupHasAnErrorRowAndStillItsMembers)
{
    Corp().Workgroup("HOME").Computer("HOMEPC", {.major = 6, .minor = 1}).LocalAccount("kid", 1001).Install();
    UserDetails("HOMEPC", "Groups", "NODOMAIN");
    EXPECT_EQ(Query(R"(select "Member of", "Account Name" from tblGroups where "Group Type" = 'Global' order by rowid)"),
              (Rows{{"None", "Administrator"}, {"None", "Guest"}, {"None", "kid"}}));
    EXPECT_EQ(Errors(), (Rows{{"HOMEPC", "Groups", "2453", "Domain controller"}}));
    EXPECT_EQ(LinesWith("Groups-UserInfo-GetDomainController").size(), 1u);
}

TEST_F(GroupsReport, ListsInSeveralBatchesAreReadToTheirEnd)
{
    // Every list of the controller comes one record a call.
    Corp([](sim::NetworkBuilder& corp) {
        // Added through the callback so that DC02 becomes a controller of CORP; chained after
        // Corp() it would join SALES and list other accounts and groups.
        corp.Computer("DC02", kController)
            .MoreData("NetUserEnum", 1)
            .MoreData("NetLocalGroupEnum", 1)
            .MoreData("NetGroupEnum", 1)
            .MoreData("NetLocalGroupGetMembers", 1)
            .MoreData("NetGroupGetUsers", 1);
    }).Install();
    UserDetails("DC02", "Groups");
    // Administrator, Guest and jsmith, one to a batch; a list that stopped after its first answer
    // would leave one row.
    EXPECT_EQ(Query("select count(*) from tblUsers"), (Rows{{"3"}}));
    EXPECT_EQ(Query("select count(*) from tblAllGroups"), (Rows{{"15"}}));  // 8 BUILTIN aliases, 7 global groups

    // Administrator and jsmith. This count covers the member lists, which are read by a batch loop
    // separate from that of the groups.
    EXPECT_EQ(Query("select count(*) from tblGroups where \"Member of\" = 'Domain Users'"), (Rows{{"2"}}));
    EXPECT_EQ(Errors(), Rows{});
}

// Compares the complete sequence, so a part of the report that is added, dropped or moved breaks
// this test. The group details part collects nothing but still leaves its pair of lines.
TEST_F(GroupsReport, TheStepsLeaveTheirTraceLines)
{
    Corp().Install();
    UserDetails("FS01", "Groups");
    std::vector<std::string> traces;
    // Lines that start with "C " are left out of the comparison; what remains must be the start
    // and end lines of the four parts.
    for (const std::string& line : LogLines())
        if (line.rfind("C ", 0) != 0) traces.push_back(line);
    EXPECT_EQ(traces, (std::vector<std::string>{
                          "Collecting users list for '\\\\FS01'...", "End User Collection List",
                          "Collecting group details for '\\\\FS01'...", "End group details collection",
                          "Collecting Local group details for '\\\\FS01'...", "End Local Group collection",
                          "Collecting global group details for '\\\\FS01'...", "End Global Group collection"}));
}

// No list gives up on behalf of the others: each asks the computer itself and files error 53 under
// its own item. The status row is written even though nothing was collected.
TEST_F(GroupsReport, AComputerThatCannotBeAskedReportsEachList)
{
    Corp().Computer("GONE", {.reachable = false}).Install();
    UserDetails("GONE", "Groups");
    EXPECT_EQ(Errors(), (Rows{{"GONE", "Groups", "53", "Users"}, {"GONE", "Groups", "53", "LocalGroups"},
                              {"GONE", "Groups", "53", "GlobalGroups"}}));
    EXPECT_EQ(LinesWith("Groups-UserInfo-CollectUsers-1").size(), 1u);
    EXPECT_EQ(LinesWith("Groups-UserInfo-CollectLocalGroups-1").size(), 1u);
    // The space at the end of the searched text matters: the global step is traced without the
    // "-1" that the other two carry, and a line with that suffix would not match.
    EXPECT_EQ(LinesWith("Groups-UserInfo-CollectGlobalGroups ").size(), 1u);
    EXPECT_EQ(Status(), (Rows{{"\\\\GONE", "Groups", "D"}}));
}

// The same locked computer is asked twice, first with reconnecting allowed and then with it turned
// off. UserDetails gets no user or password in either run; the network is set up to accept the
// current logon instead.
TEST_F(GroupsReport, AccessDeniedIsConnectedPastUnlessReconnectingIsOff)
{
    // Called before each run so that the second one meets a newly installed network, not the one
    // the first run has already connected to.
    auto install = [] {
        Corp().Computer("LOCKED", {.major = 6, .minor = 1})
            .DeniesUntilConnected("CORP\\admin", "pw")
            .AcceptsCurrentLogon()
            .Install();
    };
    install();
    UserDetails("LOCKED", "Groups");
    // Administrator and Guest, the accounts LOCKED has without any being added.
    EXPECT_EQ(Query("select count(*) from tblUsers"), (Rows{{"2"}}));
    EXPECT_EQ(Errors(), Rows{});

    install();
    // Clears the rows of the first run, as the check below expects no users at all. The error
    // table needs no clearing, because the line above has just found it empty.
    Execute("delete from tblUsers; delete from tblAllGroups; delete from tblGroups;");
    // A lower-case "n" turns reconnecting off just as the "N" of other tests does.
    PutText(OLESTR("bstrInteractive"), OLESTR("n"));
    UserDetails("LOCKED", "Groups");
    EXPECT_EQ(Query("select count(*) from tblUsers"), (Rows{{"0"}}));
    // The global groups are listed without a reconnect of their own.
    EXPECT_EQ(Errors(), (Rows{{"LOCKED", "Groups", "5", "Users"}, {"LOCKED", "Groups", "5", "LocalGroups"},
                              {"LOCKED", "Groups", "5", "GlobalGroups"}}));
}

// Without its table, the first row of a list throws and ends that list in its handler, and the
// next list still starts. This gives three error rows, all under the item "Users", because the
// local groups' handler files its exception there as well.
TEST_F(GroupsReport, WithoutItsTablesEachListEndsWithItsErrorRow)
{
    Corp().Install();
    Execute("drop table tblUsers; drop table tblAllGroups;");
    UserDetails("FS01", "Groups");
    EXPECT_EQ(Errors(), (Rows{{"FS01", "Groups", "0", "Users"}, {"FS01", "Groups", "0", "Users"},
                              {"FS01", "Groups", "0", "Users"}}));
    EXPECT_EQ(LinesWith("Exception in CollectListOfUsers, Code(HEX) = 80004003").size(), 1u);
    // The local step's handler traces itself as GetLocalGroups, not under the name of the method
    // it sits in.
    EXPECT_EQ(LinesWith("Exception in GetLocalGroups, Code(HEX) = 80004003").size(), 1u);
    EXPECT_EQ(LinesWith("Exception in CollectGlobalGroups, Code(HEX) = 80004003").size(), 1u);
    // tblGroups itself was not dropped. It stays empty because a group's own row is stored before
    // its members are read, so the exception leaves the loop before the first member.
    EXPECT_EQ(Query("select count(*) from tblGroups"), (Rows{{"0"}}));
}

}  // namespace
}  // namespace corvane_test
