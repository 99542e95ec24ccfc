// The security policy a computer answers with: the account policy of every
// NetUserModalsGet level, the audit policy of its security authority, the
// rights it does not know or lists without holders; the registry keys its
// security options and IP security policies stand for; and the descriptions
// the loader refuses for them.
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/netapi.h"
#include "platform/registry.h"
#include "platform/security.h"
#include "sim_test.h"

using namespace simtest;
using platform::LsaMemory;
using platform::LsaPolicy;
using platform::NetBuffer;

namespace {

// The type bits decide the role that level 1 reports: SV_TYPE_DOMAIN_CTRL comes back as
// UAS_ROLE_PRIMARY and, in kBackup, SV_TYPE_DOMAIN_BAKCTRL as UAS_ROLE_BACKUP. Changing them
// breaks the role table in AccountPolicyAtEveryLevel.
const sim::ComputerOptions kController{.major = 5, .minor = 2, .type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL | SV_TYPE_NT};
const sim::ComputerOptions kBackup{.major = 5, .minor = 0, .type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_BAKCTRL | SV_TYPE_NT};

// Fixture with one domain and one workgroup, described so that the sources of a policy can be told
// apart: two controllers that answer with the domain's policy, a member and an NT 4 machine with
// local policies, and a standalone computer with none. The static helpers wrap the
// NetUserModalsGet and LSA calls so that the tests compare plain values.
class Policies : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // The order of the calls carries meaning. DomainPolicy and DomainRight follow the domain
        // they describe, LocalPolicy applies to the computer named just before it, and HOMEPC
        // falls under HOME because Workgroup comes first. Moving a LocalPolicy line therefore
        // gives the policy to another machine.
        sim::NetworkBuilder()
            .Domain("CORP")
            .DomainPolicy(R"({"password": {"minimumLength": 8, "maximumAge": "never", "minimumAge": 86400,
                                            "history": 24, "forceLogoff": 3600},
                               "lockout": {"duration": "untilUnlocked", "window": 90, "threshold": 5},
                               "audit": {"logon": "both", "accountLogon": "failure", "system": "success"}})")
            .DomainRight("SeBatchLogonRight", {})
            .Computer("DC01", kController)
            .Computer("BDC", kBackup)
            .Computer("PC01", {.major = 6, .minor = 1})
            .LocalPolicy(R"({"audit": {"auditing": false, "objectAccess": "both"},
                             "unknownRights": ["SeCreatePermanentPrivilege"]})")
            .Computer("NT4", {.major = 4, .minor = 0})
            .LocalPolicy(R"({"audit": {"system": "both", "accountLogon": "both"}})")
            .Workgroup("HOME")
            .Computer("HOMEPC")
            .Install();
    }

    // The API fills an untyped buffer whose layout depends on the level, so Record and level must
    // be changed together: USER_MODALS_INFO_0 with 0, USER_MODALS_INFO_3 with 3. The check is an
    // EXPECT because the fatal ASSERT macros compile only in functions returning void.
    template <typename Record>
    static NetBuffer<Record> Modals(const WCHAR* server, DWORD level)
    {
        NetBuffer<Record> record;
        EXPECT_EQ(NetUserModalsGet(server, level, reinterpret_cast<LPBYTE*>(record.put())), NERR_Success);
        return record;
    }

    // Both lengths count bytes, not characters, and only the second includes the terminator:
    // u"DC01" has 4 characters, giving 8 and 10. The result points into text, so the string must
    // outlive it and stay unmodified; the non-const reference keeps temporaries from being passed.
    static LSA_UNICODE_STRING Lsa(WString& text)
    {
        return {static_cast<USHORT>(text.size() * 2), static_cast<USHORT>(text.size() * 2 + 2), text.data()};
    }

    // Returns void and hands the policy back through a parameter so that ASSERT_EQ can be used. A
    // failed assertion leaves this function only; the caller carries on.
    static void Open(const WCHAR* server, LsaPolicy& policy)
    {
        // A named copy is needed because the LSA string borrows its characters and must stay valid
        // until LsaOpenPolicy returns.
        WString name = server;
        LSA_UNICODE_STRING system = Lsa(name);
        LSA_OBJECT_ATTRIBUTES attributes{};
        // The two access rights serve the two users of this helper: viewing audit information for
        // Audit, looking up names for the enumeration of a right's holders.
        ASSERT_EQ(LsaOpenPolicy(&system, &attributes, POLICY_VIEW_AUDIT_INFORMATION | POLICY_LOOKUP_NAMES, policy.put()),
                  STATUS_SUCCESS);
    }

    // "auditing:" then the option word of each category.
    static std::vector<std::string> Audit(const WCHAR* server)
    {
        LsaPolicy policy;
        Open(server, policy);
        LsaMemory<POLICY_AUDIT_EVENTS_INFO> info;
        EXPECT_EQ(LsaQueryInformationPolicy(policy.handle(), PolicyAuditEventsInformation,
                                            reinterpret_cast<PVOID*>(info.put())),
                  STATUS_SUCCESS);
        std::vector<std::string> words{info->AuditingMode ? "on" : "off"};
        // The index is the audit category and the count comes from the answer, so a system with
        // fewer categories yields a shorter list. The length of the expected list is therefore
        // part of what the tests check.
        for (ULONG i = 0; i < info->MaximumAuditEventCount; ++i)
            words.push_back(std::to_string(info->EventAuditingOptions[i]));
        return words;
    }
};

TEST_F(Policies, AccountPolicyAtEveryLevel)
{
    // The server is given with leading backslashes here and without them below; both forms must be
    // accepted.
    auto password = Modals<USER_MODALS_INFO_0>(u"\\\\BDC", 0);  // a controller answers with its domain's
    EXPECT_EQ(password->usrmod0_min_passwd_len, 8u);
    // The description says "never" for the maximum age, which the API expresses as the special
    // value TIMEQ_FOREVER instead of a number of seconds.
    EXPECT_EQ(password->usrmod0_max_passwd_age, TIMEQ_FOREVER);
    EXPECT_EQ(password->usrmod0_min_passwd_age, 86400u);
    EXPECT_EQ(password->usrmod0_force_logoff, 3600u);
    EXPECT_EQ(password->usrmod0_password_hist_len, 24u);
    auto lockout = Modals<USER_MODALS_INFO_3>(u"DC01", 3);
    // The lockout counterpart of "never": "untilUnlocked" is reported as the largest DWORD, while
    // the window of 90 and the threshold of 5 pass through as described.
    EXPECT_EQ(lockout->usrmod3_lockout_duration, 0xFFFFFFFFu);
    EXPECT_EQ(lockout->usrmod3_lockout_observation_window, 90u);
    EXPECT_EQ(lockout->usrmod3_lockout_threshold, 5u);

    // A computer without a policy of its own has a fresh installation's.
    auto fresh = Modals<USER_MODALS_INFO_0>(u"PC01", 0);
    // PC01 does have a local policy, but it covers audit and unknown rights alone, so the account
    // part falls back to the defaults: 42 days, or 3,628,800 seconds. Being a member of CORP does
    // not bring in the domain's "never".
    EXPECT_EQ(fresh->usrmod0_max_passwd_age, 42u * 86400);
    EXPECT_EQ(fresh->usrmod0_force_logoff, TIMEQ_FOREVER);
    auto freshLockout = Modals<USER_MODALS_INFO_3>(u"PC01", 3);
    EXPECT_EQ(freshLockout->usrmod3_lockout_duration, 1800u);
    // A threshold of 0 means that accounts are never locked out, although a duration of 1800
    // seconds is still reported.
    EXPECT_EQ(freshLockout->usrmod3_lockout_threshold, 0u);

    struct Role {
        const WCHAR* server;
        DWORD role;
        const char* primary;
    };
    // Inside the domain the primary is DC01 whoever is asked: the primary itself, the backup and
    // the member give the same name. The server name is streamed into the checks because a failure
    // inside the loop would not otherwise show which row it belongs to.
    for (const Role& expected : {Role{u"DC01", UAS_ROLE_PRIMARY, "DC01"}, Role{u"BDC", UAS_ROLE_BACKUP, "DC01"},
                                 Role{u"PC01", UAS_ROLE_MEMBER, "DC01"}, Role{u"HOMEPC", UAS_ROLE_STANDALONE, ""}}) {
        auto role = Modals<USER_MODALS_INFO_1>(expected.server, 1);
        EXPECT_EQ(role->usrmod1_role, expected.role) << N(expected.server);
        EXPECT_EQ(N(role->usrmod1_primary), expected.primary) << N(expected.server);
    }
    auto domain = Modals<USER_MODALS_INFO_2>(u"BDC", 2);
    EXPECT_EQ(N(domain->usrmod2_domain_name), "CORP");

    LPBYTE none = nullptr;
    // The server exists but the level is not supported; the next call has a supported level but no
    // such server. The casts give both sides of the comparison the same unsigned type.
    EXPECT_EQ(NetUserModalsGet(u"PC01", 4, &none), static_cast<NET_API_STATUS>(ERROR_INVALID_LEVEL));
    EXPECT_EQ(NetUserModalsGet(u"GONE", 0, &none), static_cast<NET_API_STATUS>(ERROR_BAD_NETPATH));
    // Neither failure may touch the output pointer, so a caller has nothing to free after an
    // error.
    EXPECT_EQ(none, nullptr);
}

TEST_F(Policies, AuditPolicyPerCategory)
{
    // Success is bit 1 and failure bit 2, so "both" is 3. The expected words are built from the
    // constants, in the decimal form that Audit produces.
    const std::string s = std::to_string(POLICY_AUDIT_EVENT_SUCCESS), f = std::to_string(POLICY_AUDIT_EVENT_FAILURE),
                      both = std::to_string(POLICY_AUDIT_EVENT_SUCCESS | POLICY_AUDIT_EVENT_FAILURE);
    using Words = std::vector<std::string>;
    // After the mode word come nine categories in the order of the POLICY_AUDIT_EVENT_TYPE
    // enumeration: system at index 0, logon at 1, object access at 2, account logon at 8. Hence
    // the success word stands first and the failure word last, with zeros for what the description
    // leaves out.
    EXPECT_EQ(Audit(u"DC01"), (Words{"on", s, both, "0", "0", "0", "0", "0", "0", f}));
    // Switched off, the categories are kept.
    EXPECT_EQ(Audit(u"PC01"), (Words{"off", "0", "0", both, "0", "0", "0", "0", "0", "0"}));
    // NT 4 keeps seven categories.
    EXPECT_EQ(Audit(u"NT4"), (Words{"on", both, "0", "0", "0", "0", "0", "0"}));
    // Without any policy described, auditing is off and the nine categories are still listed as
    // zeros. NT4 above stops at index 6, which is why the account logon setting in its description
    // does not appear there.
    EXPECT_EQ(Audit(u"HOMEPC"), (Words{"off", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
}

TEST_F(Policies, RightsUnknownOrListedWithoutHolders)
{
    // Returns the raw status for the tests to compare, and the count through a reference. The
    // policy handle and the SID buffer are released on return, so callers see numbers but no SIDs.
    auto enumerate = [](const WCHAR* server, const WCHAR* right, ULONG& count) {
        LsaPolicy policy;
        Open(server, policy);
        WString text = right;
        LSA_UNICODE_STRING name = Lsa(text);
        LsaMemory<LSA_ENUMERATION_INFORMATION> sids;
        // Starts from a value that no expected answer has, so that the final check for 0 proves
        // the call wrote the count.
        count = 99;
        return LsaEnumerateAccountsWithUserRight(policy.handle(), &name, sids.put(), &count);
    };
    ULONG count = 0;
    // The three failing calls separate two cases. A right in the computer's unknownRights gives
    // STATUS_NO_SUCH_PRIVILEGE; a known right without holders gives STATUS_NO_MORE_ENTRIES. The
    // same right asked of DC01 shows that being unknown is a matter of the single computer.
    EXPECT_EQ(enumerate(u"PC01", u"SeCreatePermanentPrivilege", count), STATUS_NO_SUCH_PRIVILEGE);
    EXPECT_EQ(enumerate(u"PC01", u"SeDebugPrivilege", count), STATUS_NO_MORE_ENTRIES);
    EXPECT_EQ(enumerate(u"DC01", u"SeCreatePermanentPrivilege", count), STATUS_NO_MORE_ENTRIES);
    EXPECT_EQ(enumerate(u"DC01", u"SeBatchLogonRight", count), STATUS_SUCCESS);  // listed, held by nobody
    EXPECT_EQ(count, 0u);
}

// The value of `name` in HKLM\`path` of `server` as "type:text" (texts and
// numbers), "<no key>" or "<missing>".
std::string Value(const WCHAR* server, const WString& path, const WCHAR* name)
{
    // root is declared first so that key, opened beneath it, is closed before it. A failed
    // connection has a result of its own, "<no registry>", distinct from a key that cannot be
    // opened.
    platform::RegKey root, key;
    if (RegConnectRegistryW(server, HKEY_LOCAL_MACHINE, root.put()) != ERROR_SUCCESS) return "<no registry>";
    if (RegOpenKeyExW(root.handle(), path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return "<no key>";
    DWORD type = 0, size = 0;
    // With no data buffer the call reports just the type and the size in bytes, which sizes the
    // buffer for the second call.
    if (RegQueryValueExW(key.handle(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return "<missing>";
    // The two spare bytes keep the data pointer non-null even for a value of zero bytes. They are
    // not part of the text, since the loop below is bounded by size.
    std::vector<BYTE> data(size + 2);
    EXPECT_EQ(RegQueryValueExW(key.handle(), name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
    if (type == REG_DWORD) return "4:" + std::to_string(*reinterpret_cast<DWORD*>(data.data()));
    std::string text;
    // Characters are rebuilt from little-endian byte pairs, and i + 1 < size skips a lone trailing
    // byte. A zero character becomes '|', so terminators show in the result: "days" stored with
    // its terminator reads "1:days|". The narrowing to char suits ASCII texts.
    for (DWORD i = 0; i + 1 < size; i += 2) {
        WCHAR c = static_cast<WCHAR>(data[i] | (data[i + 1] << 8));
        text += c ? static_cast<char>(c) : '|';
    }
    return std::to_string(type) + ":" + text;
}

TEST(PolicyKeys, SecurityOptionsAndIpsecPoliciesAreRegistryKeys)
{
    // This test has no fixture, so it clears the simulated network itself, before describing its
    // own and again at the end.
    sim::ResetNetwork();
    // Each option is given as place, display name, display type and further fields in JSON.
    // LmCompatibilityLevel is set twice on purpose, to 2 by its option and to 3 by the explicit
    // Value, to check which of them wins.
    sim::NetworkBuilder()
        .Computer("SRV", {.major = 5, .minor = 2})
        .SecurityOption("MACHINE/System/CurrentControlSet/Control/Lsa/AuditBaseObjects",
                        "Audit: Audit the access of global system objects", "boolean", R"({"value": 1})")
        .SecurityOption("MACHINE/System/CurrentControlSet/Services/Netlogon/Parameters/MaximumPasswordAge",
                        "Domain member: Maximum machine account password age", "number", R"({"unit": "days"})")
        .SecurityOption("MACHINE/System/CurrentControlSet/Control/Lsa/LmCompatibilityLevel",
                        "Network security: LAN Manager authentication level", "choice",
                        R"({"choices": ["0|Send LM & NTLM responses", "2|Send NTLM response only"], "value": 2})")
        .SecurityOption("MACHINE/System/CurrentControlSet/Control/SecurePipeServers/Winreg/AllowedPaths/Machine",
                        "Network access: Remotely accessible registry paths", "multiText",
                        R"({"value": {"multi_sz": ["a", "b"]}})")
        .IpsecPolicy("Server (Request Security)", "For all IP traffic, always request security")
        .IpsecPolicy("All IP Traffic", "", "ipsecFilter")
        .Key("HKLM\\SYSTEM\\CurrentControlSet\\Control\\Lsa")
        .Value("LmCompatibilityLevel", 3u)  // the description's own keys come last
        .Install();
    // Only the backslash separates registry keys, so a place written with slashes is one single
    // key name below Reg Values. Replacing its slashes would look for a nested path instead.
    const WString regValues = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\SeCEdit\\Reg Values\\";
    const WString audit = regValues + u"MACHINE/System/CurrentControlSet/Control/Lsa/AuditBaseObjects";
    EXPECT_EQ(Value(u"SRV", audit, u"DisplayName"), "1:Audit: Audit the access of global system objects|");
    // DisplayType and ValueType are independent numbers. A boolean is shown as type 0 and stored
    // as registry type 4, a REG_DWORD.
    EXPECT_EQ(Value(u"SRV", audit, u"DisplayType"), "4:0");
    EXPECT_EQ(Value(u"SRV", audit, u"ValueType"), "4:4");
    EXPECT_EQ(Value(u"SRV", audit, u"DisplayChoices"), "<missing>");
    // The option's value is written to the real key as well: MACHINE becomes HKEY_LOCAL_MACHINE,
    // the last part of the place becomes the value name, and what lies between is the key path.
    // The lookup spells SYSTEM in capitals because key names ignore case.
    EXPECT_EQ(Value(u"SRV", u"SYSTEM\\CurrentControlSet\\Control\\Lsa", u"AuditBaseObjects"), "4:1");
    EXPECT_EQ(Value(u"SRV", u"SYSTEM\\CurrentControlSet\\Control\\Lsa", u"LmCompatibilityLevel"), "4:3");

    const WString age = regValues + u"MACHINE/System/CurrentControlSet/Services/Netlogon/Parameters/MaximumPasswordAge";
    EXPECT_EQ(Value(u"SRV", age, u"DisplayUnit"), "1:days|");
    EXPECT_EQ(Value(u"SRV", age, u"DisplayType"), "4:1");
    // Without a value the option's key is there, its value is not.
    EXPECT_EQ(Value(u"SRV", u"System\\CurrentControlSet\\Services\\Netlogon\\Parameters", u"MaximumPasswordAge"),
              "<missing>");
    const WString level = regValues + u"MACHINE/System/CurrentControlSet/Control/Lsa/LmCompatibilityLevel";
    // The bars have two origins here. The one after "0" is part of the choice text, the one after
    // "responses" is a string terminator, and the closing pair is the last string's terminator
    // followed by the one ending the REG_MULTI_SZ.
    EXPECT_EQ(Value(u"SRV", level, u"DisplayChoices"), "7:0|Send LM & NTLM responses|2|Send NTLM response only||");
    const WString paths = regValues + u"MACHINE/System/CurrentControlSet/Control/SecurePipeServers/Winreg/AllowedPaths/Machine";
    // A multiText option is stored as registry type 7, REG_MULTI_SZ, but displayed as type 4; the
    // two fours in this test mean different things.
    EXPECT_EQ(Value(u"SRV", paths, u"ValueType"), "4:7");
    EXPECT_EQ(Value(u"SRV", paths, u"DisplayType"), "4:4");

    platform::RegKey root, local;
    // Fatal checks, because the enumeration below needs an open key.
    ASSERT_EQ(RegConnectRegistryW(u"SRV", HKEY_LOCAL_MACHINE, root.put()), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(root.handle(), u"SOFTWARE\\Policies\\Microsoft\\Windows\\IPSec\\Policy\\Local", 0,
                            KEY_READ, local.put()),
              ERROR_SUCCESS);
    std::vector<std::string> names;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        // The length goes in as the buffer's capacity and comes out as the length of the name, so
        // it must be set again on each pass. Otherwise a longer name after a shorter one would
        // fail and end the loop early.
        DWORD length = 256;
        if (RegEnumKeyExW(local.handle(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.push_back(N(name));
    }
    // Guards the indexing of names[0] and names[1] that follows.
    ASSERT_EQ(names.size(), 2u);
    // rfind with position 0 tests for a prefix. The rest of the name is an id that the description
    // leaves open, so it is not compared. The filter was described second but is listed first, as
    // "ipsecFilter" sorts before "ipsecPolicy".
    EXPECT_EQ(names[0].rfind("ipsecFilter{", 0), 0u);
    EXPECT_EQ(names[1].rfind("ipsecPolicy{", 0), 0u);
    const WString policy = u"SOFTWARE\\Policies\\Microsoft\\Windows\\IPSec\\Policy\\Local\\" + W(names[1]);
    // The class was not given for this object, so this also checks the default, ipsecPolicy.
    EXPECT_EQ(Value(u"SRV", policy, u"ClassName"), "1:ipsecPolicy|");
    EXPECT_EQ(Value(u"SRV", policy, u"ipsecName"), "1:Server (Request Security)|");
    EXPECT_EQ(Value(u"SRV", policy, u"description"), "1:For all IP traffic, always request security|");
    const WString filter = u"SOFTWARE\\Policies\\Microsoft\\Windows\\IPSec\\Policy\\Local\\" + W(names[0]);
    EXPECT_EQ(Value(u"SRV", filter, u"description"), "<missing>");
    // The child key is closed before its root, and both before the network they belong to is
    // reset.
    local.reset();
    root.reset();
    sim::ResetNetwork();
}

TEST(PolicyKeys, RefusedDescriptions)
{
    // Each entry pairs a description with the error expected for it, led by the path to the
    // offending field with indexes counted from 0. Boundaries are chosen closely: 4294967296 is
    // one more than a DWORD holds, and "machine/A/b" repeats "MACHINE/a/b" because places are
    // compared without case. The text for the duplicate IPsec policy stops at the brace, where the
    // id would begin.
    const Refusal refusals[] = {
        {R"({"computers": [{"name": "PC", "policy": {"password": {"maximumAge": "forever"}}}]})",
         "/computers/0/policy/password/maximumAge: expected a number of seconds or \"never\", found \"forever\""},
        {R"({"computers": [{"name": "PC", "policy": {"password": {"minimumAge": "never"}}}]})",
         "/computers/0/policy/password/minimumAge: expected a number"},
        {R"({"computers": [{"name": "PC", "policy": {"lockout": {"duration": 4294967296}}}]})",
         "/computers/0/policy/lockout/duration: out of range"},
        {R"({"computers": [{"name": "PC", "policy": {"lockout": {"threshhold": 3}}}]})",
         "/computers/0/policy/lockout/threshhold: unknown field"},
        {R"({"computers": [{"name": "PC", "policy": {"audit": {"logon": "all"}}}]})",
         "/computers/0/policy/audit/logon: expected \"none\", \"success\", \"failure\" or \"both\", found \"all\""},
        {R"({"computers": [{"name": "PC", "policy": {"unknownRights": ["SeFlyPrivilege"]}}]})",
         "/computers/0/policy/unknownRights/0: unknown user right \"SeFlyPrivilege\""},
        {R"({"computers": [{"name": "PC", "policy": {"unknownRights": ["SeDebugPrivilege", "sedebugprivilege"]}}]})",
         "/computers/0/policy/unknownRights/1: user right \"sedebugprivilege\" given twice"},
        {R"({"computers": [{"name": "PC", "rights": {"SeDebugPrivilege": []},
                            "policy": {"unknownRights": ["SeDebugPrivilege"]}}]})",
         "/computers/0/policy/unknownRights: user right \"SeDebugPrivilege\" is not known here but has holders"},
        {R"({"domains": [{"name": "D"}], "computers": [{"name": "DC", "type": ["DOMAIN_CTRL"], "policy": {}}]})",
         "/computers/0/policy: a domain controller's policy is its domain's: describe it under the domain D"},
        {R"({"domains": [{"name": "W", "workgroup": true, "policy": {}}]})", "/domains/0/policy: a workgroup has no policy"},
        {R"({"computers": [{"name": "PC", "securityOptions": [{"place": "MACHINE/Lsa", "displayName": "x",
                                                                 "displayType": 0}]}]})",
         "/computers/0/securityOptions/0/place: expected \"MACHINE/key/path/ValueName\""},
        {R"({"computers": [{"name": "PC", "securityOptions": [{"place": "USER/Software/x", "displayName": "x",
                                                                 "displayType": 0}]}]})",
         "/computers/0/securityOptions/0/place: the security configuration editor's places here begin with MACHINE"},
        {R"({"computers": [{"name": "PC", "securityOptions": [{"place": "MACHINE/a/b", "displayName": "x",
                                                                 "displayType": "flag"}]}]})",
         "/computers/0/securityOptions/0/displayType: expected \"boolean\", \"number\", \"text\", \"choice\""},
        {R"({"computers": [{"name": "PC", "securityOptions": [{"place": "MACHINE/a/b", "displayName": "x",
                                                                 "displayType": 3, "choices": ["Enabled"]}]}]})",
         "/computers/0/securityOptions/0/choices/0: expected a choice \"value|text\", found \"Enabled\""},
        {R"({"computers": [{"name": "PC", "securityOptions": [{"place": "MACHINE/a/b", "displayType": 0}]}]})",
         "/computers/0/securityOptions/0: missing field \"displayName\""},
        {R"({"computers": [{"name": "PC", "securityOptions": [
              {"place": "MACHINE/a/b", "displayName": "x", "displayType": 0},
              {"place": "machine/A/b", "displayName": "y", "displayType": 0}]}]})",
         "/computers/0/securityOptions/1/place: security option \"machine/A/b\" described twice"},
        {R"({"computers": [{"name": "PC", "securityOptions": [{"place": "MACHINE/a/b", "displayName": "x",
                                                                 "displayType": 0, "value": [1]}]}]})",
         "/computers/0/securityOptions/0/HKLM\\a/values/b: expected a text, a number, null or an object"},
        {R"({"computers": [{"name": "PC", "ipsecPolicies": [{"name": "p", "id": "72385230"}]}]})",
         "/computers/0/ipsecPolicies/0/id: expected an id \"{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}\""},
        {R"({"computers": [{"name": "PC", "ipsecPolicies": [{"name": "p"}, {"name": "p"}]}]})",
         "/computers/0/ipsecPolicies/1: IP security object \"ipsecPolicy{"},
        {R"({"computers": [{"name": "PC", "ipsecPolicies": [{"description": "p"}]}]})",
         "/computers/0/ipsecPolicies/0: missing field \"name\""},
    };
    ExpectRefusals(refusals);
}

}  // namespace
