// "User Rights Assignment" end to end through COM: for every right of the
// right table the accounts holding it, as the server names them (accounts
// of trusted domains, SIDs that no longer resolve), "None" for a right
// listed without holders, nothing for a right nobody holds, an error row
// for a right the server does not know; the failures of its authority.
#include <gtest/gtest.h>

#include <string>

#include "corvane/collectors/policies/tests/policy_report_fixture.h"

namespace corvane_test {
namespace {

const char* const kRows = R"(select "Host Name", "Privilege", "User Name" from tblPrivileges order by rowid)";

sim::NetworkBuilder Network()
{
    sim::NetworkBuilder builder;
    builder.Domain("CORP", "S-1-5-21-100-200-300")
        .Trusts("SALES")
        .DomainAccount("jsmith", 1105)
        .DomainAccount("svc-backup", 1106)
        .DomainRight("SeInteractiveLogonRight", {"Administrators", "Backup Operators", "CORP\\jsmith"})
        .DomainRight("SeBackupPrivilege", {"svc-backup"})
        .Computer("ADMINWS")
        .Computer("DC01", kController)
        .Computer("PC01", kMemberServer)
        .LocalRight("SeNetworkLogonRight", {"Everyone", "SALES\\kbrown", "S-1-5-21-100-200-300-1997"})
        .LocalRight("SeBatchLogonRight", {})  // listed, held by nobody
        .LocalRight("SeShutdownPrivilege", {"Users"})
        .LocalPolicy(R"({"unknownRights": ["SeCreatePermanentPrivilege"]})")
        .Computer("GONE", {.reachable = false})
        .Computer("LOCKED")
        .DeniesUntilConnected("CORP\\admin", "pw")
        .Computer("FAULTY")
        .LocalRight("SeInteractiveLogonRight", {"Users"})
        .Throws("LsaEnumerateAccountsWithUserRight", 0xC0000005, 2)
        .Domain("SALES", "S-1-5-21-400-500-600")
        .DomainAccount("kbrown", 1201)
        .Computer("SALESDC", kController);
    return builder;
}

class UserRights : public PolicyReport {};

TEST_F(UserRights, EveryHolderOfEveryRightInTheTablesOrder)
{
    Network().Install();
    Policy("DC01", "User Rights Assignment");
    EXPECT_EQ(Query(kRows), (Rows{{"DC01", "Log on locally.", "BUILTIN\\Administrators"},
                                  {"DC01", "Log on locally.", "BUILTIN\\Backup Operators"},
                                  {"DC01", "Log on locally.", "CORP\\jsmith"},
                                  {"DC01", "Back up files and directories.", "CORP\\svc-backup"}}));
    EXPECT_EQ(Errors(), Rows{});  // rights nobody holds are no errors
    EXPECT_EQ(Status(), (Rows{{"DC01", "User Rights Assignment", "D"}}));
}

TEST_F(UserRights, HoldersOfOtherDomainsUnknownAccountsRightsWithoutHoldersAndUnknownRights)
{
    Network().Install();
    Policy("pc01", "user rights assignment");
    EXPECT_EQ(Query(kRows), (Rows{{"pc01", "Access this computer from network.", "Everyone"},
                                  {"pc01", "Access this computer from network.", "SALES\\kbrown"},
                                  {"pc01", "Access this computer from network.", "Unknown Account"},
                                  {"pc01", "Log on as a batch job.", "None"},
                                  {"pc01", "Shut down the system.", "BUILTIN\\Users"}}));
    // The right it does not know is reported and the report goes on.
    EXPECT_EQ(ErrorMessages(), (Rows{{"pc01", "1313", "Privilege:Create permanent shared objects.",
                                      "A specified privilege does not exist."}}));
    EXPECT_EQ(LinesWith("user rights assignment-CPolicyCls-GetAccountsWithRight").size(), 1u);
}

TEST_F(UserRights, AnAuthorityThatCannotBeOpenedOrReadIsReported)
{
    Network().Install();
    Policy("GONE", "User Rights Assignment");
    Policy("LOCKED", "User Rights Assignment");  // the prompt is declined
    Policy("FAULTY", "User Rights Assignment");
    EXPECT_EQ(Errors(), (Rows{{"GONE", "User Rights Assignment", "53", "User Rights Assignment Policy"},
                              {"LOCKED", "User Rights Assignment", "1223", "User Rights Assignment Policy"},
                              {"FAULTY", "User Rights Assignment", "0", "User Rights Assignment Policy"}}));
    EXPECT_EQ(LinesWith("CPolicyCls-GetUserRightAssignmentPolicy").size(), 2u);
    // An exception ends the report: the remaining rights are not read.
    EXPECT_EQ(LinesWith("Exception in UserRightAssignmentPolicy, Code(HEX) = c0000005").size(), 1u);
    EXPECT_EQ(Query(kRows), Rows{});
    EXPECT_EQ(Status().size(), 3u);
}

TEST_F(UserRights, WithoutItsTableTheFirstRightWithHoldersEndsTheReport)
{
    Network().Install();
    Execute("drop table tblPrivileges");
    Policy("PC01", "User Rights Assignment");
    EXPECT_EQ(Errors(), (Rows{{"PC01", "User Rights Assignment", "0", "User Rights Assignment Policy"}}));
    EXPECT_EQ(LinesWith("Exception in UserRightAssignmentPolicy, Code(HEX) = 80004003").size(), 1u);
}

}  // namespace
}  // namespace corvane_test
