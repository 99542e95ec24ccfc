// The calls of lsarpc_client.h.  The call structures are the installed
// ones of lsa's interface definition (gen_ndr/lsa.h); libndr-standard
// carries their marshalling (ndr_table_lsarpc), whose header is not
// installed.
#include <stdbool.h>
#include <stdint.h>

// Samba's talloc and DCE/RPC headers are C without C++ guards.
extern "C" {
#include <talloc.h>

#include <dcerpc.h>
#include <gen_ndr/lsa.h>
}

extern "C" {
// Declared by hand with C linkage so that it links to the library's symbol.
extern const struct ndr_interface_table ndr_table_lsarpc;
}

#include <cstring>

#include "account_names.h"
#include "lsarpc_client.h"
#include "rpc_call.h"

namespace samba {

namespace {

// NTSTATUS values this client produces itself, for failed connections and for a reply without
// data.
constexpr uint32_t kAccessDenied = 0xC0000022, kLogonFailure = 0xC000006D, kBadNetworkPath = 0xC00000BE,
                   kNoMemory = 0xC0000017, kInvalidParameter = 0xC000000D;

// The NTSTATUS of a Windows code the pipe's opening answered.
uint32_t NtStatusOf(uint32_t code)
{
    // Codes without a case of their own are wrapped, keeping the low 16 bits: 1722 (0x6BA) becomes
    // 0xC00706BA.
    switch (code) {
        case 5:
            return kAccessDenied;
        case 1326:
            return kLogonFailure;
        case 53:
            return kBadNetworkPath;
        case 8:
            return kNoMemory;
        default:
            return 0xC0070000u | (code & 0xFFFF);
    }
}

// Ties InvokeNtStatus to the lsarpc interface. Its NTSTATUS is returned untranslated, because the
// LSA functions answer in that form too.
template <typename Call>
uint32_t InvokeLsa(Connection& connection, const char* name, Call& call, const Results& results)
{
    return InvokeNtStatus(connection, ndr_table_lsarpc, name, call, results);
}

std::string TextOf(const char* text) { return text ? text : ""; }

// "S-1-5-21-...", as ConvertSidToStringSidW writes a SID.
std::string SidText(const dom_sid* sid)
{
    // The count comes from the wire, and sub_auths holds 15 entries, so it is checked before it
    // bounds the loop below.
    if (!sid || sid->num_auths < 0 || sid->num_auths > 15) return {};
    uint64_t authority = 0;
    // The authority is six bytes, most significant first: 0 0 0 0 0 5 gives 5.
    for (uint8_t byte : sid->id_auth) authority = (authority << 8) | byte;
    std::string text = "S-" + std::to_string(sid->sid_rev_num) + "-" + std::to_string(authority);
    for (int i = 0; i < sid->num_auths; ++i) text += "-" + std::to_string(sid->sub_auths[i]);
    return text;
}

// The authority names the SIDs it listed, so LookupAccountSidW answers them
// (account_names.h); a SID it cannot name keeps no name.
void NameTheSids(Connection& connection, policy_handle& handle, lsa_SidArray& sids, const Results& results,
                 std::vector<NamedSid>* named = nullptr)
{
    // The caller must already hold the connection's lock, and `results` is the caller's too, so
    // what the lookup returns lives as long as that object. Without SIDs no call is made.
    if (sids.num_sids == 0 || !sids.sids) return;
    lsa_RefDomainList* domains = nullptr;
    lsa_TransNameArray names{};
    uint32_t count = 0;
    lsa_LookupSids lookup{};
    lookup.in.handle = &handle;
    lookup.in.sids = &sids;
    lookup.in.level = LSA_LOOKUP_NAMES_ALL;
    // The name array and the count travel both ways, so the same locals appear under `in` and
    // `out`.
    lookup.in.names = &names;
    lookup.in.count = &count;
    lookup.out.domains = &domains;
    lookup.out.names = &names;
    lookup.out.count = &count;
    const uint32_t status = InvokeLsa(connection, "lsa_LookupSids", lookup, results);
    constexpr uint32_t kSomeNotMapped = 0x00000107;
    // A partly mapped list is still used. Any other failure ends quietly, because names are an
    // extra and the caller's own result does not depend on them.
    if ((status != 0 && status != kSomeNotMapped) || !names.names) return;
    // Name i belongs to SID i. Both counts bound the loop, so a reply with more names than were
    // asked for cannot run past `sids`.
    for (uint32_t i = 0; i < names.count && i < sids.num_sids; ++i) {
        const lsa_TranslatedName& name = names.names[i];
        if (name.sid_type == SID_NAME_UNKNOWN || !name.name.string) continue;
        std::string domain;
        // The index is checked against the domain list; one outside it, or a domain without a
        // name, leaves `domain` empty.
        if (domains && name.sid_index < domains->count && domains->domains[name.sid_index].name.string)
            domain = domains->domains[name.sid_index].name.string;
        const std::string sid = SidText(sids.sids[i].sid);
        // Remembered as "DOMAIN\name", or as the bare name when there is no domain.
        RememberAccount(sid, domain.empty() ? name.name.string : domain + "\\" + name.name.string);
        if (named) named->push_back({sid, domain, name.name.string, static_cast<uint32_t>(name.sid_type)});
    }
}

}  // namespace

// Opaque to users of the header. The base holds the shared connection and the policy handle that
// the calls below use.
class LsaPolicyHandle : public RemoteObject {
public:
    using RemoteObject::RemoteObject;
};

// Defined where the class is complete. CloseLsaPolicy sends the close call before its pointer gets
// here.
void LsaPolicyHandleDeleter::operator()(LsaPolicyHandle* handle) const { delete handle; }

uint32_t OpenLsaPolicy(const std::string& server, uint32_t access, LsaPolicyHandlePtr& policy)
{
    auto connection = std::make_shared<Connection>();
    // Opening the pipe answers a Windows code while the other calls here answer NTSTATUS, so this
    // one is converted.
    if (uint32_t status = OpenPipe(server, &ndr_table_lsarpc, connection->pipe)) return NtStatusOf(status);
    policy_handle handle{};
    lsa_ObjectAttribute attributes{};
    lsa_QosInfo quality{};
    quality.impersonation_level = 2;  // impersonation
    attributes.sec_qos = &quality;
    lsa_OpenPolicy2 open{};
    // Kept in a local because the call stores only a pointer to its characters. The server is
    // expected without leading backslashes, as OpenPolicy passes it.
    const std::string name = "\\\\" + server;
    open.in.system_name = name.c_str();
    open.in.attr = &attributes;
    open.in.access_mask = access;
    open.out.handle = &handle;
    // Locked before Results is built, so the results are released before the lock is; the
    // functions below keep the same order.
    std::lock_guard lock(connection->mutex);
    Results results(*connection);
    if (uint32_t status = InvokeLsa(*connection, "lsa_OpenPolicy2", open, results)) return status;
    // The policy shares the connection and so keeps the pipe open. `policy` is left alone on
    // failure.
    policy = LsaPolicyHandlePtr(new LsaPolicyHandle(connection, handle));
    return 0;
}

namespace {

// One class of the policy's information, allocated in `results`.
uint32_t QueryPolicy(LsaPolicyHandle& policy, lsa_PolicyInfo level, const Results& results,
                     lsa_PolicyInformation*& information)
{
    // The caller holds the lock and must copy what it needs out of `information` before its
    // `results` goes away.
    information = nullptr;
    lsa_QueryInfoPolicy query{};
    query.in.handle = &policy.handle;
    query.in.level = level;
    query.out.info = &information;
    if (uint32_t status = InvokeLsa(*policy.connection, "lsa_QueryInfoPolicy", query, results)) return status;
    // A success without any information becomes an error, so callers can use the pointer unchecked
    // after a zero status.
    return information ? 0 : kInvalidParameter;
}

}  // namespace

uint32_t QueryAuditEvents(LsaPolicyHandle& policy, AuditEvents& audit)
{
    std::lock_guard lock(policy.connection->mutex);
    Results results(*policy.connection);
    lsa_PolicyInformation* information = nullptr;
    if (uint32_t status = QueryPolicy(policy, LSA_POLICY_INFO_AUDIT_EVENTS, results, information)) return status;
    const lsa_AuditEventsInfo& events = information->audit_events;
    audit.auditing = events.auditing_mode != 0;
    audit.options.clear();
    // The condition on `settings` covers a reply that gives a count but no array; the options are
    // then empty.
    for (uint32_t i = 0; events.settings && i < events.count; ++i)
        audit.options.push_back(static_cast<uint32_t>(events.settings[i]));
    return 0;
}

uint32_t QueryDomain(LsaPolicyHandle& policy, bool primary, NamedDomain& domain)
{
    std::lock_guard lock(policy.connection->mutex);
    Results results(*policy.connection);
    lsa_PolicyInformation* information = nullptr;
    const lsa_PolicyInfo level = primary ? LSA_POLICY_INFO_DOMAIN : LSA_POLICY_INFO_ACCOUNT_DOMAIN;
    if (uint32_t status = QueryPolicy(policy, level, results, information)) return status;
    // The member read must match the level asked for, as only that one was filled in.
    const lsa_DomainInfo& found = primary ? information->domain : information->account_domain;
    domain.name = TextOf(found.name.string);
    domain.sid = SidBytesOf(found.sid);
    return 0;
}

uint32_t ListTrustedDomains(LsaPolicyHandle& policy, uint32_t& resume, uint32_t maxSize,
                            std::vector<NamedDomain>& domains)
{
    std::lock_guard lock(policy.connection->mutex);
    Results results(*policy.connection);
    lsa_DomainList list{};
    lsa_EnumTrustDom enumerate{};
    enumerate.in.handle = &policy.handle;
    enumerate.in.max_size = maxSize;
    // The same variable is sent and overwritten, so the caller's `resume` is ready for the next
    // call.
    enumerate.in.resume_handle = &resume;
    enumerate.out.domains = &list;
    enumerate.out.resume_handle = &resume;
    const uint32_t status = InvokeLsa(*policy.connection, "lsa_EnumTrustDom", enumerate, results);
    // Runs whatever the status, since a "more entries" answer also brings domains. The list starts
    // zeroed, so a call that returned nothing adds nothing. Entries are appended and `domains` is
    // not cleared.
    for (uint32_t i = 0; list.domains && i < list.count; ++i)
        domains.push_back({TextOf(list.domains[i].name.string), SidBytesOf(list.domains[i].sid)});
    return status;
}

uint32_t ListAccountsWithRight(LsaPolicyHandle& policy, const std::string& right, std::vector<SidBinary>& holders)
{
    std::lock_guard lock(policy.connection->mutex);
    Results results(*policy.connection);
    lsa_String name{};
    name.string = right.c_str();
    // The length is in bytes of 16-bit text: "SeBackupPrivilege", 17 characters, gives 34.
    name.length = name.size = static_cast<uint16_t>(2 * right.size());
    lsa_SidArray sids{};
    lsa_EnumAccountsWithUserRight enumerate{};
    enumerate.in.handle = &policy.handle;
    // An empty right is sent as a null name and not as an empty string.
    enumerate.in.name = right.empty() ? nullptr : &name;
    enumerate.out.sids = &sids;
    if (uint32_t status = InvokeLsa(*policy.connection, "lsa_EnumAccountsWithUserRight", enumerate, results))
        return status;
    for (uint32_t i = 0; sids.sids && i < sids.num_sids; ++i) holders.push_back(SidBytesOf(sids.sids[i].sid));
    // Done under the same lock, while `sids` still points into live results. It cannot fail the
    // call: the holders are already copied.
    NameTheSids(*policy.connection, policy.handle, sids, results);
    return 0;
}

namespace {

// The unmarshalled form of a SID's bytes; false for bytes that are not a SID.
bool SidOfBytes(const SidBinary& bytes, dom_sid& sid)
{
    // The size must match the count exactly: five sub-authorities need 8 + 4 * 5 = 28 bytes. The
    // first test keeps bytes[1] from being read in a shorter input.
    if (bytes.size() < 8 || bytes[1] > 15 || bytes.size() != 8 + 4u * bytes[1]) return false;
    sid = dom_sid{};
    sid.sid_rev_num = bytes[0];
    sid.num_auths = static_cast<int8_t>(bytes[1]);
    std::memcpy(sid.id_auth, bytes.data() + 2, 6);
    // Each sub-authority is little-endian, so its bytes are taken from the last to the first: 20
    // 02 00 00 (hex) gives 0x220, which is 544.
    for (int i = 0; i < sid.num_auths; ++i)
        for (int b = 3; b >= 0; --b) sid.sub_auths[i] = (sid.sub_auths[i] << 8) | bytes[8 + 4 * i + b];
    return true;
}

}  // namespace

uint32_t NameSids(LsaPolicyHandle& policy, const std::vector<SidBinary>& sids, std::vector<NamedSid>* named)
{
    std::vector<dom_sid> parsed;
    for (const SidBinary& bytes : sids) {
        dom_sid sid;
        // Malformed SIDs are skipped, so `named` can be shorter than `sids`; match its entries by
        // SID text, not by position.
        if (SidOfBytes(bytes, sid)) parsed.push_back(sid);
    }
    if (parsed.empty()) return 0;
    std::vector<lsa_SidPtr> pointers(parsed.size());
    // Pointers are taken only once `parsed` is complete, because growing the vector would move its
    // elements.
    for (size_t i = 0; i < parsed.size(); ++i) pointers[i].sid = &parsed[i];
    lsa_SidArray array{};
    array.num_sids = static_cast<uint32_t>(pointers.size());
    array.sids = pointers.data();
    std::lock_guard lock(policy.connection->mutex);
    Results results(*policy.connection);
    NameTheSids(*policy.connection, policy.handle, array, results, named);
    // Zero even when the lookup failed; what was found shows only in `named` and the remembered
    // accounts.
    return 0;
}

void NameSidsOf(const std::string& server, const std::vector<SidBinary>& sids, std::vector<NamedSid>* named)
{
    constexpr uint32_t kLookupNames = 0x00000800;  // POLICY_LOOKUP_NAMES
    // Tested first so that an empty list does not open a connection.
    if (sids.empty()) return;
    LsaPolicyHandlePtr policy;
    // A server that cannot be reached leaves the SIDs unnamed, without an error to the caller.
    if (OpenLsaPolicy(server, kLookupNames, policy) != 0) return;
    NameSids(*policy, sids, named);
    CloseLsaPolicy(std::move(policy));
}

uint32_t LookupName(LsaPolicyHandle& policy, const std::string& name, NamedAccount& account)
{
    constexpr uint32_t kNoneMapped = 0xC0000073;
    std::lock_guard lock(policy.connection->mutex);
    Results results(*policy.connection);
    lsa_String asked{};
    asked.string = name.c_str();
    // Bytes of 16-bit text, as in ListAccountsWithRight.
    asked.length = asked.size = static_cast<uint16_t>(2 * name.size());
    lsa_RefDomainList* domains = nullptr;
    lsa_TransSidArray3 sids{};
    uint32_t count = 0;
    lsa_LookupNames3 lookup{};
    lookup.in.handle = &policy.handle;
    lookup.in.num_names = 1;
    lookup.in.names = &asked;
    lookup.in.level = LSA_LOOKUP_NAMES_ALL;
    lookup.in.lookup_options = LSA_LOOKUP_OPTION_SEARCH_ISOLATED_NAMES;
    lookup.in.client_revision = LSA_CLIENT_REVISION_2;
    lookup.in.sids = &sids;
    lookup.in.count = &count;
    lookup.out.domains = &domains;
    lookup.out.sids = &sids;
    lookup.out.count = &count;
    if (uint32_t status = InvokeLsa(*policy.connection, "lsa_LookupNames3", lookup, results)) return status;
    // A success can still carry no usable SID, so the first result is checked before it is read,
    // and each such case is answered as an unmapped name.
    if (sids.count < 1 || !sids.sids || sids.sids[0].sid_type == SID_NAME_UNKNOWN || !sids.sids[0].sid)
        return kNoneMapped;
    const lsa_TranslatedSid3& found = sids.sids[0];
    account.sid = SidBytesOf(found.sid);
    account.use = static_cast<uint32_t>(found.sid_type);
    account.domain.clear();
    if (domains && found.sid_index < domains->count && domains->domains[found.sid_index].name.string)
        account.domain = domains->domains[found.sid_index].name.string;
    // SidBytesOf gives nothing for a malformed SID, which counts as not found.
    return account.sid.empty() ? kNoneMapped : 0;
}

void CloseLsaPolicy(LsaPolicyHandlePtr policy)
{
    if (!policy) return;
    lsa_Close close{};
    close.in.handle = &policy->handle;
    // The call takes and returns the handle, so both sides point at the policy's own copy.
    close.out.handle = &policy->handle;
    std::lock_guard lock(policy->connection->mutex);
    Results results(*policy->connection);
    // The answer is ignored: the policy is freed on return either way, after the lock and results
    // are gone.
    InvokeLsa(*policy->connection, "lsa_Close", close, results);
}

}  // namespace samba
