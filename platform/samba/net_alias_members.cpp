// NetLocalGroupGetMembers, level 1, over SAMR (samr_client.h): the members'
// SIDs, kinds and names; the names also answer LookupAccountSidW.
#include "account_names.h"
#include "lsarpc_client.h"
#include "net_calls.h"
#include "net_records.h"
#include "platform/sim/backend/calls.h"
#include "samr_client.h"

namespace samba {

namespace {

// SAMR names only the accounts of the server's domains; the well-known
// SIDs (Authenticated Users, INTERACTIVE ...) are the same everywhere, and
// the simulated network's own lookup knows them.
void NameWellKnown(MemberRecord& member)
{
    std::string sid = SidBytes(member.sid);
    if (sid.empty()) return;
    WCHAR name[256], domain[256];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use = SidTypeUnknown;
    if (!sim_LookupAccountSidW(nullptr, sid.data(), name, &nameLength, domain, &domainLength, &use)) return;
    member.name = ToUtf8(name);
    member.domain = ToUtf8(domain);
    member.use = use;
}

// Members from another domain (a member server's groups hold the domain's
// accounts): the server's own authority names them, as Windows'
// LookupAccountSid on that server would.
void NameOtherDomains(const std::string& server, std::vector<MemberRecord>& members)
{
    std::vector<SidBinary> unnamed;
    for (const MemberRecord& member : members) {
        if (!member.name.empty() || member.sid.rfind("S-1-5-21-", 0) != 0) continue;
        const std::string bytes = SidBytes(member.sid);
        if (!bytes.empty()) unnamed.emplace_back(bytes.begin(), bytes.end());
    }
    if (unnamed.empty()) return;
    std::vector<NamedSid> named;
    NameSidsOf(server, unnamed, &named);
    for (MemberRecord& member : members)
        for (const NamedSid& found : named)
            if (member.name.empty() && found.sid == member.sid) {
                member.domain = found.domain;
                member.name = found.name;
                member.use = found.use;
            }
}

}  // namespace

NET_API_STATUS LocalGroupGetMembers(LPCWSTR servername, LPCWSTR localgroupname, DWORD level, LPBYTE* bufptr,
                                    DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries,
                                    PDWORD_PTR resumehandle)
{
    if (NET_API_STATUS status = StartList(bufptr, entriesread, totalentries)) return status;
    if (!localgroupname) return ERROR_INVALID_PARAMETER;
    if (level != 1) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    std::vector<MemberRecord> members;
    if (uint32_t status = ListAliasMembers(server, ToUtf8(localgroupname), members)) return WindowsStatus(status);
    NameOtherDomains(server, members);
    for (MemberRecord& member : members) {
        if (member.name.empty()) NameWellKnown(member);
        if (!member.name.empty())
            RememberAccount(member.sid, member.domain.empty() ? member.name : member.domain + "\\" + member.name);
    }
    return HandOut<LOCALGROUP_MEMBERS_INFO_1, MemberRecord, DWORD_PTR>(
        members, prefmaxlen, bufptr, entriesread, totalentries, resumehandle,
        [](const MemberRecord& member) {
            return sizeof(LOCALGROUP_MEMBERS_INFO_1) + 68 + TextBytes(member.name.empty() ? member.sid : member.name);
        },
        [](RecordBlock<LOCALGROUP_MEMBERS_INFO_1>& block, LOCALGROUP_MEMBERS_INFO_1& record,
           const MemberRecord& member) {
            const std::string sid = SidBytes(member.sid);
            block.Bytes(record.lgrmi1_sid, std::vector<uint8_t>(sid.begin(), sid.end()));
            record.lgrmi1_sidusage = member.use;
            block.Text(record.lgrmi1_name, member.name.empty() ? member.sid : member.name);
        });
}

}  // namespace samba
