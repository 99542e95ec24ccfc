// Security identifiers, account lookups as each computer resolves them,
// and the security authority's policy: opening it, converting its
// statuses, the domains a controller trusts.
#include <vector>

#include "platform/handles.h"
#include "platform/mpr.h"
#include "platform/security.h"
#include "sim_test.h"

using namespace simtest;
using platform::LocalMemory;
using platform::LsaMemory;
using platform::LsaPolicy;

namespace {

// Exercises the simulated security calls: turning identifiers into text and back, resolving
// accounts as seen from different computers, and querying the local security authority. The
// fixture builds two domains with accounts, a third that is only trusted, and a workgroup, and the
// answers depend on which computer is asked. Lookup condenses one account query into a single
// string, so a table can hold names and errors side by side. The policy tests open a handle first
// and then use it, and the rights asked for at opening limit what the handle can do later.
class Security : public SimTest {
protected:
    // The trust runs one way: CORP trusts SALES and PARTNERS, and neither trusts it back. PC02 has
    // an identifier of its own, so its local accounts are told apart from CORP's by everything
    // before the last number. Its account 500 is named "Admin" to show that the number, not the
    // name, marks the built-in administrator.
    void SetUp() override
    {
        SimTest::SetUp();
        sim::NetworkBuilder()
            .Domain("CORP", "S-1-5-21-100-200-300")
            .Trusts("SALES")
            .Trusts("PARTNERS")
            .DomainAccount("jsmith", 1105)
            .DomainAccount("Staff", 1200, "group")
            .Computer("HERE", {.major = 6, .minor = 1})
            .Computer("DC01", {.type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL})
            .Computer("PC02")
            .Sid("S-1-5-21-7-8-9")
            .LocalAccount("Admin", 500)  // the renamed administrator
            .LocalAccount("backup", 1001)
            .Computer("LOCKED")
            .DeniesUntilConnected("CORP\\admin", "pw")
            .Domain("SALES", "S-1-5-21-400-500-600")
            .DomainAccount("mkt", 1300)
            .Computer("SDC", {.type = SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL})
            .Domain("PARTNERS")
            .Workgroup("HOME")
            .Computer("LAPTOP")
            .Install();
    }

    // "DOMAIN\name (use)" as `system` resolves `sidText`, or the failure.
    std::string Lookup(const char16_t* system, const char* sidText)
    {
        LocalMemory<void> sid;
        WString text = W(sidText);
        EXPECT_TRUE(ConvertStringSidToSidW(text.c_str(), sid.put()));
        // Both sizes are in characters, not bytes, and have to match the arrays, since the call
        // writes up to that many.
        WCHAR name[250], domain[230];
        DWORD nameSize = 250, domainSize = 230;
        SID_NAME_USE use;
        // The error is fetched at once, before another call can replace it. The number in a
        // successful result is the kind of account: 1 user, 2 group, 3 domain, 4 alias, 5
        // well-known group.
        if (!LookupAccountSidW(system, sid.get(), name, &nameSize, domain, &domainSize, &use))
            return "error " + std::to_string(GetLastError());
        return N(domain) + "\\" + N(name) + " (" + std::to_string(use) + ")";
    }
};

TEST_F(Security, SidTextsRoundTrip)
{
    // The last text has an authority that does not fit in 32 bits, the case in which the standard
    // text form uses hexadecimal.
    for (const char* text : {"S-1-1-0", "S-1-5-32-544", "S-1-5-21-100-200-300-1105", "S-1-0x123456789ABC-1"}) {
        LocalMemory<void> sid;
        WString wide = W(text);
        ASSERT_TRUE(ConvertStringSidToSidW(wide.c_str(), sid.put())) << text;
        EXPECT_TRUE(IsValidSid(sid.get()));
        LocalMemory<WCHAR> back;
        ASSERT_TRUE(ConvertSidToStringSidW(sid.get(), back.put()));
        EXPECT_EQ(N(back.get()), text);
    }
    // Each text breaks one rule: no authority, a revision other than 1, a wrong prefix, a trailing
    // dash. 4294967296 is one more than a 32-bit part can hold, and the last text has 16 such
    // parts where 15 is the limit.
    for (const char* bad : {"", "S-1", "S-2-5-32", "X-1-5", "S-1-5-", "S-1-5-4294967296",
                            "S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16"}) {
        LocalMemory<void> sid;
        WString wide = W(bad);
        EXPECT_FALSE(ConvertStringSidToSidW(wide.c_str(), sid.put())) << bad;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
    }
}

TEST_F(Security, AccountsAsEachComputerSeesThem)
{
    struct Case {
        const char16_t* system;
        const char* sid;
        const char* expected;
    };
    // The numbers in the failures are 1332 for ERROR_NONE_MAPPED, 5 for access denied and 53 for a
    // bad network path. Everyone has no domain, so its result starts with the backslash. Guest
    // (501) was never described for PC02 and still resolves, whereas 1002 does not. Even a
    // universal identifier fails when the computer asked cannot be used.
    const Case cases[] = {
        {nullptr, "S-1-1-0", "\\Everyone (5)"},
        {u"\\\\LAPTOP", "S-1-5-32-544", "BUILTIN\\Administrators (4)"},
        {u"LAPTOP", "S-1-5-18", "NT AUTHORITY\\SYSTEM (5)"},
        {u"\\\\DC01", "S-1-5-21-100-200-300-500", "CORP\\Administrator (1)"},
        {u"\\\\DC01", "S-1-5-21-100-200-300-1105", "CORP\\jsmith (1)"},
        {u"\\\\DC01", "S-1-5-21-100-200-300-1200", "CORP\\Staff (2)"},
        {u"\\\\DC01", "S-1-5-21-100-200-300", "CORP\\CORP (3)"},
        {u"\\\\DC01", "S-1-5-21-400-500-600-1300", "SALES\\mkt (1)"},  // through the trust
        {u"\\\\PC02", "S-1-5-21-7-8-9-500", "PC02\\Admin (1)"},
        {u"\\\\PC02", "S-1-5-21-7-8-9-501", "PC02\\Guest (1)"},
        {u"\\\\PC02", "S-1-5-21-7-8-9-1001", "PC02\\backup (1)"},
        {u"\\\\PC02", "S-1-5-21-100-200-300-1105", "CORP\\jsmith (1)"},  // a member sees its domain
        {u"\\\\SDC", "S-1-5-21-100-200-300-1105", "error 1332"},         // SALES does not trust CORP
        {u"\\\\PC02", "S-1-5-21-7-8-9-1002", "error 1332"},              // a deleted account
        {u"\\\\LAPTOP", "S-1-5-21-100-200-300-500", "error 1332"},
        {u"\\\\LOCKED", "S-1-1-0", "error 5"},
        {u"\\\\NOWHERE", "S-1-1-0", "error 53"},
    };
    for (const Case& c : cases) EXPECT_EQ(Lookup(c.system, c.sid), c.expected) << c.sid;
}

TEST_F(Security, LookupsAskForTheRoomTheyNeed)
{
    LocalMemory<void> sid;
    ASSERT_TRUE(ConvertStringSidToSidW(u"S-1-5-21-100-200-300-1105", sid.put()));
    WCHAR name[4], domain[4];
    DWORD nameSize = 4, domainSize = 4;
    SID_NAME_USE use;
    // Both buffers are too small, and both needed sizes must come back from the one call, so a
    // caller can retry once.
    EXPECT_FALSE(LookupAccountSidW(u"DC01", sid.get(), name, &nameSize, domain, &domainSize, &use));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(nameSize, 7u);    // "jsmith" and its terminator
    EXPECT_EQ(domainSize, 5u);  // "CORP"

    DWORD sidSize = 0;
    domainSize = 0;
    EXPECT_FALSE(LookupAccountNameW(u"\\\\PC02", u"CORP\\jsmith", nullptr, &sidSize, nullptr, &domainSize, &use));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The first call, with both sizes at zero, supplied these sizes. The buffers also serve the
    // lookups below: identifiers of accounts in the same domain have equally many parts and thus
    // equal size.
    std::vector<BYTE> found(sidSize);
    std::vector<WCHAR> foundDomain(domainSize);
    ASSERT_TRUE(LookupAccountNameW(u"\\\\PC02", u"CORP\\jsmith", found.data(), &sidSize, foundDomain.data(),
                                   &domainSize, &use));
    EXPECT_TRUE(EqualSid(found.data(), sid.get()));
    EXPECT_EQ(N(foundDomain.data()), "CORP");
    EXPECT_EQ(use, SidTypeUser);
    // The sizes are outputs too, so they are restored from the vectors before each further call.
    // If a smaller value were left behind, the next call could fail for lack of room instead of
    // giving the answer under test.
    sidSize = static_cast<DWORD>(found.size());
    domainSize = static_cast<DWORD>(foundDomain.size());
    // The renamed local administrator is no longer found by its old name;
    // the domain's administrator is.
    ASSERT_TRUE(
        LookupAccountNameW(u"PC02", u"Administrator", found.data(), &sidSize, foundDomain.data(), &domainSize, &use));
    EXPECT_EQ(N(foundDomain.data()), "CORP");
    sidSize = static_cast<DWORD>(found.size());
    domainSize = static_cast<DWORD>(foundDomain.size());
    EXPECT_FALSE(LookupAccountNameW(u"PC02", u"nobody", found.data(), &sidSize, foundDomain.data(), &domainSize, &use));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NONE_MAPPED));
}

TEST_F(Security, PolicyOpensWithTheStatusOfTheComputer)
{
    struct Case {
        const char16_t* system;
        NTSTATUS status;
        ULONG error;
    };
    // A null pointer and an empty name both mean the local computer.
    const Case cases[] = {
        {nullptr, STATUS_SUCCESS, 0},
        {u"", STATUS_SUCCESS, 0},
        {u"\\\\DC01", STATUS_SUCCESS, 0},
        {u"LOCKED", STATUS_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {u"NOWHERE", STATUS_BAD_NETWORK_PATH, ERROR_BAD_NETPATH},
    };
    for (const Case& c : cases) {
        WString name = c.system ? WString(c.system) : WString();
        // Lengths are in bytes: the first without the terminator, the second with it. "LOCKED"
        // gives 12 and 14. The structure only points at the characters, so `name` has to outlive
        // it.
        LSA_UNICODE_STRING system{static_cast<USHORT>(name.size() * 2), static_cast<USHORT>(name.size() * 2 + 2),
                                  name.data()};
        LSA_OBJECT_ATTRIBUTES attributes{};
        LsaPolicy policy;
        NTSTATUS status =
            LsaOpenPolicy(c.system ? &system : nullptr, &attributes, POLICY_VIEW_LOCAL_INFORMATION, policy.put());
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(LsaNtStatusToWinError(status), c.error);
        EXPECT_EQ(static_cast<bool>(policy), status == STATUS_SUCCESS);
    }
    struct Conversion {
        NTSTATUS status;
        ULONG error;
    };
    // A status that wraps a Windows error in its low 16 bits is unwrapped, so 0xC0070000 | 1219
    // gives 1219. A status with no translation gives ERROR_MR_MID_NOT_FOUND.
    for (const Conversion& c :
         {Conversion{STATUS_NO_MORE_ENTRIES, ERROR_NO_MORE_ITEMS}, Conversion{STATUS_MORE_ENTRIES, ERROR_MORE_DATA},
          Conversion{STATUS_LOGON_FAILURE, ERROR_LOGON_FAILURE},
          Conversion{RPC_NT_SERVER_UNAVAILABLE, RPC_S_SERVER_UNAVAILABLE},
          Conversion{static_cast<NTSTATUS>(0xC0070000 | 1219), 1219},
          Conversion{static_cast<NTSTATUS>(0xC0DEC0DE), ERROR_MR_MID_NOT_FOUND}})
        EXPECT_EQ(LsaNtStatusToWinError(c.status), c.error) << std::hex << c.status;
    EXPECT_EQ(LsaClose(reinterpret_cast<LSA_HANDLE>(0x42)), STATUS_INVALID_HANDLE);
}

TEST_F(Security, TrustedDomainsComeInBatchesOfThePreferredLength)
{
    WString name = u"DC01";
    LSA_UNICODE_STRING system{8, 10, name.data()};
    LSA_OBJECT_ATTRIBUTES attributes{};
    LsaPolicy policy;
    ASSERT_EQ(LsaOpenPolicy(&system, &attributes, POLICY_VIEW_LOCAL_INFORMATION, policy.put()), STATUS_SUCCESS);
    LSA_ENUMERATION_HANDLE context = 0;
    std::vector<std::string> trusted;
    NTSTATUS status;
    // The context remembers the position and must keep its value between calls. STATUS_SUCCESS
    // does not end the loop; STATUS_NO_MORE_ENTRIES does. The limit of five names stops a list
    // that would never finish.
    do {
        LsaMemory<LSA_TRUST_INFORMATION> batch;
        ULONG count = 0;
        status = LsaEnumerateTrustedDomains(policy.handle(), &context, batch.put(), 60, &count);
        if (status == STATUS_NO_MORE_ENTRIES) break;
        ASSERT_TRUE(status == STATUS_SUCCESS || status == STATUS_MORE_ENTRIES) << std::hex << status;
        EXPECT_EQ(count, 1u);  // 60 bytes hold one record
        // The name comes with a length in bytes and need not be terminated, so the string is built
        // from Length / 2 characters.
        trusted.push_back(N(WString(batch->Name.Buffer, batch->Name.Length / 2)));
        EXPECT_TRUE(IsValidSid(batch->Sid));
    } while (trusted.size() < 5);
    EXPECT_EQ(trusted, (std::vector<std::string>{"SALES", "PARTNERS"}));

    // Opening with audit rights alone succeeds; the refusal comes at the enumeration. The handle
    // keeps the rights it was opened with.
    LsaPolicy auditOnly;
    ASSERT_EQ(LsaOpenPolicy(&system, &attributes, POLICY_VIEW_AUDIT_INFORMATION, auditOnly.put()), STATUS_SUCCESS);
    LsaMemory<LSA_TRUST_INFORMATION> batch;
    ULONG count = 0;
    context = 0;
    EXPECT_EQ(LsaEnumerateTrustedDomains(auditOnly.handle(), &context, batch.put(), 60, &count), STATUS_ACCESS_DENIED);

    // LSA memory is released by LsaFreeMemory only.
    LocalMemory<void> sid;
    ASSERT_TRUE(ConvertStringSidToSidW(u"S-1-1-0", sid.put()));
    EXPECT_EQ(LsaFreeMemory(sid.get()), STATUS_INVALID_PARAMETER);
}

TEST_F(Security, UserRightsAndAuditPolicy)
{
    LSA_OBJECT_ATTRIBUTES attributes{};
    LsaPolicy policy;
    ASSERT_EQ(LsaOpenPolicy(nullptr, &attributes, POLICY_LOOKUP_NAMES | POLICY_VIEW_AUDIT_INFORMATION, policy.put()),
              STATUS_SUCCESS);
    WString right = u"SeBackupPrivilege";
    LSA_UNICODE_STRING name{static_cast<USHORT>(right.size() * 2), static_cast<USHORT>(right.size() * 2 + 2),
                            right.data()};
    LsaMemory<LSA_ENUMERATION_INFORMATION> holders;
    // Starting at 7 shows that the call itself sets the count to zero. A known privilege that
    // nobody holds ends in STATUS_NO_MORE_ENTRIES, whereas an unknown one is an error of its own.
    ULONG count = 7;
    EXPECT_EQ(LsaEnumerateAccountsWithUserRight(policy.handle(), &name, holders.put(), &count), STATUS_NO_MORE_ENTRIES);
    EXPECT_EQ(count, 0u);
    WString unknown = u"SeMadeUpPrivilege";
    LSA_UNICODE_STRING other{static_cast<USHORT>(unknown.size() * 2), 0, unknown.data()};
    EXPECT_EQ(LsaEnumerateAccountsWithUserRight(policy.handle(), &other, holders.put(), &count),
              STATUS_NO_SUCH_PRIVILEGE);

    LsaMemory<POLICY_AUDIT_EVENTS_INFO> audit;
    ASSERT_EQ(LsaQueryInformationPolicy(policy.handle(), PolicyAuditEventsInformation, audit.put()), STATUS_SUCCESS);
    EXPECT_EQ(audit->MaximumAuditEventCount, 9u);
    // With nine entries, index 8 is the last one, so this reads right up to the end of the array.
    EXPECT_EQ(audit->EventAuditingOptions[8], 0u);
}

}  // namespace
