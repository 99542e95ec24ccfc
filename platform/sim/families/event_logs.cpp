// Event logs of a computer: the logs its description holds (Application,
// System, Security and any other name; the three standard ones are empty
// when not described) and its saved log files, read sequentially forwards
// with ReadEventLogW as Windows documents it.
#include <cstring>
#include <mutex>

#include "platform/eventlog.h"
#include "platform/sim/eventlog/record_bytes.h"
#include "platform/sim/eventlog/record_cursor.h"
#include "platform/sim/format_error.h"
#include "platform/sim/gate.h"
#include "platform/sim/handle_table.h"
#include "platform/sim/names.h"
#include "platform/sim/windows_paths.h"

namespace {

using namespace sim;

// The state behind one event-log handle. The cursor holds a reference to its EventLog, so the
// network must outlive it; members are destroyed in reverse order, which lets the cursor go first.
struct OpenLog {
    std::shared_ptr<const Network> network;  // keeps the log's records alive
    const Computer* computer;
    std::mutex mutex;  // one handle may be shared between threads
    std::unique_ptr<RecordCursor> cursor;
};

HANDLE OpenHandle(const Target& target, const EventLog& log)
{
    if (log.denied) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto open = std::make_shared<OpenLog>();
    open->network = target.network;
    open->computer = target.computer;
    try {
        // Constructing the cursor already opens the file and reads its layout, so a missing or
        // damaged log file fails the open call and not the first read.
        open->cursor = std::make_unique<RecordCursor>(log);
    } catch (const FormatError&) {
        SetLastError(ERROR_EVENTLOG_FILE_CORRUPT);
        return nullptr;
    }
    return AddHandleAs<HANDLE>(HandleKind::EventLog, std::move(open));
}

// Exactly one of the sequential and seek flags, and one direction.
bool ValidReadFlags(DWORD flags)
{
    const DWORD how = flags & (EVENTLOG_SEQUENTIAL_READ | EVENTLOG_SEEK_READ);
    const DWORD direction = flags & (EVENTLOG_FORWARDS_READ | EVENTLOG_BACKWARDS_READ);
    const DWORD known =
        EVENTLOG_SEQUENTIAL_READ | EVENTLOG_SEEK_READ | EVENTLOG_FORWARDS_READ | EVENTLOG_BACKWARDS_READ;
    // Comparing each masked pair with a single flag rejects both "neither" and "both", since two
    // set bits equal neither constant.
    return (flags & ~known) == 0 && (how == EVENTLOG_SEQUENTIAL_READ || how == EVENTLOG_SEEK_READ) &&
           (direction == EVENTLOG_FORWARDS_READ || direction == EVENTLOG_BACKWARDS_READ);
}

}  // namespace

HANDLE WINAPI OpenEventLogW(LPCWSTR lpUNCServerName, LPCWSTR lpSourceName)
{
    if (!lpSourceName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Target target;
    if (DWORD status = Reach(lpUNCServerName, "OpenEventLogW", target)) {
        SetLastError(status);
        return nullptr;
    }
    const EventLogSet* logs = target.computer->eventLogs.get();
    const EventLog* log = logs ? logs->FindLog(lpSourceName) : nullptr;
    // A name the computer has no log of opens its Application log.
    if (!log && logs) log = logs->FindLog(u"Application");
    // EmptyLog serves a computer that describes no logs, or has neither the named one nor
    // Application. With no logs described, "System" opens an empty System log and an unknown name
    // an empty Application log.
    return OpenHandle(target, log ? *log : EmptyLog(lpSourceName));
}

HANDLE WINAPI OpenBackupEventLogW(LPCWSTR lpUNCServerName, LPCWSTR lpFileName)
{
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Target target;
    // The named server has to be reachable even when the file name turns out to be a share path.
    if (DWORD status = Reach(lpUNCServerName, "OpenBackupEventLogW", target)) {
        SetLastError(status);
        return nullptr;
    }
    // The file is the server's: a local path of that computer, or one
    // through its administrative share.
    FileLocation location;
    const WString path = NormalizedPath(View(lpFileName));
    // A drive path belongs to the server in the first argument. Any other path is resolved by
    // LocateFile, so the code below uses location.target and not `target`.
    if (IsDrivePath(path)) {
        location.target = target;
        location.localPath = path;
    } else if (DWORD status = LocateFile(lpFileName, "OpenBackupEventLogW", location)) {
        SetLastError(status);
        return nullptr;
    }
    const EventLogSet* logs = location.target.computer->eventLogs.get();
    const EventLog* log = logs ? logs->FindSaved(location.localPath) : nullptr;
    // Unlike OpenEventLogW there is no fallback: a path that is not among the saved logs fails.
    if (!log) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return OpenHandle(location.target, *log);
}

BOOL WINAPI GetNumberOfEventLogRecords(HANDLE hEventLog, PDWORD NumberOfRecords)
{
    auto open = FindHandle<OpenLog>(hEventLog, HandleKind::EventLog);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!NumberOfRecords) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (DWORD status = InjectedFault(*open->computer, "GetNumberOfEventLogRecords")) {
        SetLastError(status);
        return FALSE;
    }
    // The count can change during a read on another thread, because arriving records are included
    // once the cursor has reached the end.
    std::lock_guard<std::mutex> lock(open->mutex);
    *NumberOfRecords = open->cursor->Count();
    return TRUE;
}

BOOL WINAPI ReadEventLogW(HANDLE hEventLog, DWORD dwReadFlags, DWORD dwRecordOffset, LPVOID lpBuffer,
                          DWORD nNumberOfBytesToRead, DWORD* pnBytesRead, DWORD* pnMinNumberOfBytesNeeded)
{
    (void)dwRecordOffset;  // only for seek reads
    auto open = FindHandle<OpenLog>(hEventLog, HandleKind::EventLog);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A null buffer is accepted with size 0. Such a call works as a probe: it fails with
    // ERROR_INSUFFICIENT_BUFFER and reports the size of the next record.
    if (!ValidReadFlags(dwReadFlags) || !pnBytesRead || !pnMinNumberOfBytesNeeded ||
        nNumberOfBytesToRead > kMaxRecordSize || (!lpBuffer && nNumberOfBytesToRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pnBytesRead = 0;
    *pnMinNumberOfBytesNeeded = 0;
    // Tested after validation, so a malformed flag combination gives ERROR_INVALID_PARAMETER and
    // only a well-formed seek or backwards read gets this answer. Both counts are zero by then.
    if (dwReadFlags != (EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ)) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);  // seek and backwards reads are not simulated
        return FALSE;
    }
    // An injected fault comes before the cursor is touched, so a caller that retries continues
    // with the same record.
    if (DWORD status = InjectedFault(*open->computer, "ReadEventLogW")) {
        SetLastError(status);
        return FALSE;
    }

    // Held for the whole loop: the pointer from Peek may refer to the cursor's own buffer, and
    // threads sharing the handle must each get their own run of records.
    std::lock_guard<std::mutex> lock(open->mutex);
    auto* buffer = static_cast<uint8_t*>(lpBuffer);
    DWORD filled = 0;
    try {
        // As many whole records as fit; the first that does not stays next.
        while (const std::string* record = open->cursor->Peek()) {
            // `filled` never exceeds the buffer size, so the difference cannot wrap. With 200
            // bytes and records of 84, two fit (168) and the third waits for the next call; with
            // 50 bytes nothing fits and 84 is reported as needed.
            if (record->size() > nNumberOfBytesToRead - filled) {
                if (filled) break;
                *pnMinNumberOfBytesNeeded = static_cast<DWORD>(record->size());
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return FALSE;
            }
            std::memcpy(buffer + filled, record->data(), record->size());
            filled += static_cast<DWORD>(record->size());
            open->cursor->Advance();
        }
    } catch (const FormatError&) {
        // Records copied before the damage are still delivered. The cursor has not moved past the
        // bad record, so the next call meets it first and reports the corruption.
        if (!filled) {
            SetLastError(ERROR_EVENTLOG_FILE_CORRUPT);
            return FALSE;
        }
    }
    // Nothing copied and no error means that Peek found the end at once. A call that reaches the
    // end after copying records succeeds, and the one after it gets ERROR_HANDLE_EOF.
    if (!filled) {
        SetLastError(ERROR_HANDLE_EOF);
        return FALSE;
    }
    *pnBytesRead = filled;
    return TRUE;
}

BOOL WINAPI CloseEventLog(HANDLE hEventLog)
{
    if (RemoveHandle(reinterpret_cast<uintptr_t>(hEventLog), HandleKind::EventLog)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
