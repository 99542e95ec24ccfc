// The service control manager as the samba backend answers it: other
// computers' managers through svcctl (svcctl_client.h) and the services
// opened from them; this computer's stays the simulated one.  Windows
// signatures, for net_table.cpp.
#pragma once

#include "platform/service.h"

namespace samba {

SC_HANDLE WINAPI OpenManager(LPCWSTR lpMachineName, LPCWSTR lpDatabaseName, DWORD dwDesiredAccess);
SC_HANDLE WINAPI OpenOneService(SC_HANDLE hSCManager, LPCWSTR lpServiceName, DWORD dwDesiredAccess);
BOOL WINAPI EnumServices(SC_HANDLE hSCManager, DWORD dwServiceType, DWORD dwServiceState,
                         LPENUM_SERVICE_STATUSW lpServices, DWORD cbBufSize, LPDWORD pcbBytesNeeded,
                         LPDWORD lpServicesReturned, LPDWORD lpResumeHandle);
BOOL WINAPI QueryConfiguration(SC_HANDLE hService, LPQUERY_SERVICE_CONFIGW lpServiceConfig, DWORD cbBufSize,
                               LPDWORD pcbBytesNeeded);
BOOL WINAPI CloseHandleOfService(SC_HANDLE hSCObject);

}  // namespace samba
