// Corvane's reports against a real Active Directory controller through the
// samba backend, end to end through COM (created by ProgID, called by
// name): the throwaway controller of fixture/samba-dc.sh, whose accounts,
// groups, computers and policies these rows are checked against.  Run by
// `samba-dc.sh run` (ctest: samba_dc.reports), which starts the controller,
// runs this program in the client namespace with the backend chosen, and
// takes everything down again; run otherwise, every test skips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "corvane/collectors/domain/tests/domain_report_fixture.h"
#include "platform/samba/settings.h"
#include "platform/eventlog.h"
#include "platform/handles.h"
#include "platform/netapi.h"
#include "platform/printing.h"
#include "platform/security.h"
#include "platform/sim/backend.h"
#include "platform/sim/network.h"

namespace corvane_test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsSupersetOf;

// An unset variable reads the same as an empty one; a null pointer must not reach the std::string
// constructor.
std::string Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Tells which of the script's two runs this is, by comparing the logon file in use with the
// refused one. The first test keeps two unset variables, which are equal as empty texts, from
// counting as a refused run.
bool UsesRefusedLogon()
{
    return !Setting("CORVANE_SAMBA_LOGON").empty() &&
           Setting("CORVANE_SAMBA_LOGON") == Setting("CORVANE_FIXTURE_REFUSED_LOGON");
}

// The base of the tests here. SetUp decides whether the test belongs to this run, picks the
// backend and fixes the time zone before the report fixture starts; TearDown checks that network
// buffers were given back. The helpers read the report database and the log, which is where a
// report leaves its results and its failures.
class DomainController : public DomainReport {
protected:
    // The suite that runs with the refused logon file.
    virtual bool ForRefusedLogon() const { return false; }

    void SetUp() override
    {
        // Both settings come from the script, so a run without them has no controller to ask.
        // Skipping returns from SetUp at once, before a backend is chosen for the process.
        if (Setting("CORVANE_SAMBA_SERVER").empty() || Setting("CORVANE_FIXTURE_DOMAIN").empty())
            GTEST_SKIP() << "needs the Samba domain controller of platform/samba/fixture/samba-dc.sh: "
                            "run through 'samba-dc.sh run' (ctest -R samba_dc)";
        // Each suite runs with one kind of logon and skips with the other, so the same program can
        // be started once for each.
        if (ForRefusedLogon() != UsesRefusedLogon())
            GTEST_SKIP() << (UsesRefusedLogon() ? "runs with the fixture's own logon"
                                                : "runs with the logon the controller refuses");
        // The choice holds for the whole process. Asking for the same backend again gives the same
        // empty answer, so each test may repeat this.
        ASSERT_EQ(sim::SelectBackend("samba"), "");
        // The event log test works out its expected dates with gmtime_r, so local time must be UTC
        // here. tzset makes the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        DomainReport::SetUp();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp too; the base fixture was never set up
        // then, so it must not be torn down.
        if (IsSkipped()) return;
        DomainReport::TearDown();
        // Counted after the base has torn down: a buffer still held here was not freed by a report
        // or by the test itself, so a report that forgets NetApiBufferFree fails its test.
        EXPECT_EQ(sim::OutstandingResources().netApiBuffers, 0u) << "network buffers left";
    }

    // The names come from the script, but many expected rows spell out CORVTEST and DC1, so
    // renaming the fixture's domain or controller means changing those rows too.
    WString Domain() const { return FromUtf8(Setting("CORVANE_FIXTURE_DOMAIN")); }
    WString Controller() const { return FromUtf8(Setting("CORVANE_FIXTURE_DC")); }
    // Rows in the order they were written. Several tests use the positions: column 2 is the error
    // number, column 3 the item that failed.
    Rows Errors() const { return Query("select Src, ReportName, ErrorNumber, ErrorItemName from tblError order by rowid"); }
    // Looks for `text` inside each log line. When no line has it, the whole log goes to stderr, so
    // that a failed expectation shows what was logged instead.
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : LogLines())
            if (line.find(text) != std::string::npos) return true;
        for (const std::string& line : LogLines()) std::cerr << "log: " << line << "\n";
        return false;
    }
};

// The list must be exact and in the order written: one controller and three members, each typed
// from its account, whether or not a computer answers behind it.
TEST_F(DomainController, TheDomainListAndItsComputersComeFromTheComputerAccounts)
{
    ASSERT_EQ(Call(OLESTR("GetDomainList"), {Db()}), S_OK);
    EXPECT_EQ(Query("select * from tblDomains"), (Rows{{"CORVTEST"}}));

    VARIANT count{};
    ASSERT_EQ(Call(OLESTR("GetComputersInDomain"), {Arg(Domain()), Db(), Unsigned(0)}, &count), S_OK);
    // The count handed back must agree with the number of rows in the table below.
    EXPECT_EQ(count.lVal, 4);
    EXPECT_EQ(Query("select * from tblServers order by rowid"),
              (Rows{{"CORVTEST", "DC1", "DC"},
                    {"CORVTEST", "FS01", "Member"},
                    {"CORVTEST", "WS01", "Member"},
                    {"CORVTEST", "WS02", "Member"}}));
    EXPECT_EQ(Errors(), Rows{});

    // A domain the controller is not part of has no list.
    ASSERT_EQ(Call(OLESTR("GetComputersInDomain"), {Arg(OLESTR("ELSEWHERE")), Db(), Unsigned(0)}, &count), S_OK);
    // A list that fails still returns S_OK, so the zero count and the log are what tell the
    // caller's side about it.
    EXPECT_EQ(count.lVal, 0);
    EXPECT_TRUE(Logged("-DomainInfo-GetComputersInDomain")) << "the failed list in the log";
    // The log writes the status in hexadecimal: 0x17e6 is 6118.
    EXPECT_TRUE(Logged("17e6\tSee NSE")) << "ERROR_NO_BROWSER_SERVERS_FOUND";
}

// Checks accounts the fixture made against the details it gave them, including the disabled carol
// and the empty texts of accounts without a home path or script. A superset is enough, since a
// domain has accounts of its own as well.
TEST_F(DomainController, UsersGeneralListsTheAccountsWithTheirDetails)
{
    ASSERT_EQ(Call(OLESTR("GetUserDetails"), {Arg(Controller()), Arg(OLESTR("General")), Db(), Arg(Domain())}), S_OK);
    EXPECT_THAT(Query(R"(select "Host Name", "User Name", "Full Name", "Description", "Home Path", "Logon Script",
                                "Account Disabled", "Account Locked", "Account Expiry"
                         from tblUserMain order by rowid)"),
                IsSupersetOf({
                    std::vector<std::string>{"\\\\DC1", "alice", "Alice Archer", "Accounts clerk", "\\\\dc1\\home\\alice",
                                             "logon.cmd", "No", "No", "Never expires"},
                    std::vector<std::string>{"\\\\DC1", "bob", "Bob Baker", "Night operator", "", "", "No", "No",
                                             "Never expires"},
                    std::vector<std::string>{"\\\\DC1", "carol", "Carol Cook", "", "", "", "Yes", "No",
                                             "Never expires"},
                }));
    // Accounts that come with the domain, not from the fixture, must be listed too; their details
    // are left open.
    EXPECT_THAT(Query(R"(select "User Name" from tblUserMain)"),
                IsSupersetOf({Rows::value_type{"Administrator"}, Rows::value_type{"Guest"}}));
    // No error row means that every detail asked for was answered, not just that the rows above
    // are there.
    EXPECT_EQ(Errors(), Rows{});
}

// One report fills tblGroups from two sources, told apart by "Group Type": global groups with
// plain member names and local ones with names qualified by their domain.
TEST_F(DomainController, UsersGroupsListsTheDomainGroupsWithTheirMembers)
{
    ASSERT_EQ(Call(OLESTR("GetUserDetails"), {Arg(Controller()), Arg(OLESTR("Groups")), Db(), Arg(Domain())}), S_OK);
    const Rows global = Query(R"(select "Member of", "Group Type", "Membership Group Description", "Account Name"
                                 from tblGroups where "Group Type" = 'Global' order by "Member of", "Account Name")");
    // A group has one row for each member, with the description repeated: Auditors appears twice,
    // for alice and for carol.
    EXPECT_THAT(global, IsSupersetOf({
                            std::vector<std::string>{"Auditors", "Global", "Reads the audit trail", "alice"},
                            std::vector<std::string>{"Auditors", "Global", "Reads the audit trail", "carol"},
                            std::vector<std::string>{"Operators", "Global", "Runs the night jobs", "bob"},
                            std::vector<std::string>{"Domain Admins", "Global",
                                                     "Designated administrators of the domain", "Administrator"},
                        }));
    // The built-in aliases with their members (over SAMR), the domain's
    // accounts and the well-known ones named.
    EXPECT_THAT(Query(R"(select "Member of", "Display Name", "Account Name" from tblGroups where "Group Type" = 'Local')"),
                IsSupersetOf({
                    std::vector<std::string>{"Administrators", "Administrator", "CORVTEST\\Administrator"},
                    std::vector<std::string>{"Administrators", "Domain Admins", "CORVTEST\\Domain Admins"},
                    std::vector<std::string>{"Users", "Domain Users", "CORVTEST\\Domain Users"},
                    std::vector<std::string>{"Users", "Authenticated Users", "NT AUTHORITY\\Authenticated Users"},
                    std::vector<std::string>{"Guests", "Guest", "CORVTEST\\Guest"},
                }));
    // Lines that start with "C " are left out, and what remains is the report's trace.
    std::vector<std::string> traces;
    for (const std::string& line : LogLines())
        if (line.rfind("C ", 0) != 0) traces.push_back(line);
    // Compared exactly, so a missing, extra or reordered step fails: users, group details, local
    // groups and global groups, each with a start and an end line.
    EXPECT_EQ(traces, (std::vector<std::string>{
                          "Collecting users list for '\\\\DC1'...", "End User Collection List",
                          "Collecting group details for '\\\\DC1'...", "End group details collection",
                          "Collecting Local group details for '\\\\DC1'...", "End Local Group collection",
                          "Collecting global group details for '\\\\DC1'...", "End Global Group collection"}));
    EXPECT_EQ(Errors(), Rows{});
}

// Each report fills a table of its own, so both can run before the tables are read. The numbers
// are the fixture's settings and change with them.
TEST_F(DomainController, PasswordAndLockoutPoliciesAreTheDomainsSettings)
{
    for (LPCOLESTR report : {OLESTR("Password"), OLESTR("Account Lockout")})
        ASSERT_EQ(Call(OLESTR("GetPolicyDetails"), {Arg(Controller()), Arg(report), Db()}), S_OK);
    // These reports give the host without the leading backslashes that the user reports put before
    // it.
    EXPECT_EQ(Query(R"sql(select "Host Name", "Enforce password history (passwords remembered)",
                                 "Maximum password age (days)", "Minimum password age (days)",
                                 "Minimum password length (characters)" from tblPasswordPolicy)sql"),
              (Rows{{"DC1", "6", "60", "2", "9"}}));
    // The duration (45) and the reset time (20) differ, as do the four password numbers above, so
    // swapped fields show up.
    EXPECT_EQ(Query(R"sql(select "Host Name", "Account lockout duration (minutes)",
                                 "Account lockout threshold (invalid logon attempts)",
                                 "Reset Account Lockout Counter After (minutes)" from tblLockoutPolicy)sql"),
              (Rows{{"DC1", "45", "5", "20"}}));
    EXPECT_EQ(Errors(), Rows{});
}

// The summary writes a "label : value" text per row. Roles come for all four computers, while the
// system details exist just for those that answer.
TEST_F(DomainController, TheDomainSummaryHasTheRolesOfEveryComputer)
{
    ASSERT_EQ(Call(OLESTR("GetDomainDetails"), {Arg(Domain()), Arg(OLESTR("")), Arg(OLESTR("")),
                                                Arg(OLESTR("Summary")), Db(), Arg(LONG{0}), Arg(OLESTR(""))}),
              S_OK);
    EXPECT_THAT(Query(R"(select "Host Name", Attribute from tblDomainSummary)"),
                IsSupersetOf({
                    std::vector<std::string>{"DC1", "Server Type : Primary domain controller"},
                    std::vector<std::string>{"FS01", "Server Type : Domain member"},
                    std::vector<std::string>{"WS01", "Server Type : Domain member"},
                    std::vector<std::string>{"WS02", "Server Type : Domain member"},
                }));
    // The controller's and the member's system rows come from their
    // registries (over winreg); the workstation accounts have no computer
    // behind them.
    EXPECT_THAT(Query(R"(select "Host Name", Attribute from tblDomainSummary)"),
                IsSupersetOf({std::vector<std::string>{"DC1", "Windows Directory : c:\\Windows"},
                              std::vector<std::string>{"FS01", "Windows Directory : c:\\Windows"},
                              std::vector<std::string>{"DC1", "OS : Windows Server 2008 R2 6.1.  Build "}}));
    // Two kinds of failure. 53 is a path not found, for a workstation that does not answer; 2 is a
    // file not found, for a value that the answering controller does not have. Other items fail in
    // the same way, hence a superset.
    EXPECT_THAT(Errors(), IsSupersetOf({std::vector<std::string>{"CORVTEST\\WS01", "Summary", "53", "OS Service Pack"},
                                        std::vector<std::string>{"CORVTEST\\DC1", "Summary", "2", "Boot Device"}}));
    // The report reaches its end although single computers and values failed on the way.
    EXPECT_TRUE(Logged("Completed Domain Summary Information for 'CORVTEST'."));
}

// The calls return S_OK even though the computer cannot be reached; the failure shows as one row
// with status 53 for each report.
TEST_F(DomainController, AComputerThatDoesNotAnswerLeavesTheErrorRowsOfAPathNotFound)
{
    for (LPCOLESTR report : {OLESTR("Password"), OLESTR("Account Lockout")})
        ASSERT_EQ(Call(OLESTR("GetPolicyDetails"), {Arg(OLESTR("NOSUCH")), Arg(report), Db()}), S_OK);
    EXPECT_EQ(Errors(), (Rows{{"NOSUCH", "Password", "53", "Password Policy"},
                              {"NOSUCH", "Account Lockout", "53", "Account Lockout Policy"}}));
    // A failed report must not leave an empty or half-filled row behind.
    EXPECT_EQ(Query("select * from tblPasswordPolicy"), Rows{});
}

// Three reports on one key: its subkeys go to tblRegistryEnum, its values to tblRegistry and its
// access list to tblRegistrySecurity.
TEST_F(DomainController, TheRegistryOfTheControllerItsSubkeysValuesAndPermissions)
{
    const WString key = OLESTR("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    ASSERT_EQ(Call(OLESTR("EnumRegistryKey"), {Arg(Controller()), Arg(key), Db(), Arg(OLESTR(""))}), S_OK);
    // The key has subkeys beyond these two, so the check asks for a subset that is known to exist.
    EXPECT_THAT(Query(R"(select "Sub Key", "Key Type" from tblRegistryEnum)"),
                IsSupersetOf({std::vector<std::string>{"Winlogon", "branch"}, std::vector<std::string>{"Perflib", "branch"}}));
    for (LPCOLESTR report : {OLESTR("Value"), OLESTR("Permissions")})
        ASSERT_EQ(Call(OLESTR("GetRegistryInfo"), {Arg(Domain()), Arg(Controller()), Arg(key), Db(), Arg(report)}), S_OK);
    // The same directory and version appear in the controller's rows of the domain summary.
    EXPECT_THAT(Query(R"(select "Value Name", "Value Data" from tblRegistry)"),
                IsSupersetOf({std::vector<std::string>{"SystemRoot", "c:\\Windows"},
                              std::vector<std::string>{"CurrentVersion", "6.1"}}));
    // The report splits an access mask into single rights, so one account can have several rows;
    // these pick one right for each account.
    EXPECT_THAT(Query(R"(select "User Name", Permission, State from tblRegistrySecurity)"),
                IsSupersetOf({std::vector<std::string>{"Everyone", "Query Value", "A"},
                              std::vector<std::string>{"BUILTIN\\Administrators", "Set Value", "A"},
                              std::vector<std::string>{"NT AUTHORITY\\SYSTEM", "Query Value", "A"}}));
    EXPECT_EQ(Errors(), Rows{});
}

// Names and state are what enumerating services gives; startup and account need each service's
// configuration. A full row therefore proves that both steps worked for the same service.
TEST_F(DomainController, TheServicesOfTheControllerWithTheirConfiguration)
{
    ASSERT_EQ(Call(OLESTR("GetServiceDetails"), {Arg(Controller()), Arg(OLESTR("ALL")), Db()}), S_OK);
    // One running and one disabled service are among the rows, so a state or startup fixed at one
    // value would not pass.
    EXPECT_THAT(Query(R"(select "Service Name", "Display Name", "Current State", Startup, Account from tblServices)"),
                IsSupersetOf({
                    std::vector<std::string>{"NETLOGON", "Net Logon", "Running", "Manual", "LocalSystem"},
                    std::vector<std::string>{"RemoteRegistry", "Remote Registry Service", "Running", "Manual",
                                             "LocalSystem"},
                    std::vector<std::string>{"WINS", "Windows Internet Name Service (WINS)", "Stopped", "Disabled",
                                             "LocalSystem"},
                }));
    EXPECT_EQ(Errors(), Rows{});
}

// The comparison is exact, so it also shows that IPC$, which the controller has too, is kept out
// of a list of disk shares.
TEST_F(DomainController, TheDiskSharesOfTheControllerAreListed)
{
    ASSERT_EQ(Call(OLESTR("EnumerateObjectsEx"), {Arg(Controller()), Arg(OLESTR("Enumeration-Shares")), Db(),
                                                  Arg(OLESTR("")), Arg(OLESTR(""))}),
              S_OK);
    // Here the path is the network path made of server and share name, not the directory on the
    // server.
    EXPECT_EQ(Query(R"(select ServerName, "Share Name", "Share Path" from tblShares order by "Share Name")"),
              (Rows{{"\\\\DC1", "Data", "\\\\DC1\\Data"},
                    {"\\\\DC1", "netlogon", "\\\\DC1\\netlogon"},
                    {"\\\\DC1", "sysvol", "\\\\DC1\\sysvol"}}));
    EXPECT_EQ(Errors(), Rows{});
}

// One report over the whole domain fills three tables: disk shares, their access lists and the
// other resources. It asks every computer account, so the two that answer give rows and the two
// workstations give errors.
TEST_F(DomainController, TheShareSummaryHasTheSharesAccessListsNamedByTheirServers)
{
    ASSERT_EQ(Call(OLESTR("GetDomainDetails"), {Arg(Domain()), Arg(OLESTR("")), Arg(OLESTR("")), Arg(OLESTR("Shares")),
                                                Db(), Arg(LONG{0}), Arg(OLESTR(""))}),
              S_OK);
    EXPECT_EQ(Query(R"(select "Host Name", "Share Name", Comment, "Maximum Uses" from tblDisk
                       order by "Host Name", "Share Name")"),
              (Rows{{"DC1", "Data", "Department data", "Unlimited"},
                    {"DC1", "netlogon", "", "Unlimited"},
                    {"DC1", "sysvol", "", "Unlimited"},
                    {"FS01", "Projects", "Project files", "Unlimited"}}));
    // The fixture's list for Data (sharesec), every account named by the
    // controller; CHANGE is Samba's 0x1301ff, not Windows' Change.
    EXPECT_EQ(Query(R"(select "User Name", Security from tblDiskSecurity where SecShareName = 'Data' order by "User Name")"),
              (Rows{{"BUILTIN\\Administrators", "Allow - Full Control"},
                    {"CORVTEST\\Auditors", "Allow - Special Access (RWXD)"},
                    {"Everyone", "Allow - Read"}}));
    // The member's list, named by the member (its winbind spells the
    // domain's group in lower case).
    EXPECT_EQ(Query(R"(select lower("User Name"), Security from tblDiskSecurity where SecShareName = 'Projects'
                       order by "User Name")"),
              (Rows{{"corvtest\\operators", "Allow - Full Control"}, {"everyone", "Allow - Read"}}));
    // IPC$ is not a disk share, so it is listed here and is absent from tblDisk above.
    EXPECT_EQ(Query(R"(select "Host Name", "Resource Name" from tblOther order by "Host Name")"),
              (Rows{{"DC1", "IPC$"}, {"FS01", "IPC$"}}));
    // The workstations are computer accounts only: nothing answers for them.
    EXPECT_EQ(Errors(), (Rows{{"CORVTEST\\WS01", "Shares", "53", "Shares"}, {"CORVTEST\\WS02", "Shares", "53", "Shares"}}));
    // One status row for the whole report, even though two of the four computers failed.
    EXPECT_EQ(Query("select ReportStatus from tblStatus"), Rows{{"D"}});
}

// The member file server: its folders and their access lists, and its own
// groups, whose members from the domain its own authority names.
TEST_F(DomainController, TheMemberFileServerAnswersForItsFoldersAndItsGroups)
{
    // The expected rows and paths below spell out FS01, so another name in the setting stops the
    // test here with a clear message.
    const WString server = FromUtf8(Setting("CORVANE_FIXTURE_FILE_SERVER"));
    ASSERT_EQ(server, OLESTR("FS01"));
    // The third argument joins the share's name and its network path with '|'.
    ASSERT_EQ(Call(OLESTR("GetFolderDetails"), {Arg(server), Arg(OLESTR("Folders")),
                                                Arg(OLESTR("Projects|\\\\FS01\\Projects")), Arg(OLESTR("Permissions")),
                                                Arg(LONG{1}), Arg(LONG{1}), Arg(LONG{0}), Arg(LONG{0}), Db()}),
              S_OK);
    // A subfolder is listed with the path of the folder that holds it, while the share's root is
    // listed with its own path; so both rows show the same path.
    EXPECT_EQ(Query(R"(select "Sub-Folders", "Folder Path" from tblFolders order by rowid)"),
              (Rows{{"Projects", "\\\\FS01\\Projects"}, {"Apollo", "\\\\FS01\\Projects"}}));
    // Compared in lower case, because the member's winbind does not keep the case of the domain's
    // group names.
    EXPECT_THAT(Query(R"(select SecFolderName, lower("User Name"), Security, "Apply To" from tblFolderSecurity)"),
                Contains(std::vector<std::string>{"Apollo", "corvtest\\operators", "Allow - Special Access (R-W-X-D-L-M)",
                                                  "This folder, subfolders and files"}));
    // Checked before the next report runs, so that an error row is put down to the right one.
    EXPECT_EQ(Errors(), Rows{});

    // The groups are the member's own, yet their members are accounts of the domain, so naming
    // them takes the member's trust in it.
    ASSERT_EQ(Call(OLESTR("GetUserDetails"), {Arg(server), Arg(OLESTR("Groups")), Db(), Arg(Domain())}), S_OK);
    EXPECT_THAT(Query(R"(select "Member of", "Account Name" from tblGroups where "Group Type" = 'Local')"),
                IsSupersetOf({std::vector<std::string>{"Administrators", "CORVTEST\\Domain Admins"},
                              std::vector<std::string>{"Users", "CORVTEST\\Domain Users"}}));
    EXPECT_EQ(Errors(), Rows{});
}

// The report asks for shares by name, and one that the server does not have must be passed over
// without an error row. The direct calls below then show the status it sees and the shape of the
// data at level 502.
TEST_F(DomainController, EachShareReadOnItsOwnAndAShareTheServerLacksPassedOver)
{
    // The controller's registry names no share: IPC$ and ADMIN$ are asked,
    // and Samba has no ADMIN$.
    ASSERT_EQ(Call(OLESTR("GetResourceDetails"), {Arg(Controller()), Arg(OLESTR("")), Arg(OLESTR("")),
                                                  Arg(OLESTR("Shares")), Db()}),
              S_OK);
    EXPECT_EQ(Query(R"(select "Host Name", "Resource Name" from tblOther)"), (Rows{{"\\\\DC1", "IPC$"}}));
    EXPECT_EQ(Errors(), Rows{});

    // Without a place for the result the call is refused, although the server and the share both
    // exist.
    NET_API_STATUS status = NetShareGetInfo(const_cast<LPWSTR>(OLESTR("DC1")), const_cast<LPWSTR>(OLESTR("Data")), 502,
                                            nullptr);
    EXPECT_EQ(status, ERROR_INVALID_PARAMETER);
    // The wrapper gives the buffer back when it goes out of scope; TearDown counts those still
    // outstanding.
    platform::NetBuffer<SHARE_INFO_502> share;
    ASSERT_EQ(NetShareGetInfo(const_cast<LPWSTR>(OLESTR("DC1")), const_cast<LPWSTR>(OLESTR("Data")), 502, share.put()),
              NERR_Success);
    EXPECT_EQ(ToUtf8(share->shi502_remark), "Department data");
    // Fatal, because the calls below read through this pointer.
    ASSERT_NE(share->shi502_security_descriptor, nullptr);
    // The descriptor must pass the platform's own check, not just be present: callers go on to
    // read it with the ordinary security calls.
    EXPECT_TRUE(IsValidSecurityDescriptor(share->shi502_security_descriptor));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(share->shi502_security_descriptor, &present, &dacl, &defaulted));
    // A descriptor without a list, or with a null one, would otherwise be followed into the count
    // below.
    ASSERT_TRUE(present && dacl);
    // The same three entries that the share summary names for Data: Administrators, Auditors and
    // Everyone.
    EXPECT_EQ(dacl->AceCount, 3);
    // A holder of its own, since the failing call is given an address to write to as well.
    platform::NetBuffer<SHARE_INFO_502> missing;
    EXPECT_EQ(NetShareGetInfo(const_cast<LPWSTR>(OLESTR("DC1")), const_cast<LPWSTR>(OLESTR("ADMIN$")), 502,
                              missing.put()),
              NERR_NetNameNotFound);
}

// The session listed is one that this program's own calls opened, so no other client is needed for
// a row.
TEST_F(DomainController, TheCurrentSessionsHoldThisClientsOwn)
{
    ASSERT_EQ(Call(OLESTR("GetResourceDetails"), {Arg(Controller()), Arg(OLESTR("")), Arg(OLESTR("")),
                                                  Arg(OLESTR("Current Sessions")), Db()}),
              S_OK);
    // Samba names the user with its domain, as Windows does not.
    EXPECT_THAT(Query(R"(select "Host Name", User from tblCurrent)"),
                Contains(std::vector<std::string>{"\\\\DC1", "CORVTEST\\Administrator"}));
    EXPECT_EQ(Errors(), Rows{});
}

// Keeps a file open from a second process while the report runs. The order matters: open, wait
// until the server lists it, run the report, let the client go, and only then check.
TEST_F(DomainController, TheOpenFilesHoldAFileThisClientKeepsOpen)
{
    // smbclient keeps the file open until it reads "quit".
    std::string share = "//" + Setting("CORVANE_FIXTURE_DC") + "/Data";
    // The logon is passed as a file, which keeps the password off the command line. The client's
    // output is thrown away, so a failed open shows up only as the wait below running out.
    const std::string command = "smbclient " + share + " -A '" + Setting("CORVANE_FIXTURE_LOGON") + "' >/dev/null 2>&1";
    // Opened for writing, so what is written here reaches smbclient as if typed at its prompt.
    FILE* client = popen(command.c_str(), "w");
    ASSERT_NE(client, nullptr);
    std::fputs("open Public\\readme.txt\n", client);
    // Without the flush the command would stay in this program's buffer and the file would never
    // be opened.
    std::fflush(client);
    // The open happens in smbclient's own time: wait (within limits) until the server lists it.
    DWORD read = 0;
    // At most 150 tries with 100 ms between them, about 15 seconds and the time of the calls. The
    // loop ends as soon as one open file is listed.
    for (int tries = 0; tries < 150 && read == 0; ++tries) {
        platform::NetBuffer<FILE_INFO_3> files;
        DWORD total = 0;
        DWORD_PTR resume = 0;
        // A failed call counts as "nothing yet", whatever it left in `read`, so the loop tries
        // again.
        if (NetFileEnum(const_cast<LPWSTR>(OLESTR("DC1")), nullptr, nullptr, 3, files.put(), MAX_PREFERRED_LENGTH, &read,
                        &total, &resume) != NERR_Success)
            read = 0;
        if (read == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The file is still open here, because "quit" has not been sent. The result is checked after
    // the client has gone.
    ASSERT_EQ(Call(OLESTR("GetResourceDetails"), {Arg(Controller()), Arg(OLESTR("")), Arg(OLESTR("")),
                                                  Arg(OLESTR("Open Files")), Db()}),
              S_OK);
    // pclose waits for the child, which ends only once it has read "quit".
    std::fputs("quit\n", client);
    pclose(client);
    // Placed after pclose on purpose: a fatal failure returns from the test, and before it would
    // leave smbclient running with the file open.
    ASSERT_GT(read, 0u) << "smbclient's open never showed";
    // The server's own path; Samba names the account as its Unix user.
    EXPECT_THAT(Query(R"(select "Host Name", "Open File", "Read", "Write" from tblOpenFiles)"),
                Contains(std::vector<std::string>{"\\\\DC1", Setting("CORVANE_FIXTURE_SHARE_PATH") + "\\Public\\readme.txt",
                                                  "Yes", "Yes"}));
    EXPECT_EQ(Errors(), Rows{});
}

// First the report, then the same call made directly, to pin down the two-step buffer protocol
// that callers depend on.
TEST_F(DomainController, ThePrintersOfTheControllerWithWindowsBufferProtocol)
{
    ASSERT_EQ(Call(OLESTR("GetResourceDetails"), {Arg(Controller()), Arg(OLESTR("")), Arg(OLESTR("")),
                                                  Arg(OLESTR("Printers")), Db()}),
              S_OK);
    // The printer's name carries the server, while its share name stands alone. The empty driver
    // name is expected and is not an error.
    EXPECT_EQ(Query(R"(select "Host Name", "Printer Name", "Port Name", "Share Name", "Driver Name" from tblPrinter)"),
              (Rows{{"\\\\DC1", "\\\\DC1\\Lobby", "Samba Printer Port", "Lobby", ""}}));
    EXPECT_EQ(Errors(), Rows{});

    // A variable and not a literal, because the call takes a pointer to writable text.
    WString server = OLESTR("\\\\DC1");
    DWORD needed = 0, count = 0;
    // The sizing call: no buffer and size 0 must fail and put the size to allocate into `needed`.
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_NAME, server.data(), 2, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The size covers the texts and the descriptor that the structure points to, so it must exceed
    // the bare structure.
    ASSERT_GT(needed, sizeof(PRINTER_INFO_2W));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_NAME, server.data(), 2, buffer.data(), needed, &needed, &count));
    ASSERT_EQ(count, 1u);
    // The pointers inside the structure lead into the same buffer, so `buffer` must stay alive and
    // unchanged while `printer` is read.
    const auto* printer = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    EXPECT_EQ(ToUtf8(printer->pComment), "Front desk printer");
    EXPECT_TRUE(printer->Attributes & PRINTER_ATTRIBUTE_SHARED);
    ASSERT_NE(printer->pSecurityDescriptor, nullptr);
    EXPECT_TRUE(IsValidSecurityDescriptor(printer->pSecurityDescriptor));

    // Printing reports an unknown server as an invalid name (123), not as the path not found (53)
    // that the network calls give.
    WString nowhere = OLESTR("\\\\NOSUCH");
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_NAME, nowhere.data(), 2, buffer.data(), needed, &needed, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

// The report lists accounts with their domain and kind; the direct lookups below cover the sizing
// step, a hit and a miss.
TEST_F(DomainController, TheAccountsOfTheControllerAreResolvedByTheirNames)
{
    ASSERT_EQ(Call(OLESTR("EnumerateObjectsEx"), {Arg(Controller()), Arg(OLESTR("Enumeration-UserGroups")), Db(),
                                                  Arg(OLESTR("")), Arg(OLESTR(""))}),
              S_OK);
    // Builds an expected row with the host as this report writes it, with leading backslashes.
    const auto row = [](const char* name, const char* type) { return std::vector<std::string>{"\\\\DC1", name, type}; };
    // The kind depends on where a group lives: a built-in alias is a "Local Group", a group of the
    // domain a "Global Group".
    EXPECT_THAT(Query(R"(select ServerName, "Account Name", "Account Type" from tblAllAccounts)"),
                IsSupersetOf({row("CORVTEST\\alice", "User"), row("CORVTEST\\bob", "User"),
                              row("CORVTEST\\Administrator", "User"), row("BUILTIN\\Administrators", "Local Group"),
                              row("CORVTEST\\Auditors", "Global Group"), row("CORVTEST\\Operators", "Global Group")}));
    EXPECT_EQ(Errors(), Rows{});

    // The lookup itself, as Windows answers it.
    DWORD sidSize = 0, domainSize = 0;
    SID_NAME_USE use = SidTypeUnknown;
    // With no buffers and zero sizes the lookup must fail and hand back both sizes needed, the
    // SID's in bytes and the domain's in characters.
    EXPECT_FALSE(LookupAccountNameW(OLESTR("DC1"), OLESTR("alice"), nullptr, &sidSize, nullptr, &domainSize, &use));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(domainSize, 9u);  // "CORVTEST" and its terminator
    std::vector<BYTE> sid(sidSize);
    std::vector<WCHAR> domain(domainSize);
    // The sizes go in as capacities and are written again by the call.
    ASSERT_TRUE(LookupAccountNameW(OLESTR("DC1"), OLESTR("alice"), sid.data(), &sidSize, domain.data(), &domainSize, &use));
    EXPECT_EQ(ToUtf8(domain.data()), "CORVTEST");
    EXPECT_EQ(use, SidTypeUser);
    EXPECT_TRUE(IsValidSid(sid.data()));
    // Set back to the full capacities, since the lookup above may have written smaller ones.
    // Otherwise the next call could fail for lack of room and not for the unknown name.
    sidSize = static_cast<DWORD>(sid.size());
    domainSize = static_cast<DWORD>(domain.size());
    EXPECT_FALSE(
        LookupAccountNameW(OLESTR("DC1"), OLESTR("nobody-here"), sid.data(), &sidSize, domain.data(), &domainSize, &use));
    // A name that no account has gives ERROR_NONE_MAPPED (1332), which a caller can tell from a
    // computer that does not answer.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NONE_MAPPED));
}

// Runs the folder report and the file report over the same share. They fill different tables, so
// both can be checked after both have run.
TEST_F(DomainController, TheFoldersAndFilesOfAShareWithTheirOwnersAndAccessLists)
{
    const WString share = OLESTR("Data|\\\\DC1\\Data");
    ASSERT_EQ(Call(OLESTR("GetFolderDetails"), {Arg(Controller()), Arg(OLESTR("Folders")), Arg(share),
                                                Arg(OLESTR("Permissions")), Arg(LONG{1}), Arg(LONG{1}), Arg(LONG{0}),
                                                Arg(LONG{0}), Db()}),
              S_OK);
    ASSERT_EQ(Call(OLESTR("GetFileDetails"),
                   {Arg(Controller()), Arg(OLESTR("Files")), Arg(share), Arg(LONG{1}), Arg(LONG{0}), Arg(LONG{1}), Db()}),
              S_OK);
    // The path column names the parent: 2026 lies in Reports, so its path ends there, while Data,
    // the root, has its own path. The owners differ between the root and the folders below it, so
    // an owner copied from the parent would be noticed.
    EXPECT_EQ(Query(R"(select "Sub-Folders", "Folder Path", Owner from tblFolders order by "Folder Path", "Sub-Folders")"),
              (Rows{{"Data", "\\\\DC1\\Data", "CORVTEST\\Administrator"},
                    {"Public", "\\\\DC1\\Data", "BUILTIN\\Administrators"},
                    {"Reports", "\\\\DC1\\Data", "BUILTIN\\Administrators"},
                    {"2026", "\\\\DC1\\Data\\Reports", "BUILTIN\\Administrators"}}));
    // The table holds entries of folders and of a file. A file has nothing below it to pass an
    // entry on to, so "Apply To" holds the text NULL for q1.txt.
    EXPECT_THAT(Query(R"(select "SecFolder/FileName", "User Name", Security, Inherited, "Apply To" from tblFileSecurity)"),
                IsSupersetOf({
                    std::vector<std::string>{"Data", "CORVTEST\\Auditors", "Allow - Special Access (R-W-X-D-L-M)", "No",
                                             "This folder, subfolders and files"},
                    std::vector<std::string>{"Reports", "CORVTEST\\Auditors", "Allow - Special Access (R-W-X-D-L-M)",
                                             "No", "This folder, subfolders and files"},
                    std::vector<std::string>{"Public", "CORVTEST\\Operators", "Allow - Special Access (R-X-L)", "No",
                                             "This folder only"},
                    std::vector<std::string>{"q1.txt", "CORVTEST\\bob", "Allow - Special Access (R-X-L)", "No", "NULL"},
                    std::vector<std::string>{"Data", "Everyone", "Allow - Special Access (R-X-L)", "No",
                                             "This folder only"},
                }));
    // Files from two different branches show that the walk goes down into each, two levels deep
    // for q1.txt.
    EXPECT_THAT(Query(R"(select "Folder/File Name", "Folder/File Type", "Folder/File Path" from tblFiles)"),
                IsSupersetOf({
                    std::vector<std::string>{"q1.txt", "File", "\\\\DC1\\Data\\Reports\\2026"},
                    std::vector<std::string>{"readme.txt", "File", "\\\\DC1\\Data\\Public"},
                }));
    // Covers both reports: a folder or file that could not be read would have left a row here.
    EXPECT_EQ(Errors(), Rows{});
}

// The nine rows are compared exactly and in the order written, so a missing category is noticed as
// well as a wrong value.
TEST_F(DomainController, TheAuditPolicyIsTheControllersAuthoritysWhichAuditsNothing)
{
    ASSERT_EQ(Call(OLESTR("GetPolicyDetails"), {Arg(Controller()), Arg(OLESTR("Audit")), Db()}), S_OK);
    // Samba's authority keeps no audit policy: auditing off, nine categories.
    EXPECT_EQ(Query(R"(select "Host Name", "Policy Name", "Log Success", "Log Failure" from tblAuditPolicy order by rowid)"),
              (Rows{{"DC1", "Audit account logon events", "No", "No"},
                    {"DC1", "Audit account management", "No", "No"},
                    {"DC1", "Audit directory service access", "No", "No"},
                    {"DC1", "Audit logon events", "No", "No"},
                    {"DC1", "Audit object access", "No", "No"},
                    {"DC1", "Audit policy change", "No", "No"},
                    {"DC1", "Audit privilege use", "No", "No"},
                    {"DC1", "Audit process tracking", "No", "No"},
                    {"DC1", "Audit system events", "No", "No"}}));
    // Auditing that is switched off is an answer, not a failure.
    EXPECT_EQ(Errors(), Rows{});
    EXPECT_EQ(Query("select Src, ReportName, ReportStatus from tblStatus"), (Rows{{"DC1", "Audit", "D"}}));
}

// The holders of the user rights, named by the controller's authority: the
// built-in aliases provisioning gives rights to, and the group the fixture
// granted two.  Rights Samba's authority does not know leave error rows.
// `host` is the report's name of the controller.
void ExpectTheControllersRightHolders(const Rows& rows, const std::string& host)
{
    // Takes `host` by reference, so the same expectations serve both reports that call this
    // function, though they write the controller's name differently.
    const auto row = [&](const char* right, const char* holder) { return std::vector<std::string>{host, right, holder}; };
    // A right has one row for each holder: backing up files appears three times here. More holders
    // may exist, so this asks for a superset.
    EXPECT_THAT(rows, IsSupersetOf({
                          row("Back up files and directories.", "CORVTEST\\Operators"),
                          row("Back up files and directories.", "BUILTIN\\Backup Operators"),
                          row("Back up files and directories.", "BUILTIN\\Administrators"),
                          row("Log on locally.", "CORVTEST\\Operators"),
                          row("Log on locally.", "BUILTIN\\Account Operators"),
                          row("Load and unload device drivers.", "BUILTIN\\Print Operators"),
                          row("Bypass traverse checking.", "BUILTIN\\Pre-Windows 2000 Compatible Access"),
                      }));
    // Every holder is named: no SID stands in for an account.
    for (const auto& holder : rows) EXPECT_EQ(holder[2].rfind("S-1-", 0), std::string::npos) << holder[1];
    // Only the fixture's grant gives Operators rights.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const auto& holder) { return holder[2] == "CORVTEST\\Operators"; }),
              2);
}

// Each known right gives its holders, and each right that the authority does not know gives an
// error row; the report goes on after such a right.
TEST_F(DomainController, UserRightsAreTheControllersHoldersNamedByItsAuthority)
{
    ASSERT_EQ(Call(OLESTR("GetPolicyDetails"), {Arg(Controller()), Arg(OLESTR("User Rights Assignment")), Db()}), S_OK);
    // This report writes the plain name, where the users' report below writes it with backslashes.
    ExpectTheControllersRightHolders(
        Query(R"(select "Host Name", Privilege, "User Name" from tblPrivileges order by rowid)"), "DC1");
    // Read once, because both checks below look at the same rows.
    const Rows errors = Errors();
    EXPECT_THAT(errors, IsSupersetOf({std::vector<std::string>{"DC1", "User Rights Assignment", "1313",
                                                               "Privilege:Log on as a service."},
                                      std::vector<std::string>{"DC1", "User Rights Assignment", "1313",
                                                               "Privilege:Log on as a batch job."}}));
    for (const auto& row : errors) EXPECT_EQ(row[2], "1313") << row[3];  // ERROR_NO_SUCH_PRIVILEGE, nothing else
    // The log has the item together with the text of the status, where the table has just the
    // number.
    EXPECT_TRUE(Logged("Privilege:Log on as a service. : A specified privilege does not exist."));
}

// The same holders through another entry point and with another spelling of the host. The shared
// function keeps both reports to the same expectations.
TEST_F(DomainController, TheUsersPrivilegesReportHasTheSameHolders)
{
    ASSERT_EQ(Call(OLESTR("GetUserDetails"), {Arg(Controller()), Arg(OLESTR("Privileges")), Db(), Arg(Domain())}), S_OK);
    ExpectTheControllersRightHolders(
        Query(R"(select "Host Name", Privilege, "User Name" from tblPrivileges order by rowid)"), "\\\\DC1");
    // Rights unknown to the authority are the single accepted kind of error here as well.
    for (const auto& row : Errors()) EXPECT_EQ(row[2], "1313") << row[3];
}

// An empty table alone could also mean that the report failed, so the status row and the absence
// of errors are checked with it.
TEST_F(DomainController, TheTrustReportOfADomainWithoutTrustsIsCompleteAndEmpty)
{
    ASSERT_EQ(Call(OLESTR("GetDomainDetails"), {Arg(Domain()), Arg(OLESTR("")), Arg(OLESTR("")), Arg(OLESTR("Trust")),
                                                Db(), Arg(LONG{0}), Arg(OLESTR(""))}),
              S_OK);
    // Both passes asked the controller: its authority's trusted domains and
    // its interdomain trust accounts (over SAMR); it has neither.
    EXPECT_EQ(Query("select * from tblTrust"), Rows{});
    EXPECT_EQ(Query("select Src, ReportName, ReportStatus from tblStatus"), (Rows{{"CORVTEST", "Trust", "D"}}));
    EXPECT_EQ(Errors(), Rows{});
}

// The domain records of the controller's authority, as a caller of the
// platform's calls gets them: one block each, freed with LsaFreeMemory.
TEST_F(DomainController, TheControllersAuthorityNamesItsDomainAsAccountAndPrimaryDomain)
{
    // A named, writable copy: the structure below points into it, so it must live until the policy
    // is open.
    WString server = Controller();
    // Both lengths count bytes, not characters, and leave out the terminator: with a two-byte
    // WCHAR, "DC1" gives 6.
    LSA_UNICODE_STRING name{static_cast<USHORT>(server.size() * sizeof(WCHAR)),
                            static_cast<USHORT>(server.size() * sizeof(WCHAR)), server.data()};
    LSA_OBJECT_ATTRIBUTES attributes{};
    LSA_HANDLE policy = nullptr;
    // Fatal, since everything below needs the open handle.
    ASSERT_EQ(LsaOpenPolicy(&name, &attributes, POLICY_VIEW_LOCAL_INFORMATION, &policy), STATUS_SUCCESS);
    std::vector<std::string> sids;
    for (POLICY_INFORMATION_CLASS information : {PolicyAccountDomainInformation, PolicyPrimaryDomainInformation}) {
        PVOID buffer = nullptr;
        ASSERT_EQ(LsaQueryInformationPolicy(policy, information, &buffer), STATUS_SUCCESS);
        // Both records begin with the domain's name and then its SID, so one structure type can
        // read either of them.
        const auto* domain = static_cast<const POLICY_ACCOUNT_DOMAIN_INFO*>(buffer);
        // Length is in bytes, so it is divided to get characters; the text is not taken to be
        // terminated.
        EXPECT_EQ(ToUtf8(domain->DomainName.Buffer, domain->DomainName.Length / sizeof(WCHAR)), "CORVTEST");
        LPWSTR text = nullptr;
        // The text is a separate allocation that must be freed with LocalFree, not with
        // LsaFreeMemory like the record.
        ASSERT_TRUE(ConvertSidToStringSidW(domain->DomainSid, &text));
        sids.push_back(ToUtf8(text));
        LocalFree(text);
        // Freed after the SID was turned into text, because the name and the SID are reached
        // through this block.
        EXPECT_EQ(LsaFreeMemory(buffer), STATUS_SUCCESS);
    }
    // The prefix of a domain's SID; the numbers after it are made when the domain is created, so
    // they cannot be written down here.
    EXPECT_EQ(sids[0].rfind("S-1-5-21-", 0), 0u) << sids[0];
    EXPECT_EQ(sids[0], sids[1]);  // a controller's account domain is its domain
    PVOID buffer = nullptr;
    // A class of information that the backend does not answer is refused, and the handle stays
    // good for the close that follows.
    EXPECT_EQ(LsaQueryInformationPolicy(policy, PolicyAuditLogInformation, &buffer), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(LsaClose(policy), STATUS_SUCCESS);
    EXPECT_EQ(LsaClose(policy), STATUS_INVALID_HANDLE);  // closed: no longer the backend's
}

// The security authority is reached by another way than the account calls, yet an absent computer
// must end in the same status, 53, with one row for each report.
TEST_F(DomainController, TheSecurityAuthorityOfAComputerThatDoesNotAnswerIsAPathNotFound)
{
    for (LPCOLESTR report : {OLESTR("Audit"), OLESTR("User Rights Assignment")})
        ASSERT_EQ(Call(OLESTR("GetPolicyDetails"), {Arg(OLESTR("NOSUCH")), Arg(report), Db()}), S_OK);
    EXPECT_EQ(Query("select Src, ReportName, ErrorNumber from tblError order by rowid"),
              (Rows{{"NOSUCH", "Audit", "53"}, {"NOSUCH", "User Rights Assignment", "53"}}));
    // Neither report may write rows for a policy that it could not read.
    EXPECT_EQ(Query("select count(*) from tblAuditPolicy"), Rows{{"0"}});
    EXPECT_EQ(Query("select count(*) from tblPrivileges"), Rows{{"0"}});
}

// The records the fixture wrote into the controller's Application and System
// logs (an hour before it started, a minute apart), oldest first.  Their
// sources have no message files this side can load, so each description
// is the fallback with the record's identifier (in hexadecimal) and its
// insertion strings.
TEST_F(DomainController, TheEventLogsOfTheControllerHoldTheRecordsWrittenThere)
{
    // Each log goes to a table of its own name, tblApplication and tblSystem.
    for (LPCOLESTR log : {OLESTR("Application"), OLESTR("System")})
        ASSERT_EQ(Call(OLESTR("GetEventDetails"), {Arg(Controller()), Arg(log), Db(), Arg(OLESTR(""))}), S_OK);
    // The script passes the time of the first record in seconds since 1970. If the setting is
    // missing, stol throws and the test fails here.
    const time_t first = std::stol(Setting("CORVANE_FIXTURE_EVENT_TIME"));
    // Turns a number of minutes after the first record into the date and time texts of the report:
    // when(2) is first + 120 seconds. UTC on both sides is what makes them match, see SetUp.
    const auto when = [first](int minutes) {
        const time_t at = first + 60 * minutes;
        std::tm parts{};
        gmtime_r(&at, &parts);
        char date[16], clock[16];
        std::strftime(date, sizeof date, "%m/%d/%y", &parts);
        std::strftime(clock, sizeof clock, "%H:%M:%S", &parts);
        return std::pair<std::string, std::string>(date, clock);
    };
    const std::string fallback = "The description for the Event ID(";
    // The first part ends with a comma and a space, so the two parts join into one column list.
    const std::string columns =
        R"("Host Name", "Event Date", "Event Time", "Event ID", "Event Type", "Source Name", "Computer Name", )"
        R"("User Name", Description, Category)";
    // The identifier appears in two forms: 1000 in its column and 3E8 in the description, 2001 and
    // 7D1 in the second row. Each insertion string is followed by a comma and a space, the last
    // one too, so the trailing space belongs to the expected text.
    EXPECT_EQ(Query("select " + columns + " from tblApplication order by rowid"),
              (Rows{{"DC1", when(0).first, when(0).second, "1000", "Information", "Ledger", "DC1", "N/A",
                     fallback + "3E8) in source Ledger could not be found. It contains the following insertion "
                                "string(s) : nightly posting done, ",
                     "None"},
                    {"DC1", when(1).first, when(1).second, "2001", "Warning", "Backup", "DC1", "N/A",
                     fallback + "7D1) in source Backup could not be found. It contains the following insertion "
                                "string(s) : disk nearly full, D:, ",
                     "None"}}));
    // The third record, two minutes after the first. Its identifier 7036 is 1B7C in the
    // description, and its event type is written "Error Event" and not just "Error".
    EXPECT_EQ(Query("select " + columns + " from tblSystem order by rowid"),
              (Rows{{"DC1", when(2).first, when(2).second, "7036", "Error Event", "Service Control Manager", "DC1",
                     "N/A",
                     fallback + "1B7C) in source Service Control Manager could not be found. It contains the "
                                "following insertion string(s) : Print Spooler, stopped, ",
                     "None"}}));
    EXPECT_EQ(Query("select Src, ReportName, ReportStatus from tblStatus"),
              (Rows{{"DC1", "Application", "D"}, {"DC1", "System", "D"}}));
    EXPECT_EQ(Errors(), Rows{});
}

// Windows' buffer protocol over the eventlog pipe, as a caller of the
// platform's calls sees it: whole records, the size of the next one when
// it does not fit (the position stays), the end of the log.
TEST_F(DomainController, ReadingTheControllersLogFollowsWindowsBufferProtocol)
{
    // The calls take the server's name with leading backslashes, while the setting holds it plain.
    const WString server = OLESTR("\\\\") + Controller();
    HANDLE log = OpenEventLogW(server.c_str(), OLESTR("Application"));
    ASSERT_NE(log, nullptr) << GetLastError();
    DWORD count = 0;
    ASSERT_TRUE(GetNumberOfEventLogRecords(log, &count));
    EXPECT_EQ(count, 2u);
    // Reading in sequence keeps the position in the handle, so each read below goes on where the
    // last successful one ended.
    constexpr DWORD kSequentialForwards = EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ;
    std::vector<BYTE> buffer(0x10000);
    DWORD read = 0, needed = 0;
    // Eight bytes cannot hold a record: the read must fail, deliver nothing and put the size of
    // the next record into `needed`.
    EXPECT_FALSE(ReadEventLogW(log, kSequentialForwards, 0, buffer.data(), 8, &read, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(read, 0u);
    // The source, the computer's name and the strings follow the fixed part, so a whole record is
    // larger than the structure.
    ASSERT_GT(needed, sizeof(EVENTLOGRECORD));
    // Room for exactly the first record: it alone.
    ASSERT_TRUE(ReadEventLogW(log, kSequentialForwards, 0, buffer.data(), needed, &read, &needed));
    // Points at the start of the buffer, not at a copy: after the next read the same pointer shows
    // the second record.
    const auto* record = reinterpret_cast<const EVENTLOGRECORD*>(buffer.data());
    EXPECT_EQ(read, record->Length);
    EXPECT_EQ(record->RecordNumber, 1u);
    // The low 16 bits are the event's code; the bits above hold severity and facility.
    EXPECT_EQ(record->EventID & 0xFFFF, 1000u);
    EXPECT_EQ(record->EventType, EVENTLOG_INFORMATION_TYPE);
    EXPECT_EQ(record->NumStrings, 1u);
    // Both count seconds since 1970, so they can be compared without a conversion.
    EXPECT_EQ(record->TimeGenerated, static_cast<DWORD>(std::stol(Setting("CORVANE_FIXTURE_EVENT_TIME"))));
    // There is room for many records now, but one of the two is left, so the bytes read are again
    // the length of a single record.
    ASSERT_TRUE(ReadEventLogW(log, kSequentialForwards, 0, buffer.data(), static_cast<DWORD>(buffer.size()), &read,
                              &needed));
    EXPECT_EQ(read, record->Length);
    EXPECT_EQ(record->EventType, EVENTLOG_WARNING_TYPE);
    // Both records have been read, so this must end with its own status: a caller's loop tells the
    // end of the log from a failure by it.
    EXPECT_FALSE(ReadEventLogW(log, kSequentialForwards, 0, buffer.data(), static_cast<DWORD>(buffer.size()), &read,
                               &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF));
    // Reading by record number is not offered and is refused as not implemented, even though
    // record 1 exists.
    EXPECT_FALSE(ReadEventLogW(log, EVENTLOG_SEEK_READ | EVENTLOG_FORWARDS_READ, 1, buffer.data(),
                               static_cast<DWORD>(buffer.size()), &read, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_TRUE(CloseEventLog(log));
    EXPECT_FALSE(CloseEventLog(log));  // closed: no longer the backend's
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The item "EventLog" and the logged step show that opening the log failed, before a record was
// read.
TEST_F(DomainController, TheEventLogOfAComputerThatDoesNotAnswerIsAPathNotFound)
{
    ASSERT_EQ(Call(OLESTR("GetEventDetails"), {Arg(OLESTR("NOSUCH")), Arg(OLESTR("Application")), Db(), Arg(OLESTR(""))}),
              S_OK);
    EXPECT_EQ(Errors(), (Rows{{"NOSUCH", "Application", "53", "EventLog"}}));
    EXPECT_TRUE(Logged("Application-EventInfo-LoadEventLog-1"));
    EXPECT_EQ(Query("select count(*) from tblApplication"), Rows{{"0"}});
}

// The logon file names an account with a wrong password: the reports fail
// with a logon failure until they are given an account of their own, which
// the connection they make carries to every later call.
class RefusedLogon : public DomainController {
protected:
    // Turns the check in SetUp round, so this suite runs exactly when the others skip.
    bool ForRefusedLogon() const override { return true; }

    // Reads the working logon file that the script keeps beside the refused one and takes the
    // password out of it. The check is not fatal because GoogleTest's ASSERT macros need a
    // function that returns nothing.
    std::string FixturePassword() const
    {
        std::ifstream file(Setting("CORVANE_FIXTURE_LOGON"));
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        samba::Logon logon;
        EXPECT_TRUE(samba::ParseLogon(text, logon));
        return logon.password;
    }
    // Returns nothing so that ASSERT can be used; a failure leaves just this helper, and the test
    // goes on. The arguments are those of the folder test, so the same four folders are expected
    // once access works.
    void Folders()
    {
        ASSERT_EQ(Call(OLESTR("GetFolderDetails"), {Arg(Controller()), Arg(OLESTR("Folders")),
                                                    Arg(OLESTR("Data|\\\\DC1\\Data")), Arg(OLESTR("Permissions")),
                                                    Arg(LONG{1}), Arg(LONG{1}), Arg(LONG{0}), Arg(LONG{0}), Db()}),
                  S_OK);
    }
    // Runs the share list as the given account. Empty texts mean that no account is given, which
    // leaves the logon file's.
    void Shares(const WString& user, const std::string& password)
    {
        ASSERT_EQ(Call(OLESTR("EnumerateObjectsEx"), {Arg(Controller()), Arg(OLESTR("Enumeration-Shares")), Db(),
                                                      Arg(user), Arg(FromUtf8(password))}),
                  S_OK);
    }
};

// The order of the steps is the test: the refused attempts come first, because once an account has
// connected, later calls are carried by its connection and would no longer fail.
TEST_F(RefusedLogon, TheAccountAReportIsGivenConnectsItAndTheLaterCalls)
{
    Folders();  // the file server refuses the logon file's account too
    EXPECT_EQ(Query("select count(*) from tblFolders"), Rows{{"0"}});
    // The folder calls report the refusal as access denied (5), whereas the share list below
    // reports a logon failure (1326).
    EXPECT_THAT(Query("select ErrorNumber from tblError"), Contains(std::vector<std::string>{"5"}));
    // Cleared so that the counts below cover the share lists alone.
    Execute("delete from tblError");

    Shares(OLESTR(""), "");  // the refused logon only
    Shares(OLESTR("CORVTEST\\Administrator"), "not-the-password");
    // One row for each attempt: the logon file's account and the wrong password end in the same
    // status.
    EXPECT_EQ(Errors(), (Rows{{"DC1", "Enumeration-Shares", "1326", "Shares"},
                              {"DC1", "Enumeration-Shares", "1326", "Shares"}}));
    EXPECT_EQ(Query("select count(*) from tblShares"), Rows{{"0"}});

    // Fetched now and kept, as the search below needs the same text that was passed to the report.
    const std::string password = FixturePassword();
    Shares(OLESTR("CORVTEST\\Administrator"), password);
    EXPECT_EQ(Query(R"(select "Share Name" from tblShares order by "Share Name")"),
              (Rows{{"Data"}, {"netlogon"}, {"sysvol"}}));
    // The two rows are those of the refused attempts, so the third one added none.
    EXPECT_EQ(Errors().size(), 2u);  // nothing new
    // The password is in neither the log nor the report database.
    for (const std::filesystem::path& file : {DbPath(), Dir() / "corvane.log"}) {
        // Read as raw bytes: the database is not a text file, and the password could stand
        // anywhere in it.
        std::ifstream in(file, std::ios::binary);
        const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(contents.find(password), std::string::npos) << file;
    }

    // The connection stays: a report given no account now goes as it, the
    // file server's calls too.
    ASSERT_EQ(Call(OLESTR("GetUserDetails"), {Arg(Controller()), Arg(OLESTR("General")), Db(), Arg(Domain())}), S_OK);
    // One row for alice, who could not have been listed with the logon file's account.
    EXPECT_EQ(Query(R"(select count(*) from tblUserMain where "User Name" = 'alice')"), Rows{{"1"}});
    Folders();
    // The same call gave no rows at the start. Now it gives Data, Public, Reports and 2026, with
    // nothing changed but the connection.
    EXPECT_EQ(Query("select count(*) from tblFolders"), Rows{{"4"}});
    // Still the two rows from the refused attempts: neither the user report nor the folders
    // failed.
    EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
}  // namespace corvane_test
