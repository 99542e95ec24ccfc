// Event logs of a computer.  Records come with their own section of the
// description; until then every log opens empty.
#include "platform/eventlog.h"
#include "platform/sim/gate.h"
#include "platform/sim/handle_table.h"

namespace {

using namespace sim;

struct OpenLog {
    std::shared_ptr<const Network> network;
    const Computer* computer;
};

HANDLE Open(LPCWSTR server, const char* operation)
{
    Target target;
    if (DWORD status = Reach(server, operation, target)) {
        SetLastError(status);
        return nullptr;
    }
    return AddHandleAs<HANDLE>(HandleKind::EventLog,
                               std::make_shared<OpenLog>(OpenLog{target.network, target.computer}));
}

}  // namespace

HANDLE WINAPI OpenEventLogW(LPCWSTR lpUNCServerName, LPCWSTR lpSourceName)
{
    if (!lpSourceName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Open(lpUNCServerName, "OpenEventLogW");
}

HANDLE WINAPI OpenBackupEventLogW(LPCWSTR lpUNCServerName, LPCWSTR lpFileName)
{
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Target target;
    if (DWORD status = Reach(lpUNCServerName, "OpenBackupEventLogW", target)) {
        SetLastError(status);
        return nullptr;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);  // no saved logs are described yet
    return nullptr;
}

BOOL WINAPI GetNumberOfEventLogRecords(HANDLE hEventLog, PDWORD NumberOfRecords)
{
    if (!FindHandle<OpenLog>(hEventLog, HandleKind::EventLog)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!NumberOfRecords) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *NumberOfRecords = 0;
    return TRUE;
}

BOOL WINAPI ReadEventLogW(HANDLE hEventLog, DWORD dwReadFlags, DWORD dwRecordOffset, LPVOID lpBuffer,
                          DWORD nNumberOfBytesToRead, DWORD* pnBytesRead, DWORD* pnMinNumberOfBytesNeeded)
{
    (void)dwReadFlags;
    (void)dwRecordOffset;
    (void)lpBuffer;
    (void)nNumberOfBytesToRead;
    if (!FindHandle<OpenLog>(hEventLog, HandleKind::EventLog)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (pnBytesRead) *pnBytesRead = 0;
    if (pnMinNumberOfBytesNeeded) *pnMinNumberOfBytesNeeded = 0;
    SetLastError(ERROR_HANDLE_EOF);
    return FALSE;
}

BOOL WINAPI CloseEventLog(HANDLE hEventLog)
{
    if (RemoveHandle(reinterpret_cast<uintptr_t>(hEventLog), HandleKind::EventLog)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
