// A computer's shares, levels 0 to 2 (level 502, with the security
// descriptors, is refused by libnetapi: ERROR_NOT_SUPPORTED).
#include "net_calls.h"
#include "net_records.h"
#include "netapi_client.h"

namespace samba {

NET_API_STATUS ShareEnum(LMSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                         LPDWORD totalentries, LPDWORD resume_handle)
{
    if (NET_API_STATUS status = StartList(bufptr, entriesread, totalentries)) return status;
    if (level == 502) return ERROR_NOT_SUPPORTED;
    if (level > 2) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    std::vector<ShareRecord> shares;
    if (uint32_t status = ListShares(server, level, shares)) return WindowsStatus(status);
    if (level == 0)
        return HandOut<SHARE_INFO_0, ShareRecord, DWORD>(
            shares, prefmaxlen, bufptr, entriesread, totalentries, resume_handle,
            [](const ShareRecord& share) { return sizeof(SHARE_INFO_0) + TextBytes(share.name); },
            [](RecordBlock<SHARE_INFO_0>& block, SHARE_INFO_0& record, const ShareRecord& share) {
                block.Text(record.shi0_netname, share.name);
            });
    if (level == 1)
        return HandOut<SHARE_INFO_1, ShareRecord, DWORD>(
            shares, prefmaxlen, bufptr, entriesread, totalentries, resume_handle,
            [](const ShareRecord& share) {
                return sizeof(SHARE_INFO_1) + TextBytes(share.name) + TextBytes(share.remark);
            },
            [](RecordBlock<SHARE_INFO_1>& block, SHARE_INFO_1& record, const ShareRecord& share) {
                block.Text(record.shi1_netname, share.name);
                record.shi1_type = share.type;
                block.Text(record.shi1_remark, share.remark);
            });
    return HandOut<SHARE_INFO_2, ShareRecord, DWORD>(
        shares, prefmaxlen, bufptr, entriesread, totalentries, resume_handle,
        [](const ShareRecord& share) {
            return sizeof(SHARE_INFO_2) + TextBytes(share.name) + TextBytes(share.remark) + TextBytes(share.path);
        },
        [](RecordBlock<SHARE_INFO_2>& block, SHARE_INFO_2& record, const ShareRecord& share) {
            block.Text(record.shi2_netname, share.name);
            record.shi2_type = share.type;
            block.Text(record.shi2_remark, share.remark);
            record.shi2_permissions = share.permissions;
            record.shi2_max_uses = share.maxUses;
            record.shi2_current_uses = share.currentUses;
            block.Text(record.shi2_path, share.path);
        });
}

}  // namespace samba
