// The alias members of samr_client.h: connect to the server's SAMR pipe as
// the network calls' account, find the alias in the built-in domain or the
// server's account domain, list its members and name those of either
// domain.  Kept apart from netapi.h, which defines struct GUID too.
#include <stdbool.h>
#include <stdint.h>

// Samba's talloc, tevent and DCE/RPC headers are C without C++ guards.
extern "C" {
#include <talloc.h>
#include <tevent.h>
#include <dcerpc.h>
#include <gen_ndr/ndr_samr.h>
#include <gen_ndr/ndr_samr_c.h>
}

#include <memory>

#include "netapi_client.h"
#include "rpc_pipe.h"
#include "samr_client.h"

namespace samba {

namespace {

constexpr uint32_t kMaximumAllowed = 0x02000000;  // SEC_FLAG_MAXIMUM_ALLOWED
constexpr uint32_t kGroupNotFound = 2220;
constexpr uint32_t kSidTypeUnknown = 8;

uint32_t Windows(NTSTATUS status) { return WindowsOfNtStatus(NT_STATUS_V(status)); }

// The authority is six bytes, highest first: 0, 0, 0, 0, 0, 5 folds to 5, so the built-in
// Administrators alias reads S-1-5-32-544.
std::string SidText(const dom_sid& sid)
{
    uint64_t authority = 0;
    for (int i = 0; i < 6; ++i) authority = (authority << 8) | sid.id_auth[i];
    std::string text = "S-" + std::to_string(sid.sid_rev_num) + "-" + std::to_string(authority);
    // A dom_sid has fifteen places for sub-authorities; the second bound keeps a larger count from
    // reading past them.
    for (int i = 0; i < sid.num_auths && i < 15; ++i) text += "-" + std::to_string(sid.sub_auths[i]);
    return text;
}

// Whether `sid` is `domain` followed by one RID.
bool InDomain(const dom_sid& sid, const dom_sid& domain)
{
    // S-1-5-32-544 has two sub-authorities against the one of S-1-5-32 and goes on to the
    // comparison; S-1-5-32 itself, or a SID two levels deeper, stops here.
    if (sid.num_auths != domain.num_auths + 1 || sid.sid_rev_num != domain.sid_rev_num) return false;
    for (int i = 0; i < 6; ++i)
        if (sid.id_auth[i] != domain.id_auth[i]) return false;
    for (int i = 0; i < domain.num_auths; ++i)
        if (sid.sub_auths[i] != domain.sub_auths[i]) return false;
    return true;
}

// The handle may be used only while open is true, which OpenDomain sets; the name is what members
// found in this domain are given as theirs.
struct Domain {
    std::string name;
    dom_sid sid{};
    policy_handle handle{};
    bool open = false;
};

// The binding and the frame are borrowed from the RpcPipe in Domains and end with it.
struct Session {
    dcerpc_binding_handle* binding = nullptr;
    TALLOC_CTX* frame = nullptr;
    policy_handle connect{};
};

uint32_t OpenDomain(Session& session, Domain& domain)
{
    samr_OpenDomain open{};
    open.in.connect_handle = &session.connect;
    open.in.access_mask = kMaximumAllowed;
    open.in.sid = &domain.sid;
    open.out.domain_handle = &domain.handle;
    NTSTATUS status = dcerpc_samr_OpenDomain_r(session.binding, session.frame, &open);
    // The call's own result means something only once the transport has succeeded, so it is looked
    // at second; the other calls here keep the same order.
    if (NT_STATUS_V(status) == 0) status = open.out.result;
    domain.open = NT_STATUS_V(status) == 0;
    return Windows(status);
}

// The RID of `alias` in `domain`, or 0.
uint32_t AliasRid(Session& session, Domain& domain, const std::string& alias)
{
    lsa_String name{};
    name.string = alias.c_str();
    // The arrays the server's answer fills in here are allocated under session.frame, so they last
    // as long as the pipe.
    samr_Ids rids{}, types{};
    samr_LookupNames lookup{};
    lookup.in.domain_handle = &domain.handle;
    lookup.in.num_names = 1;
    lookup.in.names = &name;
    lookup.out.rids = &rids;
    lookup.out.types = &types;
    NTSTATUS status = dcerpc_samr_LookupNames_r(session.binding, session.frame, &lookup);
    // One name was asked for, so exactly one RID and one type must come back before index 0 is
    // read; a failed call counts as not found as well.
    if (NT_STATUS_V(status) != 0 || NT_STATUS_V(lookup.out.result) != 0 || rids.count != 1 || types.count != 1)
        return 0;
    // The name may belong to a user or a group of the domain, whose RID would be no use to
    // OpenAlias.
    return types.ids[0] == 4 /* SID_NAME_ALIAS */ ? rids.ids[0] : 0;
}

// Fills in name, domain and type together, or leaves the member as the caller prepared it when the
// server has no name for the RID.
void Name(Session& session, Domain& domain, MemberRecord& member, uint32_t rid)
{
    lsa_Strings names{};
    samr_Ids types{};
    samr_LookupRids lookup{};
    lookup.in.domain_handle = &domain.handle;
    lookup.in.num_rids = 1;
    lookup.in.rids = &rid;
    lookup.out.names = &names;
    lookup.out.types = &types;
    const NTSTATUS status = dcerpc_samr_LookupRids_r(session.binding, session.frame, &lookup);
    if (NT_STATUS_V(status) != 0 || NT_STATUS_V(lookup.out.result) != 0 || names.count != 1 || types.count != 1 ||
        !names.names[0].string)
        return;
    member.name = names.names[0].string;
    member.domain = domain.name;
    member.use = types.ids[0];
}

// A SAMR session with the server's built-in domain and its account domain
// (by the name its workstation record gives) open.
struct Domains {
    std::unique_ptr<RpcPipe> pipe;
    Session session;
    Domain builtin, own;
};

uint32_t OpenDomains(const std::string& server, Domains& domains)
{
    // Needed before anything else, as its langroup is the name by which the account domain is
    // looked up below; without the record the whole call fails.
    WorkstationRecord workstation;
    if (uint32_t status = GetWorkstation(server, workstation)) return status;

    if (uint32_t status = OpenPipe(server, &ndr_table_samr, domains.pipe)) return status;
    Session& session = domains.session;
    session.binding = domains.pipe->Binding();
    session.frame = domains.pipe->Frame();
    NTSTATUS status;

    samr_Connect2 connect{};
    connect.in.system_name = nullptr;
    connect.in.access_mask = kMaximumAllowed;
    connect.out.connect_handle = &session.connect;
    status = dcerpc_samr_Connect2_r(session.binding, session.frame, &connect);
    if (NT_STATUS_V(status) == 0) status = connect.out.result;
    if (NT_STATUS_V(status) != 0) return Windows(status);

    Domain& builtin = domains.builtin;
    builtin.name = "BUILTIN";
    // S-1-5-32 put together by hand: revision 1, authority 5 in the last of the six bytes, one
    // sub-authority of 32. This SID is the same on every Windows computer, so it needs no lookup.
    builtin.sid.sid_rev_num = 1;
    builtin.sid.num_auths = 1;
    builtin.sid.id_auth[5] = 5;
    builtin.sid.sub_auths[0] = 32;
    if (uint32_t opened = OpenDomain(session, builtin)) return opened;

    Domain& own = domains.own;
    own.name = workstation.langroup;
    lsa_String name{};
    name.string = own.name.c_str();
    dom_sid2* sid = nullptr;
    samr_LookupDomain lookup{};
    lookup.in.connect_handle = &session.connect;
    lookup.in.domain_name = &name;
    lookup.out.sid = &sid;
    status = dcerpc_samr_LookupDomain_r(session.binding, session.frame, &lookup);
    // Failing to find or open the account domain is not an error here: 0 is returned with own.open
    // false, and the callers test that. ListAliasMembers then makes do with the built-in domain,
    // while ListTrustAccounts gives up.
    if (NT_STATUS_V(status) == 0 && NT_STATUS_V(lookup.out.result) == 0 && sid) {
        own.sid = *sid;
        OpenDomain(session, own);
    }
    return 0;
}

}  // namespace

uint32_t ListAliasMembers(const std::string& server, const std::string& alias, std::vector<MemberRecord>& members)
{
    Domains domains;
    if (uint32_t status = OpenDomains(server, domains)) return status;
    Session& session = domains.session;
    Domain& builtin = domains.builtin;
    Domain& own = domains.own;
    NTSTATUS status;

    // The built-in domain is searched first and wins when both know the name. A RID counts only
    // within its domain, so home keeps the one whose handle OpenAlias must get.
    Domain* home = &builtin;
    uint32_t rid = AliasRid(session, builtin, alias);
    if (!rid && own.open) {
        home = &own;
        rid = AliasRid(session, own, alias);
    }
    if (!rid) return kGroupNotFound;

    policy_handle aliasHandle{};
    samr_OpenAlias open{};
    open.in.domain_handle = &home->handle;
    open.in.access_mask = kMaximumAllowed;
    open.in.rid = rid;
    open.out.alias_handle = &aliasHandle;
    status = dcerpc_samr_OpenAlias_r(session.binding, session.frame, &open);
    if (NT_STATUS_V(status) == 0) status = open.out.result;
    if (NT_STATUS_V(status) != 0) return Windows(status);

    lsa_SidArray sids{};
    samr_GetMembersInAlias list{};
    list.in.alias_handle = &aliasHandle;
    list.out.sids = &sids;
    status = dcerpc_samr_GetMembersInAlias_r(session.binding, session.frame, &list);
    if (NT_STATUS_V(status) == 0) status = list.out.result;
    if (NT_STATUS_V(status) != 0) return Windows(status);

    for (uint32_t i = 0; i < sids.num_sids; ++i) {
        // An entry without a SID is passed over, so fewer members than num_sids may be added.
        if (!sids.sids[i].sid) continue;
        const dom_sid& sid = *sids.sids[i].sid;
        MemberRecord member;
        member.sid = SidText(sid);
        member.use = kSidTypeUnknown;
        // A member of neither domain keeps its SID text and the unknown type. InDomain has proved
        // at least one sub-authority, so the last index is valid: for S-1-5-32-544 it is 1, and
        // the RID is 544.
        for (Domain* domain : {&builtin, &own})
            if (domain->open && InDomain(sid, domain->sid)) Name(session, *domain, member, sid.sub_auths[sid.num_auths - 1]);
        members.push_back(std::move(member));
    }
    // The handles go with the pipe, which the frame releases.
    return 0;
}

// Collects the account domain's accounts that carry the trust flag, page by page. Names are
// appended as each page arrives, so those of earlier pages stay in the vector when a later one
// fails.
uint32_t ListTrustAccounts(const std::string& server, std::vector<std::string>& names)
{
    Domains domains;
    if (uint32_t status = OpenDomains(server, domains)) return status;
    if (!domains.own.open) return kGroupNotFound;
    constexpr uint32_t kDomainTrust = 0x40;  // ACB_DOMTRUST
    // Serves as both input and output of each call, so it is declared outside the loop: the server
    // leaves in it the place where the next page starts.
    uint32_t resume = 0;
    for (;;) {
        samr_SamArray* sam = nullptr;
        uint32_t count = 0;
        samr_EnumDomainUsers list{};
        list.in.domain_handle = &domains.own.handle;
        list.in.acct_flags = kDomainTrust;
        list.in.max_size = 0xFFFF;
        list.in.resume_handle = &resume;
        list.out.sam = &sam;
        list.out.num_entries = &count;
        list.out.resume_handle = &resume;
        NTSTATUS status = dcerpc_samr_EnumDomainUsers_r(domains.session.binding, domains.session.frame, &list);
        if (NT_STATUS_V(status) == 0) status = list.out.result;
        // This status is not zero, yet it comes with a good page, so it has to be told apart
        // before the failure test.
        const bool more = NT_STATUS_V(status) == 0x00000105;  // STATUS_MORE_ENTRIES
        if (NT_STATUS_V(status) != 0 && !more) return Windows(status);
        for (uint32_t i = 0; sam && sam->entries && i < sam->count; ++i)
            if (sam->entries[i].name.string) names.push_back(sam->entries[i].name.string);
        // An empty page ends the listing even if the server says there is more, as the loop might
        // otherwise never finish.
        if (!more || !sam || sam->count == 0) return 0;
    }
}

}  // namespace samba
