// Sessions: the network sessions open on a computer (its "sessions"), at
// levels 0, 10 and 502, batch by batch through the resume handle.  A batch
// holds the sessions that fit the caller's preferred length; when not even
// the first of them fits, the call answers ERROR_INSUFFICIENT_BUFFER (122)
// with nothing, and the caller asks again with a larger length.
#include "enumerate.h"
#include "platform/sim/names.h"

namespace {

using namespace sim;

// Counts the fixed record plus the texts that Fill stores for the same level. A text added to one
// must be added to the other, or the sizes that divide the batches no longer match what is
// written. The default case stands for 502, because NetSessionEnum has turned other levels away by
// then.
size_t Bytes(DWORD level, const Session& session)
{
    switch (level) {
        case 0:
            return sizeof(SESSION_INFO_0) + TextBytes(*session.client);
        case 10:
            return sizeof(SESSION_INFO_10) + TextBytes(*session.client) + TextBytes(*session.user);
        default:
            return sizeof(SESSION_INFO_502) + TextBytes(*session.client) + TextBytes(*session.user) +
                   TextBytes(*session.clientType) + TextBytes(*session.transport);
    }
}

// The record type picks the branch at compile time, so each instantiation names only fields its
// record has. The last branch takes whatever is not level 0 or 10, which here is 502.
template <typename Record>
void Fill(Records<Record>& records, size_t i, const Session& session)
{
    Record& record = records[i];
    if constexpr (std::is_same_v<Record, SESSION_INFO_0>) {
        records.Text(record.sesi0_cname, *session.client);
    } else if constexpr (std::is_same_v<Record, SESSION_INFO_10>) {
        records.Text(record.sesi10_cname, *session.client);
        records.Text(record.sesi10_username, *session.user);
        record.sesi10_time = session.time;
        record.sesi10_idle_time = session.idleTime;
    } else {
        records.Text(record.sesi502_cname, *session.client);
        records.Text(record.sesi502_username, *session.user);
        record.sesi502_num_opens = session.opens;
        record.sesi502_time = session.time;
        record.sesi502_idle_time = session.idleTime;
        record.sesi502_user_flags = session.flags;
        records.Text(record.sesi502_cltype_name, *session.clientType);
        records.Text(record.sesi502_transport, *session.transport);
    }
}

// Record and level must name the same level: Record decides the layout Fill writes, level the size
// Bytes counts.
template <typename Record>
NET_API_STATUS Enumerate(const Target& target, DWORD level, const std::vector<Session>& sessions, DWORD prefmaxlen,
                         LPBYTE* bufptr, LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume)
{
    const size_t first = ResumeFrom(resume);
    // Only the session at the resume position is measured. If it needs 120 bytes, a length of 100
    // ends here with the error, while 120 goes on. The range test must come before the indexing,
    // since a position at or past the end has no session to measure.
    if (prefmaxlen != MAX_PREFERRED_LENGTH && first < sessions.size() && Bytes(level, sessions[first]) > prefmaxlen)
        return ERROR_INSUFFICIENT_BUFFER;
    return HandOut<Record, DWORD, Session>(
        target, sessions, prefmaxlen, bufptr, entriesread, totalentries, resume,
        [level](const Session& session) { return Bytes(level, session); }, Fill<Record>);
}

}  // namespace

NET_API_STATUS NetSessionEnum(LMSTR servername, LMSTR UncClientName, LMSTR username, DWORD level, LPBYTE* bufptr,
                              DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle)
{
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    if (level != 0 && level != 10 && level != 502) return ERROR_INVALID_LEVEL;
    Target target;
    if (DWORD status = Reach(servername, "NetSessionEnum", target, true)) return status;
    // The filters keep the sessions of one client ("\\CLIENT" or "CLIENT")
    // and of one user.
    std::vector<Session> sessions;
    // A computer without a session list leaves the vector empty and still goes through Enumerate.
    if (target.computer->sessions)
        for (const Session& session : *target.computer->sessions) {
            // A null or empty filter keeps every session, and with both given a session must match
            // both. Filtering comes before batching, so resume positions count the kept sessions:
            // of clients A, B, A with the filter A, position 1 is the third session. A caller must
            // therefore repeat the same filters with each batch.
            if (UncClientName && *UncClientName && !SameName(*session.client, BareComputerName(UncClientName)))
                continue;
            if (username && *username && !SameName(*session.user, View(username))) continue;
            sessions.push_back(session);
        }
    switch (level) {
        case 0:
            return Enumerate<SESSION_INFO_0>(target, level, sessions, prefmaxlen, bufptr, entriesread, totalentries,
                                             resume_handle);
        case 10:
            return Enumerate<SESSION_INFO_10>(target, level, sessions, prefmaxlen, bufptr, entriesread, totalentries,
                                              resume_handle);
        default:
            return Enumerate<SESSION_INFO_502>(target, level, sessions, prefmaxlen, bufptr, entriesread, totalentries,
                                               resume_handle);
    }
}
