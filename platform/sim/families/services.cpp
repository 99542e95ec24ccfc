// The service control manager of a computer and the services its
// description installs ("services"): opening the manager with the rights a
// plain user of the computer has, opening a service, listing the services
// and drivers with their states into the caller's buffer (with the
// ERROR_MORE_DATA protocol and its resume handle), and a service's
// configuration.
#include <algorithm>
#include <cstring>

#include "platform/service.h"
#include "platform/sim/gate.h"
#include "platform/sim/handle_table.h"
#include "platform/sim/records.h"

namespace {

using namespace sim;

struct Manager {
    std::shared_ptr<const Network> network;
    const Computer* computer;
    DWORD access;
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

// The rights the service manager's security gives every authenticated user;
// creating services, locking the database and changing the boot
// configuration are for administrators, which the simulated caller is not.
constexpr DWORD kManagerUserRights =
    SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_QUERY_LOCK_STATUS | READ_CONTROL;

DWORD GrantedServiceAccess(DWORD desired)
{
    DWORD granted = desired & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
    if (desired & (GENERIC_READ | GENERIC_ALL)) granted |= kServiceGenericRead;
    if (desired & GENERIC_ALL) granted |= SERVICE_ALL_ACCESS;
    return granted;
}

// The specific rights a manager request stands for.
DWORD ManagerRightsOf(DWORD desired)
{
    DWORD rights = desired & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
    if (desired & GENERIC_READ) rights |= READ_CONTROL | SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_QUERY_LOCK_STATUS;
    if (desired & GENERIC_WRITE) rights |= READ_CONTROL | SC_MANAGER_CREATE_SERVICE | SC_MANAGER_MODIFY_BOOT_CONFIG;
    if (desired & GENERIC_EXECUTE) rights |= READ_CONTROL | SC_MANAGER_CONNECT | SC_MANAGER_LOCK;
    if (desired & GENERIC_ALL) rights |= SC_MANAGER_ALL_ACCESS;
    if (desired & MAXIMUM_ALLOWED) rights |= kManagerUserRights;
    return rights | SC_MANAGER_CONNECT;  // every open handle may connect
}

bool Listed(const Service& service, DWORD types, DWORD states)
{
    if (!(service.type & types)) return false;
    const bool active = service.state != SERVICE_STOPPED;
    return active ? (states & SERVICE_ACTIVE) != 0 : (states & SERVICE_INACTIVE) != 0;
}

size_t EntryBytes(const Service& service)
{
    return sizeof(ENUM_SERVICE_STATUSW) + TextBytes(*service.name) + TextBytes(*service.displayName);
}

// Copies `text` with its terminator below `end` and answers where it starts.
LPWSTR PlaceText(BYTE*& end, const WString& text)
{
    end -= TextBytes(text);
    std::memcpy(end, text.c_str(), TextBytes(text));
    return reinterpret_cast<LPWSTR>(end);
}

// The dependency list as QueryServiceConfigW hands it out: each name ended
// by a zero, the list by one more.
WString DependencyList(const Service& service)
{
    WString list;
    for (const WString* name : service.dependencies) {
        list += *name;
        list.push_back(0);
    }
    if (list.empty()) list.push_back(0);
    return list;  // its terminator ends the list
}

}  // namespace

SC_HANDLE WINAPI OpenSCManagerW(LPCWSTR lpMachineName, LPCWSTR lpDatabaseName, DWORD dwDesiredAccess)
{
    if (lpDatabaseName && *lpDatabaseName && std::u16string_view(lpDatabaseName) != u"ServicesActive") {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    Target target;
    if (DWORD status = Reach(lpMachineName, "OpenSCManagerW", target)) {
        SetLastError(status);
        return nullptr;
    }
    const DWORD rights = ManagerRightsOf(dwDesiredAccess);
    if (rights & ~kManagerUserRights) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return AddHandleAs<SC_HANDLE>(HandleKind::ServiceManager,
                                  std::make_shared<Manager>(Manager{target.network, target.computer, rights}));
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
    auto manager = FindHandle<Manager>(hSCManager, HandleKind::ServiceManager);
    if (!manager) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!pcbBytesNeeded || !lpServicesReturned || (!lpServices && cbBufSize)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    *pcbBytesNeeded = 0;
    *lpServicesReturned = 0;
    if (!(manager->access & SC_MANAGER_ENUMERATE_SERVICE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!dwServiceType || (dwServiceType & ~(SERVICE_WIN32 | SERVICE_DRIVER | SERVICE_ADAPTER)) || !dwServiceState ||
        (dwServiceState & ~SERVICE_STATE_ALL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Target partial;
    if (DWORD status = InjectedFault(*manager->computer, "EnumServicesStatusW", &partial)) {
        SetLastError(status);
        return FALSE;
    }

    std::vector<const Service*> listed;
    if (manager->computer->services)
        for (const Service& service : *manager->computer->services)
            if (Listed(service, dwServiceType, dwServiceState)) listed.push_back(&service);

    // The resume handle is the index of the next entry to hand out.
    size_t next = lpResumeHandle ? std::min<size_t>(*lpResumeHandle, listed.size()) : 0;
    // Records from the start of the buffer, their texts from its end (its
    // last whole character, so an odd size leaves every text aligned).
    BYTE* const start = reinterpret_cast<BYTE*>(lpServices);
    BYTE* end = start ? start + (cbBufSize & ~DWORD{1}) : nullptr;
    size_t used = 0;
    DWORD returned = 0;
    while (next < listed.size()) {
        const Service& service = *listed[next];
        if (partial.partial && returned >= partial.partialEntries) break;
        const size_t bytes = EntryBytes(service);
        if (used + bytes > (cbBufSize & ~DWORD{1})) break;
        ENUM_SERVICE_STATUSW& entry = lpServices[returned];
        entry.lpServiceName = PlaceText(end, *service.name);
        entry.lpDisplayName = PlaceText(end, *service.displayName);
        entry.ServiceStatus = SERVICE_STATUS{service.type, service.state, 0, NO_ERROR, 0, 0, 0};
        if (service.state == SERVICE_RUNNING) entry.ServiceStatus.dwControlsAccepted = 0x1;  // SERVICE_ACCEPT_STOP
        used += bytes;
        ++returned;
        ++next;
    }
    *lpServicesReturned = returned;
    if (next == listed.size()) {
        if (lpResumeHandle) *lpResumeHandle = 0;
        return TRUE;
    }
    // What the entries still to come need, so that one more call with that
    // much room fetches them.
    size_t needed = 0;
    for (size_t i = next; i < listed.size(); ++i) needed += EntryBytes(*listed[i]);
    *pcbBytesNeeded = static_cast<DWORD>(needed);
    if (lpResumeHandle) *lpResumeHandle = static_cast<DWORD>(next);
    SetLastError(ERROR_MORE_DATA);
    return FALSE;
}

BOOL WINAPI QueryServiceConfigW(SC_HANDLE hService, LPQUERY_SERVICE_CONFIGW lpServiceConfig, DWORD cbBufSize,
                                LPDWORD pcbBytesNeeded)
{
    auto opened = FindHandle<OpenedService>(hService, HandleKind::Service);
    if (!opened) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!pcbBytesNeeded || (!lpServiceConfig && cbBufSize)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    *pcbBytesNeeded = 0;
    if (!(opened->access & SERVICE_QUERY_CONFIG)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (DWORD status = InjectedFault(*opened->computer, "QueryServiceConfigW")) {
        SetLastError(status);
        return FALSE;
    }
    const Service& service = *opened->service;
    if (service.configError) {
        SetLastError(service.configError);
        return FALSE;
    }
    const WString dependencies = DependencyList(service);
    const size_t needed = sizeof(QUERY_SERVICE_CONFIGW) + TextBytes(*service.path) + TextBytes(*service.group) +
                          TextBytes(dependencies) + TextBytes(*service.account) + TextBytes(*service.displayName);
    if (cbBufSize < needed) {
        *pcbBytesNeeded = static_cast<DWORD>(needed);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    BYTE* texts = reinterpret_cast<BYTE*>(lpServiceConfig) + sizeof(QUERY_SERVICE_CONFIGW);
    auto place = [&texts](const WString& text) {
        std::memcpy(texts, text.c_str(), TextBytes(text));
        LPWSTR at = reinterpret_cast<LPWSTR>(texts);
        texts += TextBytes(text);
        return at;
    };
    QUERY_SERVICE_CONFIGW& config = *lpServiceConfig;
    config.dwServiceType = service.type;
    config.dwStartType = service.startType;
    config.dwErrorControl = service.errorControl;
    config.lpBinaryPathName = place(*service.path);
    config.lpLoadOrderGroup = place(*service.group);
    config.dwTagId = 0;
    config.lpDependencies = place(dependencies);
    config.lpServiceStartName = place(*service.account);
    config.lpDisplayName = place(*service.displayName);
    *pcbBytesNeeded = static_cast<DWORD>(needed);
    return TRUE;
}

BOOL WINAPI CloseServiceHandle(SC_HANDLE hSCObject)
{
    if (RemoveHandle(reinterpret_cast<uintptr_t>(hSCObject), HandleKind::ServiceManager) ||
        RemoveHandle(reinterpret_cast<uintptr_t>(hSCObject), HandleKind::Service))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
