// User accounts, groups and their members, the holders of user rights and
// described shares, as a domain controller answers for its domain and any
// other computer for its own accounts; and the descriptions the loader
// refuses for them.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/netapi.h"
#include "platform/security.h"
#include "sim_test.h"

using namespace simtest;
using platform::LsaMemory;
using platform::LsaPolicy;
using platform::NetBuffer;

namespace {

// The domain controller bit in type makes DC01 and SDC answer with their domain's accounts, groups
// and rights instead of accounts of their own.
const sim::ComputerOptions kController{.major = 5, .minor = 2, .type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL | SV_TYPE_NT};
// Domain SIDs are fixed so that the tests can build an account's SID by appending its rid: kCorp
// plus "-1105" is jsmith. The fixture also spells this SID out in member and right lists, so a
// change here has to be made there too.
const char* const kCorp = "S-1-5-21-100-200-300";
const char* const kSales = "S-1-5-21-400-500-600";

// One network serves all the tests: two domains with a controller each, a member computer with
// accounts of its own, a plain computer the tests run on, and two computers that refuse or do not
// answer. The static helpers turn a whole list returned by the API into strings, so that a test
// can compare contents and order in one expectation.
class Users : public SimTest {
protected:
    // The builder chain depends on order. AccountFields and Members apply to the account named
    // just before them, Sid and the Local calls to the latest computer, and the Domain calls to
    // the latest domain. Names may refer forward: CORP trusts SALES and has kbrown as a group
    // member before SALES is described. Install comes last, when the description is complete.
    void SetUp() override
    {
        SimTest::SetUp();
        // Some members exist only as SIDs on purpose. The rids 1997, 1998 and 1999 lie in CORP but
        // belong to no account, and S-1-5-21-9-9-9-9 lies in no described domain. PC01 gets a
        // fixed SID so that the SIDs of its local accounts can be predicted.
        sim::NetworkBuilder()
            .Domain("CORP", kCorp)
            .Trusts("SALES")
            .DomainAccount("jsmith", 1105)
            .AccountFields(R"({"fullName": "John Smith", "comment": "Accounts", "homeDir": "\\\\FS\\home\\jsmith",
                               "scriptPath": "logon.cmd", "profile": "\\\\FS\\profiles\\jsmith",
                               "workstations": "PC01,PC02", "logonServer": "\\\\DC01", "passwordAge": 86461,
                               "lastLogon": "2013-05-02T09:15:00Z", "lastLogoff": 1367486100,
                               "accountExpires": "2014-01-01T00:00:00Z", "maxStorage": 500, "badPasswordCount": 2,
                               "logons": 117, "cannotChangePassword": true, "lockedOut": true,
                               "logonHours": {"Monday": "8-17", "Saturday": "9,23"}})")
            .DomainAccount("mjones", 1106)
            .AccountFields(R"({"comment": null, "workstations": null, "logonHours": null, "privilege": 7,
                               "disabled": true})")
            .DomainAccount("PC01$", 1107, "computer")
            .DomainAccount("Helpdesk", 1201, "group")
            .AccountFields(R"({"comment": "First line support"})")
            .Members({"jsmith", "CORP\\PC01$", "S-1-5-21-100-200-300-1999"})
            .DomainAccount("Empty", 1202, "group")
            .DomainAccount("Web Admins", 1301, "alias")
            .Members({"CORP\\Helpdesk", "Everyone", "SALES\\kbrown", "S-1-5-21-100-200-300-1998", "S-1-5-21-9-9-9-9"})
            .DomainBuiltinGroup("Backup Operators", {"CORP\\jsmith"})
            .DomainRight("SeBackupPrivilege", {"BUILTIN\\Backup Operators", "jsmith", "S-1-5-21-100-200-300-1997"})
            .DomainRight("SeShutdownPrivilege", {"Administrators"})
            .Computer("HERE")
            .Computer("DC01", kController)
            .Computer("PC01", {.major = 6, .minor = 1})
            .Sid("S-1-5-21-7-8-9")
            .LocalAccount("backup", 1001)
            .LocalAccount("Operators", 1002, "alias")
            .Members({"backup", "CORP\\Helpdesk"})
            .LocalBuiltinGroup("Administrators", {"PC01\\Administrator", "CORP\\Domain Admins", "CORP\\jsmith"})
            .LocalRight("SeInteractiveLogonRight", {"Users", "CORP\\jsmith"})
            .Share("Data", "D:\\Data", "disk", "Team files")
            .Share("Laser", "HP LaserJet", "printer")
            .Computer("LOCKED")
            .DeniesUntilConnected("CORP\\admin", "pw", ERROR_LOGON_FAILURE)
            .Computer("GONE")
            .Unreachable()
            .Domain("SALES", kSales)
            .DomainAccount("kbrown", 1108)
            .Computer("SDC", kController)
            .Install();
    }

    // Names in the order the API returns them, which the tests rely on. A null server means the
    // computer the program runs on, here HERE. The status is checked with EXPECT because ASSERT
    // can only be used in functions returning void.
    static std::vector<std::string> UserNames(const WCHAR* server, DWORD filter)
    {
        NetBuffer<USER_INFO_0> users;
        DWORD read = 0, total = 0;
        // MAX_PREFERRED_LENGTH asks for the whole list in one call, so a null resume handle is
        // enough and ERROR_MORE_DATA would count as a failure.
        EXPECT_EQ(NetUserEnum(server, 0, filter, users.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
                  NERR_Success);
        std::vector<std::string> names;
        for (DWORD i = 0; i < read; ++i) names.push_back(N(users[i].usri0_name));
        return names;
    }

    // Keeps a null text apart from an empty one, which a comparison of plain strings could not
    // show.
    static std::string Text(const WCHAR* text) { return text ? N(text) : "(null)"; }

    // "name (use) sid" of every member of a local group.
    static std::vector<std::string> LocalMembers(const WCHAR* server, const WCHAR* group)
    {
        // Level 1 returns the SID, its use and the bare account name. The name has no domain, so
        // only the SID tells an account of PC01 from one of CORP or SALES.
        NetBuffer<LOCALGROUP_MEMBERS_INFO_1> members;
        DWORD read = 0, total = 0;
        EXPECT_EQ(NetLocalGroupGetMembers(server, group, 1, members.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
                  NERR_Success);
        std::vector<std::string> texts;
        for (DWORD i = 0; i < read; ++i) {
            // ConvertSidToStringSidW allocates its result with LocalAlloc, unlike the member list,
            // which is a network API buffer; the two need different holders.
            platform::LocalMemory<WCHAR> sid;
            EXPECT_TRUE(ConvertSidToStringSidW(members[i].lgrmi1_sid, sid.put()));
            texts.push_back(N(members[i].lgrmi1_name) + " (" + std::to_string(members[i].lgrmi1_sidusage) + ") " +
                            N(sid.get()));
        }
        return texts;
    }

    // Level 0 has names only. A member whose SID belongs to no account therefore shows up as the
    // SID's text in place of a name.
    static std::vector<std::string> GlobalMembers(const WCHAR* server, const WCHAR* group)
    {
        NetBuffer<GROUP_USERS_INFO_0> users;
        DWORD read = 0, total = 0;
        EXPECT_EQ(NetGroupGetUsers(server, group, 0, users.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
                  NERR_Success);
        std::vector<std::string> names;
        for (DWORD i = 0; i < read; ++i) names.push_back(N(users[i].grui0_name));
        return names;
    }
};

// The filter picks accounts by their kind; groups and aliases are never users, so Helpdesk and Web
// Admins appear in none of these lists.
TEST_F(Users, AControllerListsItsDomainsAccountsByKind)
{
    using Names = std::vector<std::string>;
    // The built-in accounts come first, then the described ones in their order. A disabled account
    // such as mjones is still listed.
    EXPECT_EQ(UserNames(u"\\\\DC01", FILTER_NORMAL_ACCOUNT), (Names{"Administrator", "Guest", "jsmith", "mjones"}));
    EXPECT_EQ(UserNames(u"DC01", FILTER_WORKSTATION_TRUST_ACCOUNT), Names{"PC01$"});
    EXPECT_EQ(UserNames(u"DC01", FILTER_INTERDOMAIN_TRUST_ACCOUNT), Names{});  // nobody trusts CORP
    // The trust account sits on the trusted side. CORP trusts SALES, so SALES holds an account
    // named after CORP with a dollar sign, and CORP holds none.
    EXPECT_EQ(UserNames(u"SDC", FILTER_INTERDOMAIN_TRUST_ACCOUNT), Names{"CORP$"});
    // A filter of 0 selects no kind in particular and returns users and computer accounts
    // together.
    EXPECT_EQ(UserNames(u"DC01", 0), (Names{"Administrator", "Guest", "jsmith", "mjones", "PC01$"}));
    // A member answers for its own accounts, not for its domain's.
    EXPECT_EQ(UserNames(u"PC01", FILTER_NORMAL_ACCOUNT), (Names{"Administrator", "Guest", "backup"}));
    // HERE is described without local accounts, so only the built-in pair is left.
    EXPECT_EQ(UserNames(nullptr, FILTER_NORMAL_ACCOUNT), (Names{"Administrator", "Guest"}));
}

// Follows each described field into USER_INFO_3 for three cases: jsmith with nearly everything
// set, mjones with explicit nulls and omitted fields, and Guest, which is not described at all.
TEST_F(Users, TheDetailsOfAUserAreThoseDescribed)
{
    NetBuffer<USER_INFO_3> user;
    // The lookup ignores case, while the name returned keeps the spelling of the description.
    ASSERT_EQ(NetUserGetInfo(u"\\\\DC01", u"JSMITH", 3, user.put()), NERR_Success);
    EXPECT_EQ(N(user->usri3_name), "jsmith");
    EXPECT_EQ(N(user->usri3_full_name), "John Smith");
    EXPECT_EQ(N(user->usri3_comment), "Accounts");
    EXPECT_EQ(N(user->usri3_home_dir), "\\\\FS\\home\\jsmith");
    EXPECT_EQ(N(user->usri3_script_path), "logon.cmd");
    EXPECT_EQ(N(user->usri3_profile), "\\\\FS\\profiles\\jsmith");
    EXPECT_EQ(N(user->usri3_workstations), "PC01,PC02");
    EXPECT_EQ(N(user->usri3_logon_server), "\\\\DC01");
    // No privilege is described for jsmith, so this is the default for an ordinary user.
    EXPECT_EQ(user->usri3_priv, static_cast<DWORD>(USER_PRIV_USER));
    // The whole value is compared, so an extra flag would fail too. The last two bits come from
    // cannotChangePassword and lockedOut; the script and normal account bits are there without
    // being described.
    EXPECT_EQ(user->usri3_flags, static_cast<DWORD>(UF_SCRIPT | UF_NORMAL_ACCOUNT | UF_PASSWD_CANT_CHANGE | UF_LOCKOUT));
    // The age is passed on as seconds without rounding: 86461 is one day, one minute and one
    // second.
    EXPECT_EQ(user->usri3_password_age, 86461u);
    EXPECT_EQ(user->usri3_last_logon, 1367486100u);  // 2013-05-02 09:15:00 UTC
    // The logoff is described as a number and the logon as a date text, both for the same instant,
    // so equal results show that the two notations agree.
    EXPECT_EQ(user->usri3_last_logoff, 1367486100u);
    // This is 2014-01-01 00:00:00 UTC, as described.
    EXPECT_EQ(user->usri3_acct_expires, 1388534400u);
    EXPECT_EQ(user->usri3_max_storage, 500u);
    EXPECT_EQ(user->usri3_bad_pw_count, 2u);
    EXPECT_EQ(user->usri3_num_logons, 117u);
    EXPECT_EQ(user->usri3_user_id, 1105u);
    // 7 days of 24 hours make 168 units, one bit each, hence the 21 bytes of logon hours copied
    // below.
    EXPECT_EQ(user->usri3_units_per_week, 168u);
    // Has to stop the test when null, because the next step reads 21 bytes through this pointer.
    ASSERT_NE(user->usri3_logon_hours, nullptr);
    // Monday is bytes 3 to 5: hours 8 to 17 are bits 0-7 of byte 4 and bits
    // 0-1 of byte 5; Saturday 9 and 23 are byte 19 bit 1 and byte 20 bit 7.
    std::vector<int> hours(user->usri3_logon_hours, user->usri3_logon_hours + 21);
    // The bit of an hour is day * 24 + hour, with Sunday as day 0. Monday 8 is bit 32 and Monday
    // 17 is bit 41, so a range includes its last hour; Saturday 23 is bit 167, the very last one.
    // Days left out of the description allow no hours.
    EXPECT_EQ(hours, (std::vector<int>{0, 0, 0, 0, 0xFF, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x80}));

    // Null texts are null fields, and a privilege Windows does not know passes through.
    ASSERT_EQ(NetUserGetInfo(u"DC01", u"mjones", 3, user.put()), NERR_Success);
    EXPECT_EQ(user->usri3_comment, nullptr);
    EXPECT_EQ(user->usri3_workstations, nullptr);
    // A null here is not the same as 21 zero bytes, which would allow no hour at all.
    EXPECT_EQ(user->usri3_logon_hours, nullptr);
    EXPECT_EQ(user->usri3_priv, 7u);
    // Only this bit is tested, since the account carries other flags as well.
    EXPECT_TRUE(user->usri3_flags & UF_ACCOUNTDISABLE);
    // These three fields are absent from the description and show the defaults: no expiry, no
    // storage limit, and 0 for a logon that is not recorded.
    EXPECT_EQ(user->usri3_acct_expires, TIMEQ_FOREVER);
    EXPECT_EQ(user->usri3_max_storage, USER_MAXSTORAGE_UNLIMITED);
    EXPECT_EQ(user->usri3_last_logon, 0u);

    // The built-in accounts have the details of a fresh installation.
    ASSERT_EQ(NetUserGetInfo(u"PC01", u"Guest", 3, user.put()), NERR_Success);
    EXPECT_EQ(user->usri3_priv, static_cast<DWORD>(USER_PRIV_GUEST));
    EXPECT_TRUE(user->usri3_flags & UF_ACCOUNTDISABLE);
    EXPECT_EQ(N(user->usri3_comment), "Built-in account for guest access to the computer/domain");
    EXPECT_EQ(N(user->usri3_logon_server), "\\\\*");
    // An empty text here, not a null pointer as for mjones, whose description asks for null.
    EXPECT_EQ(N(user->usri3_workstations), "");
    ASSERT_NE(user->usri3_logon_hours, nullptr);
    // Byte 20 is the last of the 21 and covers Saturday from hour 16 to 23, so the built-in
    // account is not cut off at the end of the week.
    EXPECT_EQ(user->usri3_logon_hours[20], 0xFF);

    // The account exists in CORP, but a member computer searches only its own accounts.
    EXPECT_EQ(NetUserGetInfo(u"PC01", u"jsmith", 3, user.put()), static_cast<NET_API_STATUS>(NERR_UserNotFound));
    // Helpdesk exists on this controller, but as a group, so a user lookup does not find it.
    EXPECT_EQ(NetUserGetInfo(u"DC01", u"Helpdesk", 3, user.put()), static_cast<NET_API_STATUS>(NERR_UserNotFound));
    // The test never connects to LOCKED with the account the fixture names, so the status
    // described there comes back. GONE fails earlier in kind, with a network path error.
    EXPECT_EQ(NetUserGetInfo(u"LOCKED", u"Administrator", 3, user.put()), static_cast<NET_API_STATUS>(ERROR_LOGON_FAILURE));
    EXPECT_EQ(NetUserGetInfo(u"GONE", u"Administrator", 3, user.put()), static_cast<NET_API_STATUS>(ERROR_BAD_NETPATH));
}

// Global groups and local groups come from separate calls; each list starts with the built-in
// groups and ends with the described ones.
TEST_F(Users, GroupsOfAControllerAndOfAMember)
{
    NetBuffer<GROUP_INFO_1> groups;
    DWORD read = 0, total = 0;
    ASSERT_EQ(NetGroupEnum(u"DC01", 1, groups.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr), NERR_Success);
    std::vector<std::string> names;
    for (DWORD i = 0; i < read; ++i) names.push_back(N(groups[i].grpi1_name) + ": " + Text(groups[i].grpi1_comment));
    // Web Admins is missing because it is an alias. Empty has no described comment and yields an
    // empty text; a null one would read "(null)" here.
    EXPECT_EQ(names, (std::vector<std::string>{"Domain Admins: Designated administrators of the domain",
                                               "Domain Users: All domain users", "Domain Guests: All domain guests",
                                               "Domain Computers: All workstations and servers joined to the domain",
                                               "Domain Controllers: All domain controllers in the domain",
                                               "Helpdesk: First line support", "Empty: "}));
    NetBuffer<GROUP_INFO_0> none;
    // A computer that is no controller has a single global group, even with described users and an
    // alias.
    ASSERT_EQ(NetGroupEnum(u"PC01", 0, none.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr), NERR_Success);
    ASSERT_EQ(read, 1u);
    EXPECT_EQ(N(none[0].grpi0_name), "None");

    NetBuffer<LOCALGROUP_INFO_0> aliases;
    ASSERT_EQ(NetLocalGroupEnum(u"DC01", 0, aliases.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr), NERR_Success);
    names.clear();
    for (DWORD i = 0; i < read; ++i) names.push_back(N(aliases[i].lgrpi0_name));
    // A controller has the Account, Server and Print Operators but no Power Users; the member
    // computer below is the other way round. Describing the members of Backup Operators does not
    // list that group a second time.
    EXPECT_EQ(names, (std::vector<std::string>{"Administrators", "Users", "Guests", "Account Operators",
                                               "Server Operators", "Print Operators", "Backup Operators", "Replicator",
                                               "Web Admins"}));
    ASSERT_EQ(NetLocalGroupEnum(u"PC01", 0, aliases.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr), NERR_Success);
    names.clear();
    for (DWORD i = 0; i < read; ++i) names.push_back(N(aliases[i].lgrpi0_name));
    EXPECT_EQ(names, (std::vector<std::string>{"Administrators", "Users", "Guests", "Power Users", "Backup Operators",
                                               "Replicator", "Operators"}));
}

// Covers where members come from: described lists, the defaults of built-in groups, and
// memberships that follow from the kind of account.
TEST_F(Users, MembersOfEveryKind)
{
    using Texts = std::vector<std::string>;
    const std::string corp = kCorp;
    // Each member of Web Admins has a different SID use: 2 is a group, 5 a well-known group, 1 a
    // user, 6 a deleted account and 8 unknown. Rid 1998 counts as deleted because its domain is
    // known; S-1-5-21-9-9-9-9 has no known domain and is unknown. Both show their SID as the name.
    EXPECT_EQ(LocalMembers(u"DC01", u"web admins"),
              (Texts{"Helpdesk (2) " + corp + "-1201", "Everyone (5) S-1-1-0", "kbrown (1) " + std::string(kSales) + "-1108",
                     corp + "-1998 (6) " + corp + "-1998",  // a deleted account of CORP
                     "S-1-5-21-9-9-9-9 (8) S-1-5-21-9-9-9-9"}));
    // The built-in aliases as a fresh installation fills them, unless described.
    EXPECT_EQ(LocalMembers(u"DC01", u"Administrators"),
              (Texts{"Administrator (1) " + corp + "-500", "Domain Admins (2) " + corp + "-512"}));
    // The described list replaces the default members of a built-in group.
    EXPECT_EQ(LocalMembers(u"DC01", u"Backup Operators"), (Texts{"jsmith (1) " + corp + "-1105"}));
    // Joining the domain brings in its Domain Users, and the local account backup is a member
    // without being described as one. The built-in Administrator and Guest are not listed.
    EXPECT_EQ(LocalMembers(u"PC01", u"Users"),
              (Texts{"INTERACTIVE (5) S-1-5-4", "Authenticated Users (5) S-1-5-11", "Domain Users (2) " + corp + "-513",
                     "backup (1) S-1-5-21-7-8-9-1001"}));
    EXPECT_EQ(LocalMembers(u"PC01", u"Administrators"),
              (Texts{"Administrator (1) S-1-5-21-7-8-9-500", "Domain Admins (2) " + corp + "-512",
                     "jsmith (1) " + corp + "-1105"}));
    EXPECT_EQ(LocalMembers(u"PC01", u"Operators"),
              (Texts{"backup (1) S-1-5-21-7-8-9-1001", "Helpdesk (2) " + corp + "-1201"}));
    // An empty group is a success with no entries, not an error.
    EXPECT_EQ(LocalMembers(u"PC01", u"Replicator"), Texts{});

    // A computer account may be a member of a global group, next to users.
    EXPECT_EQ(GlobalMembers(u"DC01", u"Helpdesk"), (Texts{"jsmith", "PC01$", corp + "-1999"}));
    // Membership follows from the accounts, as nobody describes it. PC01$ belongs to Domain
    // Computers instead, and Guest is left out here although None on a member computer includes
    // it.
    EXPECT_EQ(GlobalMembers(u"DC01", u"Domain Users"), (Texts{"Administrator", "jsmith", "mjones"}));
    EXPECT_EQ(GlobalMembers(u"DC01", u"Domain Computers"), Texts{"PC01$"});
    EXPECT_EQ(GlobalMembers(u"DC01", u"Empty"), Texts{});
    EXPECT_EQ(GlobalMembers(u"PC01", u"None"), (Texts{"Administrator", "Guest", "backup"}));

    NetBuffer<GROUP_USERS_INFO_0> users;
    DWORD read = 0, total = 0;
    // Web Admins exists on DC01, but as an alias, which the call for global groups does not find.
    EXPECT_EQ(NetGroupGetUsers(u"DC01", u"Web Admins", 0, users.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
              static_cast<NET_API_STATUS>(NERR_GroupNotFound));
    NetBuffer<LOCALGROUP_MEMBERS_INFO_1> members;
    // On PC01 Helpdesk is only a member of Operators; the group itself belongs to CORP.
    EXPECT_EQ(NetLocalGroupGetMembers(u"PC01", u"Helpdesk", 1, members.put(), MAX_PREFERRED_LENGTH, &read, &total,
                                      nullptr),
              static_cast<NET_API_STATUS>(NERR_GroupNotFound));
    EXPECT_EQ(NetLocalGroupGetMembers(u"LOCKED", u"Users", 1, members.put(), MAX_PREFERRED_LENGTH, &read, &total,
                                      nullptr),
              static_cast<NET_API_STATUS>(ERROR_LOGON_FAILURE));
}

TEST_F(Users, ListsComeInPagesThroughTheResumeHandle)
{
    // A small preferred length: one or two records a call, ERROR_MORE_DATA
    // until the last page, the resume handle going on where a page ended.
    std::vector<std::string> names;
    // Starts at 0 and has to live outside the loop, because each call reads the position the
    // previous one stored.
    DWORD resume = 0;
    NET_API_STATUS status = ERROR_MORE_DATA;
    int calls = 0;
    while (status == ERROR_MORE_DATA) {
        // A new holder for every page, so no buffer of an earlier call is written over.
        NetBuffer<USER_INFO_0> page;
        DWORD read = 0, total = 0;
        // The four names alone take 68 bytes in UTF-16 with their terminators (28, 12, 14 and 14),
        // so 40 bytes cannot hold the list, while the longest name still fits.
        status = NetUserEnum(u"DC01", 0, FILTER_NORMAL_ACCOUNT, page.put(), 40, &read, &total, &resume);
        ASSERT_TRUE(status == NERR_Success || status == ERROR_MORE_DATA) << status;
        // The total is that of the full list on each page, not of what remains.
        EXPECT_EQ(total, 4u);
        for (DWORD i = 0; i < read; ++i) names.push_back(N(page[i].usri0_name));
        ++calls;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Administrator", "Guest", "jsmith", "mjones"}));
    // Without this the test would also pass if the preferred length were ignored and everything
    // came at once.
    EXPECT_GT(calls, 1);
    // The handle is back at 0 after the last page, so using it again would start a new listing.
    EXPECT_EQ(resume, 0u);

    std::vector<std::string> members;
    // This call takes a DWORD_PTR as its resume handle, where NetUserEnum takes a DWORD.
    DWORD_PTR memberResume = 0;
    status = ERROR_MORE_DATA;
    while (status == ERROR_MORE_DATA) {
        NetBuffer<LOCALGROUP_MEMBERS_INFO_1> page;
        DWORD read = 0, total = 0;
        // One byte is less than any record needs, yet a call still delivers one record. Otherwise
        // a caller with a small length would never get ahead.
        status = NetLocalGroupGetMembers(u"DC01", u"Web Admins", 1, page.put(), 1, &read, &total, &memberResume);
        // Guards page[0] and also ends the loop should a call report more data without returning
        // any.
        ASSERT_EQ(read, 1u);
        members.push_back(N(page[0].lgrmi1_name));
    }
    EXPECT_EQ(status, NERR_Success);
    // Five pages of one member each give the five described members, none lost or repeated in
    // number.
    EXPECT_EQ(members.size(), 5u);
}

TEST_F(Users, HoldersOfRightsAreThoseDescribed)
{
    // Returns the SIDs of the holders as text, or the single entry "none" when the API reports no
    // entries, which keeps that status apart from a success with an empty list. A null right asks
    // for the holders of all rights.
    auto holders = [](const WCHAR* server, const WCHAR* right) {
        LSA_OBJECT_ATTRIBUTES attributes{};
        WString name = server;
        // The lengths of an LSA string are in bytes, and the second one includes the terminator:
        // "DC01" gives 8 and 10. The structure only points into name, which must outlive the call.
        LSA_UNICODE_STRING system{static_cast<USHORT>(name.size() * 2), static_cast<USHORT>(name.size() * 2 + 2),
                                  name.data()};
        LsaPolicy policy;
        EXPECT_EQ(LsaOpenPolicy(&system, &attributes, POLICY_LOOKUP_NAMES | POLICY_VIEW_LOCAL_INFORMATION, policy.put()),
                  STATUS_SUCCESS);
        // For a null right the text stays empty and unused; the call below then gets a null
        // pointer rather than an empty string.
        WString text = right ? WString(right) : WString();
        LSA_UNICODE_STRING rightName{static_cast<USHORT>(text.size() * 2), static_cast<USHORT>(text.size() * 2 + 2),
                                     text.data()};
        LsaMemory<LSA_ENUMERATION_INFORMATION> sids;
        ULONG count = 0;
        NTSTATUS status = LsaEnumerateAccountsWithUserRight(policy.handle(), right ? &rightName : nullptr, sids.put(), &count);
        std::vector<std::string> texts;
        // Tested before the status is expected to be a success, since a right nobody holds is a
        // normal answer. The type is spelled out because every return of the lambda must have the
        // same one.
        if (status == STATUS_NO_MORE_ENTRIES) return std::vector<std::string>{"none"};
        EXPECT_EQ(status, STATUS_SUCCESS);
        for (ULONG i = 0; i < count; ++i) {
            platform::LocalMemory<WCHAR> sid;
            EXPECT_TRUE(ConvertSidToStringSidW(sids[i].Sid, sid.put()));
            texts.push_back(N(sid.get()));
        }
        return texts;
    };
    using Texts = std::vector<std::string>;
    const std::string corp = kCorp;
    // Holders keep their described order. The SID ending in 1997 is returned although it has no
    // account, so holders need not resolve to a name.
    EXPECT_EQ(holders(u"\\\\DC01", u"SeBackupPrivilege"), (Texts{"S-1-5-32-551", corp + "-1105", corp + "-1997"}));
    // Names of rights are compared without regard to case.
    EXPECT_EQ(holders(u"DC01", u"seshutdownprivilege"), Texts{"S-1-5-32-544"});
    EXPECT_EQ(holders(u"DC01", u"SeDebugPrivilege"), Texts{"none"});
    // Without a right, the holders of both described privileges are gathered, those of the first
    // one first.
    EXPECT_EQ(holders(u"DC01", nullptr), (Texts{"S-1-5-32-551", corp + "-1105", corp + "-1997", "S-1-5-32-544"}));
    EXPECT_EQ(holders(u"PC01", u"SeInteractiveLogonRight"), (Texts{"S-1-5-32-545", corp + "-1105"}));
    EXPECT_EQ(holders(u"PC01", u"SeBackupPrivilege"), Texts{"none"});  // the domain's rights are its controllers'
}

TEST_F(Users, DescribedSharesFollowTheAdministrativeOnes)
{
    NetBuffer<SHARE_INFO_2> shares;
    DWORD read = 0, total = 0;
    // The casts are needed because the share functions declare their text parameters without
    // const.
    ASSERT_EQ(NetShareEnum(const_cast<LMSTR>(u"PC01"), 2, shares.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
              NERR_Success);
    // Three administrative shares take the places 0 to 2, so the described ones start at 3. The
    // assertion protects the indexing below.
    ASSERT_EQ(read, 5u);
    EXPECT_EQ(N(shares[3].shi2_netname), "Data");
    EXPECT_EQ(shares[3].shi2_type, static_cast<DWORD>(STYPE_DISKTREE));
    EXPECT_EQ(N(shares[3].shi2_path), "D:\\Data");
    EXPECT_EQ(N(shares[3].shi2_remark), "Team files");
    EXPECT_EQ(N(shares[4].shi2_netname), "Laser");
    EXPECT_EQ(shares[4].shi2_type, static_cast<DWORD>(STYPE_PRINTQ));
    NetBuffer<SHARE_INFO_1> one;
    // A share is found by its name in any case.
    EXPECT_EQ(NetShareGetInfo(const_cast<LMSTR>(u"PC01"), const_cast<LMSTR>(u"data"), 1, one.put()), NERR_Success);
}

// Runs the real generator and loads its output, so a change to the format on either side shows up
// here.
TEST_F(Users, GeneratedAccountsLoadAtTheFirstDomainsController)
{
    // The process id keeps test processes running at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() / ("winsim-accounts-" + std::to_string(::getpid()) + ".json");
    // The quotes keep a path with spaces together as one argument of the shell.
    const std::string command = std::string(WINSIM_GENERATOR) + " --computers 6 --domains 2 --users 50 --groups 10 --out '" +
                                path.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The loader returns the error text, and an empty one means success.
    ASSERT_EQ(sim::LoadAndInstallNetwork(path.string()), "");
    std::filesystem::remove(path);
    EXPECT_EQ(UserNames(u"DC000001", FILTER_NORMAL_ACCOUNT).size(), 52u);  // with Administrator and Guest
    NetBuffer<GROUP_INFO_0> groups;
    DWORD read = 0, total = 0;
    ASSERT_EQ(NetGroupEnum(u"DC000001", 0, groups.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr), NERR_Success);
    // Of ten groups, those with index 4 and 9 become aliases, which leaves 8 global ones beside
    // the 5 built-in.
    EXPECT_EQ(read, 5u + 8u);  // the built-in groups and four in five of the ten
    EXPECT_FALSE(GlobalMembers(u"DC000001", u"Team 00001").empty());
    // The number in a name is the index plus one, counted over both kinds, so the first alias is
    // 00005 and no team has that number.
    EXPECT_FALSE(LocalMembers(u"DC000001", u"Local 00005").empty());
    EXPECT_EQ(UserNames(u"DC000002", FILTER_NORMAL_ACCOUNT).size(), 2u);  // the other domain has none
}

// Descriptions are refused with the path of the offending value, counting from 0: a repeated name
// in the second account is reported at accounts/1. Names differing only in case count as
// duplicates. Hours run from 0 to 23, which rules out "8-24", and the years 1970 to 2106 are what
// 32 bits of seconds can hold.
TEST_F(Users, TheLoaderRefusesAccountsItCannotPlace)
{
    // Some expected texts give only part of the message, such as /logonHours/Funday without the
    // account's path before it. Power Users and Account Operators are known names that are refused
    // only on the wrong kind of computer, unlike Wizards.
    const Refusal refusals[] = {
        {R"({"domains": [{"name": "D", "accounts": [{"name": "a", "rid": 1000}, {"name": "A", "rid": 1001}]}]})",
         "/domains/0/accounts/1/name: duplicate account name \"A\""},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "a", "rid": 1000}, {"name": "b", "rid": 1000}]}]})",
         "/domains/0/accounts/1/rid: duplicate rid 1000"},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "Domain Users", "rid": 1000, "type": "group"}]}]})",
         "/domains/0/accounts/0: \"Domain Users\" is the name of the built-in account with rid 513"},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "x", "rid": 512}]}]})",
         "/domains/0/accounts/0/rid: rid 512 is the built-in group \"Domain Admins\"'s"},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "g", "rid": 1000, "type": "group", "fullName": "G"}]}]})",
         "/domains/0/accounts/0/fullName: only user and computer accounts have \"fullName\""},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "u", "rid": 1000, "members": []}]}]})",
         "/domains/0/accounts/0/members: a user has no members"},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "g", "rid": 1000, "type": "group", "members": ["nobody"]}]}]})",
         "/domains/0/accounts/0/members/0: unknown account \"nobody\""},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "g", "rid": 1000, "type": "group", "members": ["Everyone"]}]}]})",
         "/domains/0/accounts/0/members/0: \"Everyone\": a global group's members are user and computer accounts"},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "g", "rid": 1000, "type": "group", "members": ["S-1-5-21-1-2-3-4"]}]}]})",
         "a global group's members are user and computer accounts of its own domain"},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "u", "rid": 1000, "logonHours": "ff ff"}]}]})",
         "/domains/0/accounts/0/logonHours: expected \"all\", \"none\", null, hours by day or 21 hexadecimal bytes, found 2 bytes"},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "u", "rid": 1000, "logonHours": {"Funday": "1"}}]}]})",
         "/logonHours/Funday: expected a day from \"Sunday\" to \"Saturday\""},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "u", "rid": 1000, "logonHours": {"Monday": "8-24"}}]}]})",
         "/logonHours/Monday: expected hours such as \"8-17\""},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "u", "rid": 1000, "lastLogon": "1969-12-31"}]}]})",
         "/lastLogon: out of range: \"1969-12-31\" (1970 to 2106)"},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "u", "rid": 1000, "privilege": "root"}]}]})",
         "/privilege: expected \"guest\", \"user\", \"admin\" or a number"},
        {R"({"domains": [{"name": "D", "accounts": [{"name": "u", "rid": 1000, "disabled": "yes"}]}]})",
         "/disabled: expected true or false"},
        {R"({"domains": [{"name": "D", "builtinGroups": {"Wizards": []}}]})",
         "/domains/0/builtinGroups/Wizards: unknown BUILTIN group \"Wizards\""},
        {R"({"domains": [{"name": "D", "builtinGroups": {"Power Users": []}}]})",
         "/domains/0/builtinGroups/Power Users: a domain controller has no BUILTIN group \"Power Users\""},
        {R"({"domains": [{"name": "D", "rights": {"SeFlyPrivilege": []}}]})",
         "/domains/0/rights/SeFlyPrivilege: unknown user right \"SeFlyPrivilege\""},
        {R"({"domains": [{"name": "D", "rights": {"SeBackupPrivilege": ["S-1-x"]}}]})",
         "/domains/0/rights/SeBackupPrivilege/0: invalid SID \"S-1-x\""},
        {R"({"domains": [{"name": "W", "workgroup": true, "rights": {}}]})", "/domains/0/rights: a workgroup has no rights"},
        {R"({"domains": [{"name": "D"}], "computers": [{"name": "DC", "type": ["DOMAIN_CTRL"], "accounts": []}]})",
         "/computers/0: a domain controller's accounts, BUILTIN groups and rights are its domain's"},
        {R"({"computers": [{"name": "PC", "builtinGroups": {"Account Operators": []}}]})",
         "/computers/0/builtinGroups/Account Operators: a computer that is no controller has no BUILTIN group"},
        {R"({"computers": [{"name": "PC", "shares": [{"name": "ADMIN$"}]}]})",
         "/computers/0/shares/0/name: \"ADMIN$\" is an administrative share every computer has"},
        {R"({"computers": [{"name": "PC", "shares": [{"name": "a", "path": "C:\\"}, {"name": "A", "path": "C:"}]}]})",
         "/computers/0/shares/1/name: duplicate share name \"A\""},
        {R"({"computers": [{"name": "PC", "shares": [{"name": "a", "type": "tape"}]}]})",
         "/computers/0/shares/0/type: expected \"disk\", \"printer\", \"device\", \"ipc\" or a number"},
    };
    ExpectRefusals(refusals);
}

}  // namespace
