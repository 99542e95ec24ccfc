// The files open on a computer, level 3 (the level the reports read),
// through libnetapi.
#include "net_calls.h"
#include "net_records.h"
#include "netapi_client.h"

namespace samba {

// basepath and username are not applied here: they go to ListOpenFiles as UTF-8, and all the
// records it returns are passed to HandOut along with the caller's prefmaxlen and resume handle.
NET_API_STATUS FileEnum(LMSTR servername, LMSTR basepath, LMSTR username, DWORD level, LPBYTE* bufptr,
                        DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR resume_handle)
{
    if (NET_API_STATUS status = StartList(bufptr, entriesread, totalentries)) return status;
    // Refused before the server name is worked out, so an unsupported level costs no request.
    if (level != 3) return ERROR_NOT_SUPPORTED;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    std::vector<OpenFileRecord> files;
    if (uint32_t status = ListOpenFiles(server, ToUtf8(basepath), ToUtf8(username), files)) return WindowsStatus(status);
    return HandOut<FILE_INFO_3, OpenFileRecord, DWORD_PTR>(
        files, prefmaxlen, bufptr, entriesread, totalentries, resume_handle,
        [](const OpenFileRecord& file) { return sizeof(FILE_INFO_3) + TextBytes(file.path) + TextBytes(file.user); },
        [](RecordBlock<FILE_INFO_3>& block, FILE_INFO_3& record, const OpenFileRecord& file) {
            record.fi3_id = file.id;
            record.fi3_permissions = file.permissions;
            record.fi3_num_locks = file.locks;
            // The path and the user are the two texts the size function above counts; the numbers
            // are already covered by sizeof(FILE_INFO_3).
            block.Text(record.fi3_pathname, file.path);
            block.Text(record.fi3_username, file.user);
        });
}

}  // namespace samba
