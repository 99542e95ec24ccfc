// A computer's shares: levels 0 to 2 of the list through libnetapi; the
// list at level 502 (with the security descriptors) and single shares over
// srvsvc, which libnetapi refuses against a controller.  The accounts a
// descriptor names are named by the computer's security authority, so
// LookupAccountSidW answers them as that computer would.
#include "lsarpc_client.h"
#include "net_calls.h"
#include "net_records.h"
#include "netapi_client.h"
#include "srvsvc_client.h"

namespace samba {

namespace {

// One record of each level, from the share's fields: the list and the single
// share fill them alike.
void Fill0(RecordBlock<SHARE_INFO_0>& block, SHARE_INFO_0& record, const ShareRecord& share)
{
    // Text works out where the field lies from the start of the block's records, so the record
    // passed in must be the block's own element. A local copy would give a meaningless offset.
    block.Text(record.shi0_netname, share.name);
}

void Fill1(RecordBlock<SHARE_INFO_1>& block, SHARE_INFO_1& record, const ShareRecord& share)
{
    block.Text(record.shi1_netname, share.name);
    record.shi1_type = share.type;
    block.Text(record.shi1_remark, share.remark);
}

// Leaves the password field alone, because ShareRecord has none. It stays null in a list, and
// ShareGetInfo sets it afterwards.
void Fill2(RecordBlock<SHARE_INFO_2>& block, SHARE_INFO_2& record, const ShareRecord& share)
{
    block.Text(record.shi2_netname, share.name);
    record.shi2_type = share.type;
    block.Text(record.shi2_remark, share.remark);
    record.shi2_permissions = share.permissions;
    record.shi2_max_uses = share.maxUses;
    record.shi2_current_uses = share.currentUses;
    block.Text(record.shi2_path, share.path);
}

// Takes SecuredShare, which wraps the plain share and adds the password and the descriptor.
void Fill502(RecordBlock<SHARE_INFO_502>& block, SHARE_INFO_502& record, const SecuredShare& share)
{
    block.Text(record.shi502_netname, share.share.name);
    record.shi502_type = share.share.type;
    block.Text(record.shi502_remark, share.share.remark);
    record.shi502_permissions = share.share.permissions;
    record.shi502_max_uses = share.share.maxUses;
    record.shi502_current_uses = share.share.currentUses;
    block.Text(record.shi502_path, share.share.path);
    block.Text(record.shi502_passwd, share.password);
    // The records start zeroed, so a share without a descriptor keeps a null pointer instead of
    // one to an empty stretch of the block.
    if (!share.descriptor.empty()) block.Bytes(record.shi502_security_descriptor, share.descriptor);
}

// These sizes only decide where a page ends; the block itself is sized from what was really
// placed. TextBytes counts UTF-8 bytes as characters, so a name with accents is estimated too
// large, never too small.
size_t BytesOf0(const ShareRecord& share) { return sizeof(SHARE_INFO_0) + TextBytes(share.name); }
size_t BytesOf1(const ShareRecord& share)
{
    return sizeof(SHARE_INFO_1) + TextBytes(share.name) + TextBytes(share.remark);
}
size_t BytesOf2(const ShareRecord& share)
{
    return sizeof(SHARE_INFO_2) + TextBytes(share.name) + TextBytes(share.remark) + TextBytes(share.path);
}
size_t BytesOf502(const SecuredShare& share)
{
    // The 8 covers the padding before the descriptor, which starts at a multiple of 8: after 50
    // bytes of texts it goes to 56, so 6 are lost.
    return sizeof(SHARE_INFO_502) + TextBytes(share.share.name) + TextBytes(share.share.remark) +
           TextBytes(share.share.path) + TextBytes(share.password) + share.descriptor.size() + 8;
}

}  // namespace

NET_API_STATUS ShareEnum(LMSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                         LPDWORD totalentries, LPDWORD resume_handle)
{
    if (NET_API_STATUS status = StartList(bufptr, entriesread, totalentries)) return status;
    // The level is unsigned, so this leaves exactly 0, 1, 2 and 502. The code below relies on that
    // when it treats what remains as level 2.
    if (level > 2 && level != 502) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    if (level == 502) {
        std::vector<SecuredShare> shares;
        std::vector<SidBinary> sids;
        if (uint32_t status = ListSecuredShares(server, shares, sids)) return WindowsStatus(status);
        // Done before the shares go out, so the names are in place when the caller starts looking
        // up the accounts in a descriptor.
        NameSidsOf(server, sids);
        return HandOut<SHARE_INFO_502, SecuredShare, DWORD>(shares, prefmaxlen, bufptr, entriesread, totalentries,
                                                           resume_handle, BytesOf502, Fill502);
    }
    std::vector<ShareRecord> shares;
    // The level goes to the server too, so only the fields that level has are filled. The record
    // type chosen below has to match it.
    if (uint32_t status = ListShares(server, level, shares)) return WindowsStatus(status);
    if (level == 0)
        return HandOut<SHARE_INFO_0, ShareRecord, DWORD>(shares, prefmaxlen, bufptr, entriesread, totalentries,
                                                        resume_handle, BytesOf0, Fill0);
    if (level == 1)
        return HandOut<SHARE_INFO_1, ShareRecord, DWORD>(shares, prefmaxlen, bufptr, entriesread, totalentries,
                                                        resume_handle, BytesOf1, Fill1);
    return HandOut<SHARE_INFO_2, ShareRecord, DWORD>(shares, prefmaxlen, bufptr, entriesread, totalentries,
                                                    resume_handle, BytesOf2, Fill2);
}

// Gets the share over srvsvc at every level, unlike the list, so one SecuredShare feeds all four
// record types. The share's name is required, and a null one is refused before anything is written
// to the output.
NET_API_STATUS ShareGetInfo(LMSTR servername, LMSTR netname, DWORD level, LPBYTE* bufptr)
{
    if (!bufptr || !netname) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    if (level > 2 && level != 502) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    SecuredShare share;
    std::vector<SidBinary> sids;
    // The general translation has no way to know that the invalid name is a missing share, so this
    // one status is turned into the Windows answer here.
    if (uint32_t status = GetSecuredShare(server, ToUtf8(netname), level, share, sids)) {
        // Samba's server answers a share it does not have with ERROR_INVALID_NAME.
        return status == ERROR_INVALID_NAME ? NERR_NetNameNotFound : WindowsStatus(status);
    }
    NameSidsOf(server, sids);
    switch (level) {
        case 0:
            return OneRecord<SHARE_INFO_0>(
                bufptr, [&](RecordBlock<SHARE_INFO_0>& block, SHARE_INFO_0& record) { Fill0(block, record, share.share); });
        case 1:
            return OneRecord<SHARE_INFO_1>(
                bufptr, [&](RecordBlock<SHARE_INFO_1>& block, SHARE_INFO_1& record) { Fill1(block, record, share.share); });
        case 2:
            return OneRecord<SHARE_INFO_2>(bufptr, [&](RecordBlock<SHARE_INFO_2>& block, SHARE_INFO_2& record) {
                Fill2(block, record, share.share);
                // Fill2 is shared with the list, which has no password to give, so it is added
                // here.
                block.Text(record.shi2_passwd, share.password);
            });
        // Only 502 can arrive here, as the check at the top has turned away other levels.
        default:
            return OneRecord<SHARE_INFO_502>(
                bufptr, [&](RecordBlock<SHARE_INFO_502>& block, SHARE_INFO_502& record) { Fill502(block, record, share); });
    }
}

}  // namespace samba
