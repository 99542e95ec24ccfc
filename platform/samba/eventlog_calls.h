// The event logs as the samba backend answers them: the named logs of
// other computers over the eventlog pipe (eventlog_client.h); this
// computer's logs, saved log files and every handle this backend did not
// hand out stay the simulated network's.  Windows signatures, for
// net_table.cpp.
#pragma once

#include "platform/eventlog.h"

namespace samba {

HANDLE WINAPI OpenEventLogOf(LPCWSTR lpUNCServerName, LPCWSTR lpSourceName);
BOOL WINAPI NumberOfRecordsOf(HANDLE hEventLog, PDWORD NumberOfRecords);
BOOL WINAPI ReadEventLogOf(HANDLE hEventLog, DWORD dwReadFlags, DWORD dwRecordOffset, LPVOID lpBuffer,
                           DWORD nNumberOfBytesToRead, DWORD* pnBytesRead, DWORD* pnMinNumberOfBytesNeeded);
BOOL WINAPI CloseEventLogOf(HANDLE hEventLog);

}  // namespace samba
