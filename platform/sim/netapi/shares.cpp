// Shares: every computer offers its administrative shares (each drive's
// "X$", "ADMIN$" and "IPC$"), then the shares its description lists, with
// their types, paths, remarks, uses and security (platform/sim/shares.h).
// Level 502 carries each share's security descriptor (none for the
// administrative shares and the shares described without one); a computer
// whose access rule covers only share security refuses that level, and
// answers the others, until it is connected.
#include "enumerate.h"
#include "platform/sim/names.h"
#include "platform/sim/shares.h"

namespace {

using namespace sim;

// Must count the same texts that Fill stores for the level. The default case stands for 502, since
// both public calls refuse other levels before they get here.
size_t Bytes(DWORD level, const ShareEntry& share)
{
    switch (level) {
        case 0:
            return sizeof(SHARE_INFO_0) + TextBytes(share.name);
        case 1:
            return sizeof(SHARE_INFO_1) + TextBytes(share.name) + TextBytes(share.remark);
        case 2:
            return sizeof(SHARE_INFO_2) + TextBytes(share.name) + TextBytes(share.remark) + TextBytes(share.path);
        default:
            // The descriptor counts only when the share has one, matching the condition in Fill.
            return sizeof(SHARE_INFO_502) + TextBytes(share.name) + TextBytes(share.remark) + TextBytes(share.path) +
                   (share.security ? share.security->size() + 8 : 0);
    }
}

// One template serves the four layouts, with the branch chosen at compile time. Level 502 is the
// final branch, so a new record type needs its own branch before it.
template <typename Record>
void Fill(Records<Record>& records, size_t i, const ShareEntry& share)
{
    Record& record = records[i];
    if constexpr (std::is_same_v<Record, SHARE_INFO_0>) {
        records.Text(record.shi0_netname, share.name);
    } else if constexpr (std::is_same_v<Record, SHARE_INFO_1>) {
        records.Text(record.shi1_netname, share.name);
        record.shi1_type = share.type;
        records.Text(record.shi1_remark, share.remark);
    } else if constexpr (std::is_same_v<Record, SHARE_INFO_2>) {
        records.Text(record.shi2_netname, share.name);
        record.shi2_type = share.type;
        records.Text(record.shi2_remark, share.remark);
        record.shi2_max_uses = share.maxUses;
        record.shi2_current_uses = share.currentUses;
        records.Text(record.shi2_path, share.path);
    } else {
        records.Text(record.shi502_netname, share.name);
        record.shi502_type = share.type;
        records.Text(record.shi502_remark, share.remark);
        record.shi502_max_uses = share.maxUses;
        record.shi502_current_uses = share.currentUses;
        records.Text(record.shi502_path, share.path);
        // A share without a descriptor leaves this field as Records set it up.
        if (share.security)
            records.Bytes(record.shi502_security_descriptor, share.security->data(), share.security->size());
    }
}

// Serves the list and the single share alike: NetShareGetInfo passes a vector of one. Record and
// level must name the same level, since Fill goes by the first and Bytes by the second.
template <typename Record>
NET_API_STATUS Enumerate(const Target& target, DWORD level, const std::vector<ShareEntry>& shares, DWORD prefmaxlen,
                         LPBYTE* bufptr, LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume)
{
    return HandOut<Record, DWORD, ShareEntry>(
        target, shares, prefmaxlen, bufptr, entriesread, totalentries, resume,
        [level](const ShareEntry& share) { return Bytes(level, share); }, Fill<Record>);
}

// Level 502 names who may do what with each share: a computer whose access
// rule covers share security answers it only to a connected caller.
DWORD ShareSecurityDenial(const Target& target, DWORD level)
{
    const AccessRule* rule = target.computer->access.get();
    // Zero means no objection. The local computer, the levels below 502 and a computer without a
    // rule pass at once, and so does a rule that is not limited to share security, as this
    // function does not judge that kind.
    if (level != 502 || target.local || !rule || !rule->shareSecurityOnly) return 0;
    // keepsDenying outweighs a grant: with it the rule's denial status is returned even when the
    // computer has been granted. Without it, the grant recorded in the installation for this
    // computer's index lifts the refusal.
    if (rule->keepsDenying || !target.installation->Granted(target.Index())) return rule->denial;
    return 0;
}

}  // namespace

NET_API_STATUS NetShareEnum(LMSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                            LPDWORD totalentries, LPDWORD resume_handle)
{
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    Target target;
    // The level is checked before Reach, so a wrong level gives ERROR_INVALID_LEVEL whatever Reach
    // would answer for the server.
    if (level != 0 && level != 1 && level != 2 && level != 502) return ERROR_INVALID_LEVEL;
    if (DWORD status = Reach(servername, "NetShareEnum", target, true)) return status;
    // Has to follow Reach, which fills in the target whose rule is read here.
    if (DWORD status = ShareSecurityDenial(target, level)) return status;
    // The list is built afresh on each call, so a resumed enumeration relies on SharesOf giving
    // the same order again.
    std::vector<ShareEntry> shares = SharesOf(*target.computer);
    switch (level) {
        case 0:
            return Enumerate<SHARE_INFO_0>(target, level, shares, prefmaxlen, bufptr, entriesread, totalentries,
                                           resume_handle);
        case 1:
            return Enumerate<SHARE_INFO_1>(target, level, shares, prefmaxlen, bufptr, entriesread, totalentries,
                                           resume_handle);
        case 2:
            return Enumerate<SHARE_INFO_2>(target, level, shares, prefmaxlen, bufptr, entriesread, totalentries,
                                           resume_handle);
        default:
            return Enumerate<SHARE_INFO_502>(target, level, shares, prefmaxlen, bufptr, entriesread, totalentries,
                                             resume_handle);
    }
}

// Looks up one share and sends it through the same Enumerate as the list, so that a record looks
// alike from both calls. The target is reached and its share security rule applied before the name
// is looked up, so a refused caller gets the denial even for a share that does not exist.
NET_API_STATUS NetShareGetInfo(LMSTR servername, LMSTR netname, DWORD level, LPBYTE* bufptr)
{
    if (!bufptr || !netname) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    if (level != 0 && level != 1 && level != 2 && level != 502) return ERROR_INVALID_LEVEL;
    Target target;
    if (DWORD status = Reach(servername, "NetShareGetInfo", target)) return status;
    if (DWORD status = ShareSecurityDenial(target, level)) return status;
    if (const std::optional<ShareEntry> share = FindShare(*target.computer, View(netname))) {
        // The count goes to a local because this call has no parameter to report it in. No length
        // limit, total or resume handle applies to a single share.
        DWORD read = 0;
        std::vector<ShareEntry> one{*share};
        switch (level) {
            case 0:
                return Enumerate<SHARE_INFO_0>(target, level, one, MAX_PREFERRED_LENGTH, bufptr, &read, nullptr,
                                               nullptr);
            case 1:
                return Enumerate<SHARE_INFO_1>(target, level, one, MAX_PREFERRED_LENGTH, bufptr, &read, nullptr,
                                               nullptr);
            case 2:
                return Enumerate<SHARE_INFO_2>(target, level, one, MAX_PREFERRED_LENGTH, bufptr, &read, nullptr,
                                               nullptr);
            default:
                return Enumerate<SHARE_INFO_502>(target, level, one, MAX_PREFERRED_LENGTH, bufptr, &read, nullptr,
                                                 nullptr);
        }
    }
    // Reached only when no share has the name, because each case above returns.
    return NERR_NetNameNotFound;
}
