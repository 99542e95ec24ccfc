// The "Privileges" report end to end through COM: for every user right of
// the right table, the accounts that hold it on the computer asked
// (tblPrivileges), and the failures of its security authority.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/collectors/users/tests/user_report_fixture.h"

namespace corvane_test {
namespace {

// Ordering by rowid returns the rows as they were written, so the expected lists below also fix
// the order in which rights and holders come out.
const char* const kRows = R"(select "Host Name", "Privilege", "User Name" from tblPrivileges order by rowid)";

// CORP's rights are its controller's; FS01 has rights of its own.
sim::NetworkBuilder Corp()
{
    // Handed back before Install, so a test can chain further computers onto it, as the failure
    // test does with GONE, LOCKED and FLAKY.
    sim::NetworkBuilder builder;
    // The rights are declared in another order than the report writes them, and the last backup
    // holder is a SID whose number, 1997, matches neither domain account (1105 and 1106).
    builder.Domain("CORP", "S-1-5-21-100-200-300")
        .DomainAccount("jsmith", 1105)
        .DomainAccount("svc-backup", 1106)
        .DomainRight("SeBackupPrivilege", {"BUILTIN\\Backup Operators", "svc-backup", "S-1-5-21-100-200-300-1997"})
        .DomainRight("SeInteractiveLogonRight", {"Administrators", "CORP\\jsmith"})
        .DomainRight("SeMachineAccountPrivilege", {"Authenticated Users"})
        .DomainRight("SeUndockPrivilege", {"Administrators"})  // not in the right table
        .Computer("ADMINWS")
        .Computer("DC01", kController)
        .Computer("FS01", kMemberServer)
        .LocalRight("SeNetworkLogonRight", {"Everyone", "CORP\\jsmith"});
    return builder;
}

class PrivilegesReport : public UserReport {};

TEST_F(PrivilegesReport, EveryHolderOfEveryRightInTheTablesOrder)
{
    Corp().Install();
    UserDetails("DC01", "Privileges");
    const std::string dc = "\\\\DC01";
    // SeInteractiveLogonRight was declared second but comes first here: the order is the right
    // table's, not the network's. SeUndockPrivilege has a holder and still gives no row.
    EXPECT_EQ(Query(kRows), (Rows{{dc, "Log on locally.", "BUILTIN\\Administrators"},
                                  {dc, "Log on locally.", "CORP\\jsmith"},
                                  {dc, "Add workstations to domain.", "NT AUTHORITY\\Authenticated Users"},
                                  {dc, "Back up files and directories.", "BUILTIN\\Backup Operators"},
                                  {dc, "Back up files and directories.", "CORP\\svc-backup"},
                                  // a SID that no longer resolves
                                  {dc, "Back up files and directories.", "Unknown Account"}}));
    EXPECT_EQ(Errors(), Rows{});  // rights nobody holds are no errors
    EXPECT_EQ(Status(), (Rows{{dc, "Privileges", "D"}}));

    // Empties the table so that the next query sees FS01's rows alone. The lower-case report type
    // must select the same report.
    Execute("delete from tblPrivileges");
    UserDetails("FS01", "privileges");
    EXPECT_EQ(Query(kRows), (Rows{{"\\\\FS01", "Access this computer from network.", "Everyone"},
                                  {"\\\\FS01", "Access this computer from network.", "CORP\\jsmith"}}));
}

TEST_F(PrivilegesReport, AnAuthorityThatCannotBeOpenedOrReadIsReported)
{
    // Each option applies to the computer named just before it. The 5 and 1 given to FailsWith
    // make one call fail with error 5, which hits the first right read, "Log on locally."
    Corp().Computer("GONE", {.reachable = false})
        .Computer("LOCKED")
        .DeniesUntilConnected("CORP\\admin", "pw")
        .LocalRight("SeShutdownPrivilege", {"Users"})
        .Computer("FLAKY")
        .LocalRight("SeInteractiveLogonRight", {"Users"})
        .LocalRight("SeShutdownPrivilege", {"Users"})
        .FailsWith("LsaEnumerateAccountsWithUserRight", 5, 1)
        .Install();
    UserDetails("GONE", "Privileges");
    UserDetails("LOCKED", "Privileges");  // the prompt is declined
    UserDetails("FLAKY", "Privileges");
    // An authority that cannot be opened is reported once for the whole computer, under "Policy
    // Information". A right that cannot be read is reported under its own display name.
    EXPECT_EQ(Errors(), (Rows{{"GONE", "Privileges", "53", "Policy Information"},
                              {"LOCKED", "Privileges", "1223", "Policy Information"},
                              {"FLAKY", "Privileges", "5", "Privilege:Log on locally."}}));
    // Two lines, for GONE and LOCKED. FLAKY gets past the opening and logs its failure under
    // GetAccountsWithRight instead.
    EXPECT_EQ(LinesWith("Privileges-UserInfo-CollectPrivileges").size(), 2u);
    EXPECT_EQ(LinesWith("Privileges-UserInfo-GetAccountsWithRight-14").size(), 1u);
    // The other rights of FLAKY are still read.
    EXPECT_EQ(Query(kRows), (Rows{{"\\\\FLAKY", "Shut down the system.", "BUILTIN\\Users"}}));
    // "D" is written after a failure too, so success has to be judged from tblError and not from
    // the status row.
    EXPECT_EQ(Status(), (Rows{{"\\\\GONE", "Privileges", "D"}, {"\\\\LOCKED", "Privileges", "D"},
                              {"\\\\FLAKY", "Privileges", "D"}}));
}

TEST_F(PrivilegesReport, WithoutItsTableEachRightWithHoldersEndsWithItsErrorRow)
{
    Corp().Install();
    Execute("drop table tblPrivileges");
    UserDetails("FS01", "Privileges");
    // FS01 has a single right with holders, hence a single error row; rights without holders never
    // get as far as storing a row. The number is 0 because no network call failed.
    EXPECT_EQ(Errors(), (Rows{{"FS01", "Privileges", "0", "Policy Information"}}));
    EXPECT_EQ(LinesWith("Exception in GetAccountsWithRight, Code(HEX) = 80004003").size(), 1u);
}

}  // namespace
}  // namespace corvane_test
