// The thread's last error.  Windows keeps it per thread, and so do we: the
// host's thread and a collection thread each see their own.
#include "platform/kernel.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD WINAPI GetLastError() { return t_lastError; }

void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }
