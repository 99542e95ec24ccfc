// The LSA calls of lsa_calls.h.  A remote policy's LSA_HANDLE is the address
// of its LsaPolicyHandle, and a result block the address of a buffer kept
// here until LsaFreeMemory, so handles and buffers this backend did not hand
// out go to the simulated network.
#include "lsa_calls.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "handle_table.h"
#include "lsarpc_client.h"
#include "platform/sim/backend/calls.h"
#include "platform/wtext.h"

namespace samba {

namespace {

// Owns each remote policy from OpenPolicy to ClosePolicy; the query calls borrow it through Find
// and fall back to the simulated network when it is not there.
HandleTable<LSA_HANDLE, LsaPolicyHandlePtr> g_policies;

// The result blocks handed out and not yet freed.
class ResultBlocks {
public:
    // Allocates a block and keeps it under its own address, which is what the caller later gives
    // to FreeLsaMemory. A request for zero bytes still gets one byte, so each live block has its
    // own address.
    void* Add(size_t bytes)
    {
        auto block = std::make_unique<unsigned char[]>(bytes ? bytes : 1);
        void* address = block.get();
        std::lock_guard lock(m_mutex);
        m_blocks[address] = std::move(block);
        return address;
    }
    // Erasing the entry frees the memory. False means the address is not one of these blocks, and
    // FreeLsaMemory then passes it on.
    bool Free(void* address)
    {
        std::lock_guard lock(m_mutex);
        return m_blocks.erase(address) != 0;
    }

private:
    std::mutex m_mutex;
    std::map<void*, std::unique_ptr<unsigned char[]>> m_blocks;
};

ResultBlocks g_blocks;

// One result block: `count` records of T at the front, then the texts and
// SIDs they point to.
template <typename T>
class Block {
public:
    // `extra` must cover everything that Sid, Text and Options will append, because the block
    // cannot grow and they do not check for room. The added alignof(T) is slack for padding. The
    // memory belongs to g_blocks from here on, so it outlives this object, which is only a writer.
    Block(size_t count, size_t extra)
        : m_base(static_cast<unsigned char*>(g_blocks.Add(count * sizeof(T) + extra + alignof(T)))),
          m_next(m_base + count * sizeof(T))
    {
        // Records start zeroed, so a pointer that is not filled in later reads as null.
        std::memset(m_base, 0, count * sizeof(T) + extra);
    }
    T& operator[](size_t i) { return reinterpret_cast<T*>(m_base)[i]; }
    void* get() const { return m_base; }
    // Appends a copy of the SID and returns its address inside the block, or null for an empty
    // one, which takes no room.
    PSID Sid(const SidBinary& sid)
    {
        if (sid.empty()) return nullptr;
        unsigned char* at = m_next;
        std::memcpy(at, sid.data(), sid.size());
        m_next += sid.size();
        return at;
    }
    // Appends the text with a terminator and points `field` at it. Length counts bytes without the
    // terminator and MaximumLength with it: with two-byte characters, "CORP" gives 8 and 10.
    void Text(LSA_UNICODE_STRING& field, const WString& text)
    {
        Align(alignof(WCHAR));
        auto* at = reinterpret_cast<WCHAR*>(m_next);
        std::copy(text.begin(), text.end(), at);
        at[text.size()] = 0;
        m_next += (text.size() + 1) * sizeof(WCHAR);
        field.Buffer = at;
        field.Length = static_cast<USHORT>(text.size() * sizeof(WCHAR));
        field.MaximumLength = static_cast<USHORT>(field.Length + sizeof(WCHAR));
    }
    // Appends the values as an array of ULONG; an empty list leaves the field null instead of
    // pointing at the end of the block.
    void Options(ULONG*& field, const std::vector<uint32_t>& values)
    {
        Align(alignof(ULONG));
        auto* at = reinterpret_cast<ULONG*>(m_next);
        for (size_t i = 0; i < values.size(); ++i) at[i] = values[i];
        m_next += values.size() * sizeof(ULONG);
        field = values.empty() ? nullptr : at;
    }

private:
    // Moves the write position up to the next multiple of `alignment`. The skipped bytes come out
    // of the room the caller reserved.
    void Align(size_t alignment)
    {
        while (reinterpret_cast<uintptr_t>(m_next) % alignment) ++m_next;
    }
    unsigned char* m_base;
    unsigned char* m_next;
};

// Room for one Text call: the characters, the terminator, and one more character for Align to use
// up. With two-byte characters "CORP" needs 4 * 2 + 2 + 2 = 12 bytes.
size_t TextBytes(const WString& text) { return (text.size() + 1) * sizeof(WCHAR) + sizeof(WCHAR); }

std::string Utf8Of(const LSA_UNICODE_STRING* text)
{
    if (!text || !text->Buffer) return {};
    // Length is in bytes and the text need not be terminated, so the character count is passed
    // explicitly.
    return ToUtf8(text->Buffer, text->Length / sizeof(WCHAR));
}

}  // namespace

NTSTATUS NTAPI OpenPolicy(PLSA_UNICODE_STRING SystemName, PLSA_OBJECT_ATTRIBUTES ObjectAttributes,
                          ACCESS_MASK DesiredAccess, PLSA_HANDLE PolicyHandle)
{
    std::string server = Utf8Of(SystemName);
    while (!server.empty() && server.front() == '\\') server.erase(0, 1);
    // Without a server name the request is for this computer. Missing arguments are also left to
    // the simulated call, which gets the original SystemName and not the stripped copy.
    if (server.empty() || !ObjectAttributes || !PolicyHandle)
        return sim_LsaOpenPolicy(SystemName, ObjectAttributes, DesiredAccess, PolicyHandle);
    *PolicyHandle = nullptr;
    LsaPolicyHandlePtr policy;
    // The client already answers an NTSTATUS, so it needs only the cast. PolicyHandle stays null
    // on this path.
    if (const uint32_t status = OpenLsaPolicy(server, DesiredAccess, policy)) return static_cast<NTSTATUS>(status);
    *PolicyHandle = g_policies.Add(std::move(policy));
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI ClosePolicy(LSA_HANDLE ObjectHandle)
{
    // Ownership leaves the table first, so the handle is unknown here even if the remote close
    // fails.
    LsaPolicyHandlePtr policy = g_policies.Take(ObjectHandle);
    if (!policy) return sim_LsaClose(ObjectHandle);
    CloseLsaPolicy(std::move(policy));
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI FreeLsaMemory(PVOID Buffer)
{
    // The one free call for every block built in this file, whichever query made it.
    if (Buffer && g_blocks.Free(Buffer)) return STATUS_SUCCESS;
    return sim_LsaFreeMemory(Buffer);
}

NTSTATUS NTAPI QueryInformationPolicy(LSA_HANDLE PolicyHandle, POLICY_INFORMATION_CLASS InformationClass,
                                      PVOID* Buffer)
{
    LsaPolicyHandle* policy = g_policies.Find(PolicyHandle);
    // The handle is looked up before the arguments are checked, so a foreign handle gets the
    // simulated network's own checks.
    if (!policy) return sim_LsaQueryInformationPolicy(PolicyHandle, InformationClass, Buffer);
    if (!Buffer) return STATUS_INVALID_PARAMETER;
    *Buffer = nullptr;
    if (InformationClass == PolicyAuditEventsInformation) {
        AuditEvents audit;
        if (const uint32_t status = QueryAuditEvents(*policy, audit)) return static_cast<NTSTATUS>(status);
        // One record followed by its option array: nine options add 36 bytes after the record.
        Block<POLICY_AUDIT_EVENTS_INFO> block(1, audit.options.size() * sizeof(ULONG));
        block[0].AuditingMode = audit.auditing ? TRUE : FALSE;
        block[0].MaximumAuditEventCount = static_cast<ULONG>(audit.options.size());
        block.Options(block[0].EventAuditingOptions, audit.options);
        *Buffer = block.get();
        return STATUS_SUCCESS;
    }
    // Both classes share one path; only the flag given to QueryDomain tells them apart.
    if (InformationClass == PolicyAccountDomainInformation || InformationClass == PolicyPrimaryDomainInformation) {
        // The primary domain's record has the account domain's layout: a name and a SID.
        NamedDomain domain;
        if (const uint32_t status = QueryDomain(*policy, InformationClass == PolicyPrimaryDomainInformation, domain))
            return static_cast<NTSTATUS>(status);
        const WString name = FromUtf8(domain.name);
        // The name is converted first because its length in WCHARs, not in UTF-8 bytes, decides
        // the size of the block.
        Block<POLICY_ACCOUNT_DOMAIN_INFO> block(1, TextBytes(name) + domain.sid.size());
        block.Text(block[0].DomainName, name);
        block[0].DomainSid = block.Sid(domain.sid);
        *Buffer = block.get();
        return STATUS_SUCCESS;
    }
    return STATUS_INVALID_PARAMETER;
}

NTSTATUS NTAPI EnumerateTrustedDomains(LSA_HANDLE PolicyHandle, PLSA_ENUMERATION_HANDLE EnumerationContext,
                                       PVOID* Buffer, ULONG PreferedMaximumLength, PULONG CountReturned)
{
    LsaPolicyHandle* policy = g_policies.Find(PolicyHandle);
    if (!policy)
        return sim_LsaEnumerateTrustedDomains(PolicyHandle, EnumerationContext, Buffer, PreferedMaximumLength,
                                              CountReturned);
    if (!EnumerationContext || !Buffer || !CountReturned) return STATUS_INVALID_PARAMETER;
    *Buffer = nullptr;
    *CountReturned = 0;
    // Works on a copy, so the caller's enumeration context moves on only when a block is returned
    // with it.
    uint32_t resume = *EnumerationContext;
    std::vector<NamedDomain> domains;
    const uint32_t status = ListTrustedDomains(*policy, resume, PreferedMaximumLength, domains);
    // STATUS_MORE_ENTRIES comes with usable domains, so it passes here and is returned at the end,
    // telling the caller to ask again with the new context.
    if (status != STATUS_SUCCESS && status != static_cast<uint32_t>(STATUS_MORE_ENTRIES))
        return static_cast<NTSTATUS>(status);
    // Returned before any block is made, so the caller has nothing to free.
    if (domains.empty()) return STATUS_NO_MORE_ENTRIES;
    size_t extra = 0;
    std::vector<WString> names;
    // First pass: convert the names and add up the room, since the block needs its full size at
    // once. The second pass writes the same names in the same order.
    for (const NamedDomain& domain : domains) {
        names.push_back(FromUtf8(domain.name));
        extra += TextBytes(names.back()) + domain.sid.size();
    }
    Block<LSA_TRUST_INFORMATION> block(domains.size(), extra);
    for (size_t i = 0; i < domains.size(); ++i) {
        block.Text(block[i].Name, names[i]);
        block[i].Sid = block.Sid(domains[i].sid);
    }
    *Buffer = block.get();
    *CountReturned = static_cast<ULONG>(domains.size());
    *EnumerationContext = resume;
    return static_cast<NTSTATUS>(status);
}

NTSTATUS NTAPI EnumerateAccountsWithUserRight(LSA_HANDLE PolicyHandle, PLSA_UNICODE_STRING UserRight,
                                              PVOID* Buffer, PULONG CountReturned)
{
    LsaPolicyHandle* policy = g_policies.Find(PolicyHandle);
    if (!policy) return sim_LsaEnumerateAccountsWithUserRight(PolicyHandle, UserRight, Buffer, CountReturned);
    if (!Buffer || !CountReturned) return STATUS_INVALID_PARAMETER;
    *Buffer = nullptr;
    *CountReturned = 0;
    std::vector<SidBinary> holders;
    // A null UserRight becomes an empty string, which ListAccountsWithRight sends as no name at
    // all.
    if (const uint32_t status = ListAccountsWithRight(*policy, Utf8Of(UserRight), holders))
        return static_cast<NTSTATUS>(status);
    size_t extra = 0;
    for (const SidBinary& sid : holders) extra += sid.size();
    // No holders still gives a block with a non-null address and a count of zero, and the caller
    // must free it like any other.
    Block<LSA_ENUMERATION_INFORMATION> block(holders.size(), extra);
    // SIDs are appended as plain bytes without padding, so the sum of their sizes is enough room.
    for (size_t i = 0; i < holders.size(); ++i) block[i].Sid = block.Sid(holders[i]);
    *Buffer = block.get();
    *CountReturned = static_cast<ULONG>(holders.size());
    return STATUS_SUCCESS;
}

}  // namespace samba
