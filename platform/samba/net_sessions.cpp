// The sessions open on a computer, at level 502 (the level the reports
// read), over srvsvc: libnetapi does not export NetSessionEnum.
#include "net_calls.h"
#include "net_records.h"
#include "srvsvc_client.h"

namespace samba {

// Lists a computer's sessions by fetching all that match the client and user names, then handing
// out the page the caller asked for. The outputs are cleared before the level is checked, so they
// are defined even when the level is refused. Since nothing is kept between calls, a continued
// enumeration asks the computer again and skips to the resume index.
NET_API_STATUS SessionEnum(LMSTR servername, LMSTR UncClientName, LMSTR username, DWORD level, LPBYTE* bufptr,
                           DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle)
{
    if (NET_API_STATUS status = StartList(bufptr, entriesread, totalentries)) return status;
    if (level != 502) return ERROR_NOT_SUPPORTED;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    std::vector<SessionRecord> sessions;
    if (uint32_t status = ListSessions(server, ToUtf8(UncClientName), ToUtf8(username), sessions))
        return WindowsStatus(status);
    // With sessions of 60, 50 and 40 bytes and a preferred length of 120, the first two go out
    // (110) and the resume handle becomes 2.
    return HandOut<SESSION_INFO_502, SessionRecord, DWORD>(
        sessions, prefmaxlen, bufptr, entriesread, totalentries, resume_handle,
        [](const SessionRecord& session) {
            // Counts the same four texts that the fill below places; a text added to one belongs
            // in the other.
            return sizeof(SESSION_INFO_502) + TextBytes(session.client) + TextBytes(session.user) +
                   TextBytes(session.clientType) + TextBytes(session.transport);
        },
        [](RecordBlock<SESSION_INFO_502>& block, SESSION_INFO_502& record, const SessionRecord& session) {
            block.Text(record.sesi502_cname, session.client);
            block.Text(record.sesi502_username, session.user);
            record.sesi502_num_opens = session.opens;
            record.sesi502_time = session.seconds;
            record.sesi502_idle_time = session.idleSeconds;
            record.sesi502_user_flags = session.flags;
            block.Text(record.sesi502_cltype_name, session.clientType);
            block.Text(record.sesi502_transport, session.transport);
        });
}

}  // namespace samba
