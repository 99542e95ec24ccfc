// The event-log calls of eventlog_calls.h.  A remote log's HANDLE is the
// address of its EventLogHandle, remembered here, so a handle this backend
// did not hand out (the local computer's logs, saved log files) goes to the
// simulated network.
#include "eventlog_calls.h"

#include <cstring>
#include <vector>

#include "eventlog_client.h"
#include "handle_table.h"
#include "platform/sim/backend/calls.h"
#include "platform/wtext.h"

namespace samba {

namespace {

// Owns each open remote log from OpenEventLogOf until CloseEventLogOf takes it out. The count and
// read calls only borrow the pointer, and a handle not found here goes to the matching sim_
// function.
HandleTable<HANDLE, EventLogHandlePtr> g_handles;

BOOL Fail(DWORD status)
{
    SetLastError(status);
    return FALSE;
}

// One way (sequential or seek) and one direction (forwards or backwards).
bool ValidReadFlags(DWORD flags)
{
    // Each pair is masked out and must equal exactly one of its flags: sequential, seek and
    // forwards together leave both bits in `way`, which matches neither, so the read is refused.
    const DWORD way = flags & (EVENTLOG_SEQUENTIAL_READ | EVENTLOG_SEEK_READ);
    const DWORD direction = flags & (EVENTLOG_FORWARDS_READ | EVENTLOG_BACKWARDS_READ);
    const DWORD known = EVENTLOG_SEQUENTIAL_READ | EVENTLOG_SEEK_READ | EVENTLOG_FORWARDS_READ | EVENTLOG_BACKWARDS_READ;
    return (flags & ~known) == 0 && (way == EVENTLOG_SEQUENTIAL_READ || way == EVENTLOG_SEEK_READ) &&
           (direction == EVENTLOG_FORWARDS_READ || direction == EVENTLOG_BACKWARDS_READ);
}

constexpr DWORD kMostBytesRead = 0x7FFFF;

}  // namespace

HANDLE WINAPI OpenEventLogOf(LPCWSTR lpUNCServerName, LPCWSTR lpSourceName)
{
    // Leading backslashes are dropped, so "\\HOST" and "HOST" reach the same server, and a name of
    // backslashes alone counts as empty.
    std::string server = ToUtf8(lpUNCServerName);
    while (!server.empty() && server.front() == '\\') server.erase(0, 1);
    if (server.empty() || !lpSourceName) return sim_OpenEventLogW(lpUNCServerName, lpSourceName);
    EventLogHandlePtr log;
    // A zero status is success; `log` is set only then.
    if (const uint32_t status = OpenRemoteEventLog(server, ToUtf8(lpSourceName), log)) {
        SetLastError(status);
        return nullptr;
    }
    return g_handles.Add(std::move(log));
}

BOOL WINAPI NumberOfRecordsOf(HANDLE hEventLog, PDWORD NumberOfRecords)
{
    EventLogHandle* log = g_handles.Find(hEventLog);
    if (!log) return sim_GetNumberOfEventLogRecords(hEventLog, NumberOfRecords);
    if (!NumberOfRecords) return Fail(ERROR_INVALID_PARAMETER);
    uint32_t count = 0;
    // The caller's count is written only after the call succeeded.
    if (const uint32_t status = CountEventLogRecords(*log, count)) return Fail(status);
    *NumberOfRecords = count;
    return TRUE;
}

BOOL WINAPI ReadEventLogOf(HANDLE hEventLog, DWORD dwReadFlags, DWORD dwRecordOffset, LPVOID lpBuffer,
                           DWORD nNumberOfBytesToRead, DWORD* pnBytesRead, DWORD* pnMinNumberOfBytesNeeded)
{
    EventLogHandle* log = g_handles.Find(hEventLog);
    if (!log)
        return sim_ReadEventLogW(hEventLog, dwReadFlags, dwRecordOffset, lpBuffer, nNumberOfBytesToRead, pnBytesRead,
                                 pnMinNumberOfBytesNeeded);
    // Checked before either output is written through. A null buffer is accepted only with a size
    // of zero, which lets a caller ask for the needed size alone.
    if (!ValidReadFlags(dwReadFlags) || !pnBytesRead || !pnMinNumberOfBytesNeeded ||
        nNumberOfBytesToRead > kMostBytesRead || (!lpBuffer && nNumberOfBytesToRead))
        return Fail(ERROR_INVALID_PARAMETER);
    *pnBytesRead = 0;
    *pnMinNumberOfBytesNeeded = 0;
    // Only what the collectors read: the oldest record first, on.
    if (dwReadFlags != (EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ)) return Fail(ERROR_CALL_NOT_IMPLEMENTED);
    std::vector<uint8_t> records;
    uint32_t needed = 0;
    if (const uint32_t status = ReadEventLogRecords(*log, nNumberOfBytesToRead, records, needed)) {
        // The needed size is reported for this one status; for other failures it stays zero.
        if (status == ERROR_INSUFFICIENT_BUFFER) *pnMinNumberOfBytesNeeded = needed;
        return Fail(status);
    }
    // ReadEventLogRecords answers end of file for no bytes and an error for more than it was
    // offered, so on success there is something to copy and it fits in lpBuffer.
    std::memcpy(lpBuffer, records.data(), records.size());
    *pnBytesRead = static_cast<DWORD>(records.size());
    return TRUE;
}

BOOL WINAPI CloseEventLogOf(HANDLE hEventLog)
{
    // Taken out of the table before the remote close, so a second close of the same handle is no
    // longer found here.
    EventLogHandlePtr log = g_handles.Take(hEventLog);
    if (!log) return sim_CloseEventLog(hEventLog);
    CloseRemoteEventLog(std::move(log));
    return TRUE;
}

}  // namespace samba
