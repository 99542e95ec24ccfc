// The service control manager of a computer.  Services come with their own
// section of the description; until then a manager opens and lists none.
#include <cstring>

#include "platform/service.h"
#include "platform/sim/gate.h"
#include "platform/sim/handle_table.h"

namespace {

using namespace sim;

struct Manager {
    std::shared_ptr<const Network> network;
    const Computer* computer;
};

}  // namespace

SC_HANDLE WINAPI OpenSCManagerW(LPCWSTR lpMachineName, LPCWSTR lpDatabaseName, DWORD dwDesiredAccess)
{
    (void)dwDesiredAccess;
    if (lpDatabaseName && *lpDatabaseName && std::u16string_view(lpDatabaseName) != u"ServicesActive") {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    Target target;
    if (DWORD status = Reach(lpMachineName, "OpenSCManagerW", target)) {
        SetLastError(status);
        return nullptr;
    }
    return AddHandleAs<SC_HANDLE>(HandleKind::ServiceManager,
                                  std::make_shared<Manager>(Manager{target.network, target.computer}));
}

SC_HANDLE WINAPI OpenServiceW(SC_HANDLE hSCManager, LPCWSTR lpServiceName, DWORD dwDesiredAccess)
{
    (void)dwDesiredAccess;
    if (!FindHandle<Manager>(hSCManager, HandleKind::ServiceManager)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!lpServiceName) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
}

BOOL WINAPI EnumServicesStatusW(SC_HANDLE hSCManager, DWORD dwServiceType, DWORD dwServiceState,
                                LPENUM_SERVICE_STATUSW lpServices, DWORD cbBufSize, LPDWORD pcbBytesNeeded,
                                LPDWORD lpServicesReturned, LPDWORD lpResumeHandle)
{
    (void)dwServiceType;
    (void)dwServiceState;
    (void)lpServices;
    (void)cbBufSize;
    if (!FindHandle<Manager>(hSCManager, HandleKind::ServiceManager)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!pcbBytesNeeded || !lpServicesReturned) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    *pcbBytesNeeded = 0;
    *lpServicesReturned = 0;
    if (lpResumeHandle) *lpResumeHandle = 0;
    return TRUE;
}

BOOL WINAPI QueryServiceConfigW(SC_HANDLE hService, LPQUERY_SERVICE_CONFIGW lpServiceConfig, DWORD cbBufSize,
                                LPDWORD pcbBytesNeeded)
{
    (void)hService;
    (void)lpServiceConfig;
    (void)cbBufSize;
    (void)pcbBytesNeeded;
    SetLastError(ERROR_INVALID_HANDLE);  // no service can be opened yet
    return FALSE;
}

BOOL WINAPI CloseServiceHandle(SC_HANDLE hSCObject)
{
    if (RemoveHandle(reinterpret_cast<uintptr_t>(hSCObject), HandleKind::ServiceManager) ||
        RemoveHandle(reinterpret_cast<uintptr_t>(hSCObject), HandleKind::Service))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
