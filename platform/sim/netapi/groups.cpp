// Groups: the global and local groups of a computer's account database
// (group_list.h says which) and their members.  A member that the computer
// cannot name is listed by its SID text: a deleted account when its domain
// is one the computer knows, an unknown one otherwise.
#include <type_traits>

#include "enumerate.h"
#include "group_list.h"
#include "platform/sim/security/accounts.h"
#include "platform/wtext.h"

namespace {

using namespace sim;

// One body serves all four group record types. The byte callback says how much room a group needs
// and the fill callback writes it, so a text added to one has to be added to the other or the
// sizes no longer match the records.
template <typename Record>
NET_API_STATUS ListGroups(const Target& target, const std::vector<GroupEntry>& groups, DWORD prefmaxlen,
                          LPBYTE* bufptr, LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR resume)
{
    return HandOut<Record, DWORD_PTR, GroupEntry>(
        target, groups, prefmaxlen, bufptr, entriesread, totalentries, resume,
        [](const GroupEntry& group) {
            // A group without a comment carries a null pointer, so it is tested before it is
            // measured and then adds nothing.
            return sizeof(Record) + TextBytes(*group.name) + (group.comment ? TextBytes(*group.comment) : 0);
        },
        [](Records<Record>& records, size_t i, const GroupEntry& group) {
            Record& record = records[i];
            // The choice has to be made at compile time: each Record has only its own field names,
            // and a plain if would not compile for the other three types.
            if constexpr (std::is_same_v<Record, LOCALGROUP_INFO_0>) {
                records.Text(record.lgrpi0_name, *group.name);
            } else if constexpr (std::is_same_v<Record, LOCALGROUP_INFO_1>) {
                records.Text(record.lgrpi1_name, *group.name);
                // The comment is passed as a pointer because it may be null, while the name is
                // dereferenced and so must be set in each entry.
                records.OptionalText(record.lgrpi1_comment, group.comment);
            } else if constexpr (std::is_same_v<Record, GROUP_INFO_0>) {
                records.Text(record.grpi0_name, *group.name);
            } else {
                // What remains here is GROUP_INFO_1, the last of the four types the two
                // enumeration calls use. A further record type needs its own branch above.
                records.Text(record.grpi1_name, *group.name);
                records.OptionalText(record.grpi1_comment, group.comment);
            }
        });
}

// Levels 0 and 1 of a group list.
template <typename Level0, typename Level1>
NET_API_STATUS EnumerateGroups(LPCWSTR server, const char* operation,
                               std::vector<GroupEntry> (*groupsOf)(const Network&, const Computer&), DWORD level,
                               LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries,
                               PDWORD_PTR resume)
{
    // The order of the checks decides which error wins: a failure of StartEnumeration comes before
    // a bad level, and a bad level before a computer that cannot be reached.
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    if (level != 0 && level != 1) return ERROR_INVALID_LEVEL;
    Target target;
    if (DWORD status = Reach(server, operation, target, true)) return status;
    // The entries point to names, comments and member lists held elsewhere, so those texts must
    // stay in place until ListGroups has filled the records.
    std::vector<GroupEntry> groups = groupsOf(*target.network, *target.computer);
    // The level becomes a record type here: NetLocalGroupEnum at level 1, for example, ends in
    // ListGroups<LOCALGROUP_INFO_1>. Past the check above, a level other than 0 can only be 1.
    if (level == 0) return ListGroups<Level0>(target, groups, prefmaxlen, bufptr, entriesread, totalentries, resume);
    return ListGroups<Level1>(target, groups, prefmaxlen, bufptr, entriesread, totalentries, resume);
}

// A group member ready to be listed. It owns its name, because the SID text used for an unnamed
// member is made on the spot and is stored nowhere else.
struct MemberEntry {
    Sid sid;
    SID_NAME_USE use;
    WString name;
};

// Gives an entry for any SID, found or not, so a member list keeps the length and order of the
// group's SIDs.
MemberEntry NameMember(const Network& network, const Computer& computer, const Sid& sid)
{
    // Asked first, since the two uses below are meant only for a SID that matches no account.
    if (auto account = AccountOfSid(network, computer, sid)) return {sid, account->use, account->name};
    const SID_NAME_USE use = KnowsDomainOf(network, computer, sid) ? SidTypeDeletedAccount : SidTypeUnknown;
    return {sid, use, FromUtf8(sid.ToString())};
}

}  // namespace

// The list is built anew on each call, the BUILTIN aliases before those of the account database. A
// resumed call depends on that order staying the same between calls.
NET_API_STATUS NetLocalGroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                                 LPDWORD totalentries, PDWORD_PTR resumehandle)
{
    return EnumerateGroups<LOCALGROUP_INFO_0, LOCALGROUP_INFO_1>(servername, "NetLocalGroupEnum", LocalGroupsOf, level,
                                                                 bufptr, prefmaxlen, entriesread, totalentries,
                                                                 resumehandle);
}

// Takes the same path as NetLocalGroupEnum, but GlobalGroupsOf yields only accounts of type
// SidTypeGroup, so no BUILTIN alias appears here.
NET_API_STATUS NetGroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                            LPDWORD totalentries, PDWORD_PTR resume_handle)
{
    return EnumerateGroups<GROUP_INFO_0, GROUP_INFO_1>(servername, "NetGroupEnum", GlobalGroupsOf, level, bufptr,
                                                       prefmaxlen, entriesread, totalentries, resume_handle);
}

// Goes from the group's name to its entry, from there to its SIDs, and names each SID before
// anything is handed out.
NET_API_STATUS NetLocalGroupGetMembers(LPCWSTR servername, LPCWSTR localgroupname, DWORD level, LPBYTE* bufptr,
                                       DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries,
                                       PDWORD_PTR resumehandle)
{
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    // With both arguments wrong the level wins: level 3 and a null name give ERROR_INVALID_LEVEL,
    // level 1 and a null name ERROR_INVALID_PARAMETER. The null test must come before
    // FindLocalGroup, which takes a string view and cannot be built from a null pointer.
    if (level != 1 || !localgroupname) return level != 1 ? ERROR_INVALID_LEVEL : ERROR_INVALID_PARAMETER;
    Target target;
    if (DWORD status = Reach(servername, "NetLocalGroupGetMembers", target, true)) return status;
    const Network& network = *target.network;
    const Computer& computer = *target.computer;
    // BUILTIN aliases are looked up before the account database, so an alias there with the same
    // name as a BUILTIN one is not reached.
    auto group = FindLocalGroup(network, computer, localgroupname);
    if (!group) return NERR_GroupNotFound;
    std::vector<MemberEntry> members;
    // All members are named up front because the size of an entry depends on the length of its
    // name.
    for (const Sid& sid : LocalGroupMembers(network, computer, *group)) members.push_back(NameMember(network, computer, sid));
    return HandOut<LOCALGROUP_MEMBERS_INFO_1, DWORD_PTR, MemberEntry>(
        target, members, prefmaxlen, bufptr, entriesread, totalentries, resumehandle,
        [](const MemberEntry& member) {
            // The record holds only pointers to the SID and the name, so the room for both is
            // counted on top of it.
            return sizeof(LOCALGROUP_MEMBERS_INFO_1) + member.sid.Length() + 4 + TextBytes(member.name);
        },
        [](Records<LOCALGROUP_MEMBERS_INFO_1>& records, size_t i, const MemberEntry& member) {
            records.SidField(records[i].lgrmi1_sid, member.sid);
            records[i].lgrmi1_sidusage = member.use;
            records.Text(records[i].lgrmi1_name, member.name);
        });
}

// Like NetLocalGroupGetMembers, but for global groups and at level 0 only, where a record is no
// more than a name.
NET_API_STATUS NetGroupGetUsers(LPCWSTR servername, LPCWSTR groupname, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR ResumeHandle)
{
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    if (level != 0 || !groupname) return level != 0 ? ERROR_INVALID_LEVEL : ERROR_INVALID_PARAMETER;
    Target target;
    if (DWORD status = Reach(servername, "NetGroupGetUsers", target, true)) return status;
    const Network& network = *target.network;
    const Computer& computer = *target.computer;
    // Only accounts of type SidTypeGroup match, so the name of a local group ends in
    // NERR_GroupNotFound.
    auto group = FindGlobalGroup(network, computer, groupname);
    if (!group) return NERR_GroupNotFound;
    // A global group's members are accounts of its own database, which the
    // loader has made sure of.
    std::vector<WString> names;
    // SID and use are dropped, as the record has no field for them. A group without given members
    // gets its defaults: Domain Guests then lists one name, that of the account with
    // DOMAIN_USER_RID_GUEST.
    for (const Sid& sid : GlobalGroupMembers(network, computer, *group))
        names.push_back(NameMember(network, computer, sid).name);
    return HandOut<GROUP_USERS_INFO_0, DWORD_PTR, WString>(
        target, names, prefmaxlen, bufptr, entriesread, totalentries, ResumeHandle,
        [](const WString& name) { return sizeof(GROUP_USERS_INFO_0) + TextBytes(name); },
        [](Records<GROUP_USERS_INFO_0>& records, size_t i, const WString& name) {
            records.Text(records[i].grui0_name, name);
        });
}
