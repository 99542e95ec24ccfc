// The public service-manager calls: each goes to the backend in use when it
// offers them (which hands on what it does not reach), else to the
// simulated network's own.  Built with SIM_BACKEND_DISPATCH, so the names
// here are the public ones.
#include "calls.h"
#include "dispatch.h"

#define DISPATCH(name, ...) \
    sim::backend::DispatchOrSimulate<&sim::backend::ServiceCalls::name>(sim::backend::Services(), sim_##name, __VA_ARGS__)

SC_HANDLE WINAPI OpenSCManagerW(LPCWSTR lpMachineName, LPCWSTR lpDatabaseName, DWORD dwDesiredAccess)
{
    return DISPATCH(OpenSCManagerW, lpMachineName, lpDatabaseName, dwDesiredAccess);
}

SC_HANDLE WINAPI OpenServiceW(SC_HANDLE hSCManager, LPCWSTR lpServiceName, DWORD dwDesiredAccess)
{
    return DISPATCH(OpenServiceW, hSCManager, lpServiceName, dwDesiredAccess);
}

BOOL WINAPI EnumServicesStatusW(SC_HANDLE hSCManager, DWORD dwServiceType, DWORD dwServiceState,
                                LPENUM_SERVICE_STATUSW lpServices, DWORD cbBufSize, LPDWORD pcbBytesNeeded,
                                LPDWORD lpServicesReturned, LPDWORD lpResumeHandle)
{
    return DISPATCH(EnumServicesStatusW, hSCManager, dwServiceType, dwServiceState, lpServices, cbBufSize,
                    pcbBytesNeeded, lpServicesReturned, lpResumeHandle);
}

BOOL WINAPI QueryServiceConfigW(SC_HANDLE hService, LPQUERY_SERVICE_CONFIGW lpServiceConfig, DWORD cbBufSize,
                                LPDWORD pcbBytesNeeded)
{
    return DISPATCH(QueryServiceConfigW, hService, lpServiceConfig, cbBufSize, pcbBytesNeeded);
}

BOOL WINAPI CloseServiceHandle(SC_HANDLE hSCObject) { return DISPATCH(CloseServiceHandle, hSCObject); }
