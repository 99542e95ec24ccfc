// The service control manager of a computer and the services its
// description installs ("services").  A manager opens the described
// services; listing them and reading their configuration come with the
// service facts still to be described (type, start type, state ...), so for
// now the list is empty and a configuration cannot be read.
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

// An opened service keeps the network it was opened on.
struct OpenedService {
    std::shared_ptr<const Network> network;
    const Computer* computer;
    const Service* service;
    DWORD access;
};

// What GENERIC_READ grants on a service.
constexpr DWORD kServiceGenericRead =
    READ_CONTROL | SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_INTERROGATE | SERVICE_ENUMERATE_DEPENDENTS;

DWORD GrantedServiceAccess(DWORD desired)
{
    DWORD granted = desired & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
    if (desired & (GENERIC_READ | GENERIC_ALL)) granted |= kServiceGenericRead;
    if (desired & GENERIC_ALL) granted |= SERVICE_ALL_ACCESS;
    return granted;
}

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
    auto manager = FindHandle<Manager>(hSCManager, HandleKind::ServiceManager);
    if (!manager) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!lpServiceName) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    if (DWORD status = InjectedFault(*manager->computer, "OpenServiceW")) {
        SetLastError(status);
        return nullptr;
    }
    const Service* service = manager->computer->FindService(lpServiceName);
    if (!service) {
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
        return nullptr;
    }
    // The service's own security refuses the caller, whatever is asked for.
    if (service->denied) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return AddHandleAs<SC_HANDLE>(
        HandleKind::Service, std::make_shared<OpenedService>(OpenedService{manager->network, manager->computer, service,
                                                                           GrantedServiceAccess(dwDesiredAccess)}));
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
    (void)lpServiceConfig;
    (void)cbBufSize;
    auto service = FindHandle<OpenedService>(hService, HandleKind::Service);
    if (!service) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!pcbBytesNeeded) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    *pcbBytesNeeded = 0;
    if (!(service->access & SERVICE_QUERY_CONFIG)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);  // the configuration is not described yet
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
