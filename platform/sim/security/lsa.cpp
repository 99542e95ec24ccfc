// The local security authority of a computer: its policy handle, the
// domains it trusts, the holders of user rights (as its account database
// gives them: a controller's are its domain's) and its policy records (the
// audit policy as security_policy.h gives it).
#include <algorithm>
#include <cstring>

#include "accounts.h"
#include "ntstatus.h"
#include "platform/sim/gate.h"
#include "platform/sim/handle_table.h"
#include "platform/sim/records.h"
#include "platform/sim/security/security_policy.h"
#include "platform/sim/user_rights.h"

namespace {

using namespace sim;

// What a policy handle stands for. The shared pointer keeps the network alive as long as the
// record exists, even if its other owners let go; the computer is a plain pointer and keeps
// nothing alive by itself.
struct Policy {
    std::shared_ptr<const Network> network;
    const Computer* computer;
    ACCESS_MASK access;
};

// Answers null when the table has no policy for the handle, which callers turn into
// STATUS_INVALID_HANDLE. The shared pointer they hold keeps the record alive until their call
// ends.
std::shared_ptr<Policy> FindPolicy(LSA_HANDLE handle) { return FindHandle<Policy>(handle, HandleKind::LsaPolicy); }

// All wanted bits must be granted, not just one of them. GENERIC_ALL is widened to
// POLICY_ALL_ACCESS before the comparison, and a handle opened with MAXIMUM_ALLOWED passes
// whatever is asked.
bool Allows(const Policy& policy, ACCESS_MASK wanted)
{
    const ACCESS_MASK granted = policy.access & GENERIC_ALL ? POLICY_ALL_ACCESS : policy.access;
    return (granted & wanted) == wanted || (policy.access & MAXIMUM_ALLOWED);
}

// Length is in bytes and the text needs no terminator, so the size comes from Length alone: a
// Length of 10 gives 5 characters. A null string or null buffer gives an empty text.
WString Unicode(const LSA_UNICODE_STRING* text)
{
    if (!text || !text->Buffer) return WString();
    return WString(text->Buffer, text->Length / sizeof(WCHAR));
}

// Both lengths are in bytes and only MaximumLength includes the terminator: "CORP" gives 8 and 10.
// The characters are placed by `records`, so the field is usable only with the buffer that Finish
// returns.
void SetUnicode(Records<LSA_TRUST_INFORMATION>& records, LSA_UNICODE_STRING& field, const WString& text)
{
    field.Length = static_cast<USHORT>(text.size() * sizeof(WCHAR));
    field.MaximumLength = static_cast<USHORT>(field.Length + sizeof(WCHAR));
    records.Text(field.Buffer, text);
}

}  // namespace

NTSTATUS NTAPI LsaOpenPolicy(PLSA_UNICODE_STRING SystemName, PLSA_OBJECT_ATTRIBUTES ObjectAttributes,
                             ACCESS_MASK DesiredAccess, PLSA_HANDLE PolicyHandle)
{
    if (!ObjectAttributes || !PolicyHandle) return STATUS_INVALID_PARAMETER;
    *PolicyHandle = nullptr;
    // A null SystemName becomes an empty text here, so Reach is handed a real string in either
    // case. The caller's handle has already been cleared, so it stays null if Reach fails.
    WString name = Unicode(SystemName);
    Target target;
    if (DWORD status = Reach(name.c_str(), "LsaOpenPolicy", target)) return NtStatusFromWin32(status);
    // The requested access is stored as given and not judged here; each later call tests the bits
    // it needs through Allows, so a handle with too little access fails there and not at opening.
    auto policy = std::make_shared<Policy>(Policy{target.network, target.computer, DesiredAccess});
    *PolicyHandle = AddHandleAs<LSA_HANDLE>(HandleKind::LsaPolicy, std::move(policy));
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI LsaClose(LSA_HANDLE ObjectHandle)
{
    return RemoveHandle(reinterpret_cast<uintptr_t>(ObjectHandle), HandleKind::LsaPolicy) ? STATUS_SUCCESS
                                                                                          : STATUS_INVALID_HANDLE;
}

NTSTATUS NTAPI LsaFreeMemory(PVOID Buffer)
{
    // Freeing null succeeds, so callers may pass on the null buffer that a failed or empty query
    // left them.
    if (!Buffer) return STATUS_SUCCESS;
    // The buffer kind must match the one given to Finish in the calls below, or their results
    // could not be released here.
    return ReleaseBuffer(BufferKind::Lsa, Buffer) ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER;
}

NTSTATUS NTAPI LsaEnumerateTrustedDomains(LSA_HANDLE PolicyHandle, PLSA_ENUMERATION_HANDLE EnumerationContext,
                                          PVOID* Buffer, ULONG PreferedMaximumLength, PULONG CountReturned)
{
    if (!EnumerationContext || !Buffer || !CountReturned) return STATUS_INVALID_PARAMETER;
    *Buffer = nullptr;
    *CountReturned = 0;
    // The handle is checked first, then its access, then the injected fault. A fault set up for
    // this call therefore shows only to callers who would otherwise have been served.
    auto policy = FindPolicy(PolicyHandle);
    if (!policy) return STATUS_INVALID_HANDLE;
    if (!Allows(*policy, POLICY_VIEW_LOCAL_INFORMATION)) return STATUS_ACCESS_DENIED;
    if (DWORD status = InjectedFault(*policy->computer, "LsaEnumerateTrustedDomains")) return NtStatusFromWin32(status);

    const Network& network = *policy->network;
    const Domain& home = network.domains[policy->computer->domain];
    static const std::vector<uint16_t> none;
    // Only a controller lists its domain's trusts. Any other computer gets the empty vector, which
    // is static so that the reference stays bound to a living object, and the call then ends with
    // STATUS_NO_MORE_ENTRIES.
    const std::vector<uint16_t>& trusted = policy->computer->controller ? home.trusted : none;
    // The enumeration context is the index of the next domain to return: the caller starts with 0
    // and hands back what the previous call stored.
    size_t first = *EnumerationContext;
    if (first >= trusted.size()) return STATUS_NO_MORE_ENTRIES;

    // As many records as fit the preferred length, at least one.
    size_t count = 0;
    size_t used = 0;
    while (first + count < trusted.size()) {
        const Domain& domain = network.domains[trusted[first + count]];
        size_t bytes = sizeof(LSA_TRUST_INFORMATION) + TextBytes(domain.name) + domain.sid.Length();
        // The first record is taken whatever its size, since otherwise a small preferred length
        // would return nothing and the context would never advance. With records of 60 bytes and a
        // preferred length of 100, the first is taken and the second stops the loop, because 120
        // exceeds 100.
        if (count > 0 && used + bytes > PreferedMaximumLength) break;
        used += bytes;
        ++count;
    }
    Records<LSA_TRUST_INFORMATION> records(count);
    for (size_t i = 0; i < count; ++i) {
        const Domain& domain = network.domains[trusted[first + i]];
        SetUnicode(records, records[i].Name, domain.name);
        records.SidField(records[i].Sid, domain.sid);
    }
    *Buffer = records.Finish(BufferKind::Lsa);
    // Leaving before the count and the context are stored means the caller can repeat the same
    // call without skipping domains.
    if (!*Buffer) return STATUS_NO_MEMORY;
    *CountReturned = static_cast<ULONG>(count);
    *EnumerationContext = static_cast<LSA_ENUMERATION_HANDLE>(first + count);
    // Three trusts fetched two at a time give STATUS_MORE_ENTRIES with the context at 2, then
    // STATUS_SUCCESS with it at 3; a further call gives STATUS_NO_MORE_ENTRIES.
    return first + count < trusted.size() ? STATUS_MORE_ENTRIES : STATUS_SUCCESS;
}

NTSTATUS NTAPI LsaEnumerateAccountsWithUserRight(LSA_HANDLE PolicyHandle, PLSA_UNICODE_STRING UserRight, PVOID* Buffer,
                                                 PULONG CountReturned)
{
    if (!Buffer || !CountReturned) return STATUS_INVALID_PARAMETER;
    *Buffer = nullptr;
    *CountReturned = 0;
    auto policy = FindPolicy(PolicyHandle);
    if (!policy) return STATUS_INVALID_HANDLE;
    if (!Allows(*policy, POLICY_LOOKUP_NAMES)) return STATUS_ACCESS_DENIED;
    if (DWORD status = InjectedFault(*policy->computer, "LsaEnumerateAccountsWithUserRight"))
        return NtStatusFromWin32(status);
    // A named right must be in the general list and also be known to this computer's policy. A
    // null UserRight skips both tests and asks for the holders of any right.
    if (UserRight && (!IsUserRight(Unicode(UserRight)) ||
                      !PolicyOf(*policy->network, *policy->computer).KnowsRight(Unicode(UserRight))))
        return STATUS_NO_SUCH_PRIVILEGE;
    // A controller's authority holds its domain's rights.
    const AccountDatabase* database = DatabaseOf(*policy->network, *policy->computer);
    // SIDs are collected by value in the order they are first met: rights held by A, B and by B, C
    // give A, B, C.
    std::vector<Sid> holders;
    // A right described with no holders is listed with an empty account
    // list; one not described at all is held by nobody.
    bool listed = false;
    if (database) {
        if (UserRight) {
            if (const RightHolders* right = database->FindRight(Unicode(UserRight))) {
                holders = right->holders;
                listed = true;
            }
        } else {
            // Without a right: every account that holds any, once each.
            for (const RightHolders& right : database->rights)
                for (const Sid& sid : right.holders)
                    if (std::find(holders.begin(), holders.end(), sid) == holders.end()) holders.push_back(sid);
        }
    }
    // Either status leaves the buffer null and the count 0, so a caller must look at the count
    // before reading the buffer even after STATUS_SUCCESS.
    if (holders.empty()) return listed ? STATUS_SUCCESS : STATUS_NO_MORE_ENTRIES;
    Records<LSA_ENUMERATION_INFORMATION> records(holders.size());
    for (size_t i = 0; i < holders.size(); ++i) records.SidField(records[i].Sid, holders[i]);
    *Buffer = records.Finish(BufferKind::Lsa);
    if (!*Buffer) return STATUS_NO_MEMORY;
    *CountReturned = static_cast<ULONG>(holders.size());
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI LsaQueryInformationPolicy(LSA_HANDLE PolicyHandle, POLICY_INFORMATION_CLASS InformationClass,
                                         PVOID* Buffer)
{
    if (!Buffer) return STATUS_INVALID_PARAMETER;
    *Buffer = nullptr;
    auto policy = FindPolicy(PolicyHandle);
    if (!policy) return STATUS_INVALID_HANDLE;
    // The fault comes before the access checks here, because the access needed depends on the
    // information class and is tested inside each branch.
    if (DWORD status = InjectedFault(*policy->computer, "LsaQueryInformationPolicy")) return NtStatusFromWin32(status);
    const Network& network = *policy->network;
    const Computer& computer = *policy->computer;

    if (InformationClass == PolicyAuditEventsInformation) {
        if (!Allows(*policy, POLICY_VIEW_AUDIT_INFORMATION)) return STATUS_ACCESS_DENIED;
        // The options are kept whether or not auditing is on, as Windows
        // keeps them; an NT 4 authority has fewer categories.
        const SecurityPolicy& audit = PolicyOf(network, computer);
        // One number sets both the reported count and the bytes copied, so the two cannot
        // disagree: 7 categories copy 28 bytes. The policy's audit array must hold at least as
        // many options as AuditCategoriesOf can return.
        const ULONG categories = AuditCategoriesOf(computer);
        Records<POLICY_AUDIT_EVENTS_INFO> records(1);
        records[0].AuditingMode = audit.auditing ? TRUE : FALSE;
        records[0].MaximumAuditEventCount = categories;
        records.Bytes(records[0].EventAuditingOptions, audit.audit.data(), categories * sizeof(POLICY_AUDIT_EVENT_OPTIONS));
        *Buffer = records.Finish(BufferKind::Lsa);
        return *Buffer ? STATUS_SUCCESS : STATUS_NO_MEMORY;
    }
    // Both classes share one branch because their records have the same layout, a counted name
    // followed by a SID pointer.
    if (InformationClass == PolicyAccountDomainInformation || InformationClass == PolicyPrimaryDomainInformation) {
        if (!Allows(*policy, POLICY_VIEW_LOCAL_INFORMATION)) return STATUS_ACCESS_DENIED;
        const Domain& home = network.domains[computer.domain];
        bool primary = InformationClass == PolicyPrimaryDomainInformation;
        // The account domain is the machine's own, a controller's is its
        // domain; the primary domain is the domain it belongs to (a
        // workgroup has no SID).
        const WString& name = primary || computer.controller ? home.name : computer.name;
        std::optional<Sid> sid;
        // For a member WS1 of the domain CORP, the account query answers WS1 with the computer's
        // SID and the primary query answers CORP with the domain's SID. In a workgroup the primary
        // query leaves `sid` empty, so no SID is attached below.
        if (!primary || home.kind == DomainKind::Domain) sid = primary ? home.sid : computer.sid;
        Records<POLICY_ACCOUNT_DOMAIN_INFO> records(1);
        records[0].DomainName.Length = static_cast<USHORT>(name.size() * sizeof(WCHAR));
        records[0].DomainName.MaximumLength = static_cast<USHORT>(records[0].DomainName.Length + sizeof(WCHAR));
        records.Text(records[0].DomainName.Buffer, name);
        if (sid) records.SidField(records[0].DomainSid, *sid);
        *Buffer = records.Finish(BufferKind::Lsa);
        return *Buffer ? STATUS_SUCCESS : STATUS_NO_MEMORY;
    }
    return STATUS_INVALID_PARAMETER;
}
