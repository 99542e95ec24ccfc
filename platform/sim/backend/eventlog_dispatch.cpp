// The public event-log calls: each goes to the backend in use when it
// offers them (which hands on the local computer's logs and the handles it
// did not hand out), else to the simulated network's own.  Saved log files
// (OpenBackupEventLogW) are not dispatched: their handles are the simulated
// network's, which the backend hands on.  Built with SIM_BACKEND_DISPATCH,
// so the names here are the public ones.
#include "calls.h"
#include "dispatch.h"

#define DISPATCH(name, ...)                                                                                  \
    sim::backend::DispatchOrSimulate<&sim::backend::EventLogCalls::name>(sim::backend::EventLogs(), sim_##name, \
                                                                         __VA_ARGS__)

HANDLE WINAPI OpenEventLogW(LPCWSTR lpUNCServerName, LPCWSTR lpSourceName)
{
    return DISPATCH(OpenEventLogW, lpUNCServerName, lpSourceName);
}

BOOL WINAPI GetNumberOfEventLogRecords(HANDLE hEventLog, PDWORD NumberOfRecords)
{
    return DISPATCH(GetNumberOfEventLogRecords, hEventLog, NumberOfRecords);
}

BOOL WINAPI ReadEventLogW(HANDLE hEventLog, DWORD dwReadFlags, DWORD dwRecordOffset, LPVOID lpBuffer,
                          DWORD nNumberOfBytesToRead, DWORD* pnBytesRead, DWORD* pnMinNumberOfBytesNeeded)
{
    return DISPATCH(ReadEventLogW, hEventLog, dwReadFlags, dwRecordOffset, lpBuffer, nNumberOfBytesToRead,
                    pnBytesRead, pnMinNumberOfBytesNeeded);
}

BOOL WINAPI CloseEventLog(HANDLE hEventLog) { return DISPATCH(CloseEventLog, hEventLog); }
