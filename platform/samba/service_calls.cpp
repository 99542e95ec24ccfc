// The service calls of service_calls.h.  A remote manager's or service's
// SC_HANDLE is the address of its ServiceHandle, remembered here, so a
// handle this backend did not hand out goes to the simulated network.
#include "service_calls.h"

#include <cstring>

#include "handle_table.h"
#include "platform/kernel.h"
#include "platform/sim/backend/calls.h"
#include "platform/wtext.h"
#include "svcctl_client.h"

namespace samba {

namespace {

// Maps each SC_HANDLE given to a caller to the ServiceHandlePtr behind it. Manager handles and
// service handles share this one table, so a lookup tells whether a handle is ours but not which
// of the two kinds it is.
HandleTable<SC_HANDLE, ServiceHandlePtr> g_handles;

// Null means the handle is not in the table, and the callers below then pass the call on to the
// simulated backend.
ServiceHandle* Ours(SC_HANDLE handle) { return g_handles.Find(handle); }
SC_HANDLE Remember(ServiceHandlePtr handle) { return g_handles.Add(std::move(handle)); }

// Sets the last error and yields FALSE in one expression, so the BOOL calls can end with return
// Fail(status).
BOOL Fail(DWORD status)
{
    SetLastError(status);
    return FALSE;
}

// Texts placed after the fixed records of a caller's buffer.
class TextArea {
public:
    // fixed is the size in bytes of all the records at the start of the buffer, and the texts
    // begin right behind them. Nothing here checks for room, so the caller must have counted the
    // records and every text with Bytes first.
    TextArea(void* buffer, size_t fixed) : m_next(static_cast<WCHAR*>(static_cast<void*>(static_cast<char*>(buffer) + fixed))) {}
    // Copies by the text's size instead of stopping at a zero, so a text with embedded
    // terminators, such as the dependency list, arrives whole. The returned address lies in the
    // caller's buffer and is valid as long as that buffer is.
    LPWSTR Put(const WString& text)
    {
        LPWSTR at = m_next;
        std::copy(text.begin(), text.end(), at);
        at[text.size()] = 0;
        m_next += text.size() + 1;
        return at;
    }

private:
    WCHAR* m_next;
};

// The room Put uses for a text, terminator included: a three-character name takes four WCHARs, an
// empty one still takes one.
size_t Bytes(const WString& text) { return (text.size() + 1) * sizeof(WCHAR); }

}  // namespace

SC_HANDLE WINAPI OpenManager(LPCWSTR lpMachineName, LPCWSTR lpDatabaseName, DWORD dwDesiredAccess)
{
    std::string server = ToUtf8(lpMachineName);
    while (!server.empty() && server.front() == '\\') server.erase(0, 1);
    // A null or empty name, or one made of backslashes alone, means this computer, and the
    // simulated manager gets the arguments unchanged.
    if (server.empty()) return sim_OpenSCManagerW(lpMachineName, lpDatabaseName, dwDesiredAccess);
    ServiceHandlePtr manager;
    // The lookup that follows a successful open relies on the handle being remembered, so a failed
    // open returns before anything enters the table.
    if (const uint32_t status = OpenServiceManager(server, dwDesiredAccess, manager)) {
        SetLastError(status);
        return nullptr;
    }
    return Remember(std::move(manager));
}

SC_HANDLE WINAPI OpenOneService(SC_HANDLE hSCManager, LPCWSTR lpServiceName, DWORD dwDesiredAccess)
{
    ServiceHandle* manager = Ours(hSCManager);
    if (!manager) return sim_OpenServiceW(hSCManager, lpServiceName, dwDesiredAccess);
    // Checked only once the manager is known to be ours; the simulated call judges its own
    // arguments.
    if (!lpServiceName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ServiceHandlePtr service;
    if (const uint32_t status = OpenServiceOf(*manager, ToUtf8(lpServiceName), dwDesiredAccess, service)) {
        SetLastError(status);
        return nullptr;
    }
    return Remember(std::move(service));
}

// Fetches the complete list on every call and hands out the part that starts at the resume
// position. Records fill the buffer from the front, their texts follow the last record, and
// whatever does not fit is reported as bytes still needed.
BOOL WINAPI EnumServices(SC_HANDLE hSCManager, DWORD dwServiceType, DWORD dwServiceState,
                         LPENUM_SERVICE_STATUSW lpServices, DWORD cbBufSize, LPDWORD pcbBytesNeeded,
                         LPDWORD lpServicesReturned, LPDWORD lpResumeHandle)
{
    ServiceHandle* manager = Ours(hSCManager);
    if (!manager)
        return sim_EnumServicesStatusW(hSCManager, dwServiceType, dwServiceState, lpServices, cbBufSize,
                                       pcbBytesNeeded, lpServicesReturned, lpResumeHandle);
    if (!pcbBytesNeeded || !lpServicesReturned) return Fail(ERROR_INVALID_PARAMETER);
    *pcbBytesNeeded = 0;
    *lpServicesReturned = 0;
    std::vector<ServiceEntry> services;
    if (const uint32_t status = ListServices(*manager, dwServiceType, dwServiceState, services)) return Fail(status);
    // The resume value is an index into the list. One at or past the end gives no records,
    // succeeds and resets the position to 0.
    const size_t first = lpResumeHandle ? *lpResumeHandle : 0;
    // The records that fit, from the resume position on.
    std::vector<std::pair<WString, WString>> texts;
    size_t used = 0, count = 0;
    // This pass only measures and converts. The texts can be placed only after the final count is
    // known, because they start behind the last record.
    for (size_t i = first; i < services.size(); ++i) {
        WString name(services[i].name.begin(), services[i].name.end());
        WString display(services[i].display.begin(), services[i].display.end());
        const size_t bytes = sizeof(ENUM_SERVICE_STATUSW) + Bytes(name) + Bytes(display);
        // A record is taken whole or not at all. With no buffer nothing is taken, so a first call
        // with a null lpServices reports the size of everything from the resume position on.
        if (used + bytes > cbBufSize || !lpServices) {
            // Sums only the services left out, not those already returned, using the same size
            // formula as above.
            for (size_t rest = i; rest < services.size(); ++rest)
                *pcbBytesNeeded += static_cast<DWORD>(sizeof(ENUM_SERVICE_STATUSW) +
                                                      (services[rest].name.size() + 1) * sizeof(WCHAR) +
                                                      (services[rest].display.size() + 1) * sizeof(WCHAR));
            break;
        }
        used += bytes;
        ++count;
        texts.emplace_back(std::move(name), std::move(display));
    }
    TextArea area(lpServices, count * sizeof(ENUM_SERVICE_STATUSW));
    for (size_t i = 0; i < count; ++i) {
        ENUM_SERVICE_STATUSW& record = lpServices[i];
        // texts counts from the first record returned, services from the start of the list, hence
        // the offset on one and not the other.
        const ServiceEntry& service = services[first + i];
        record.lpServiceName = area.Put(texts[i].first);
        record.lpDisplayName = area.Put(texts[i].second);
        SERVICE_STATUS& status = record.ServiceStatus;
        // The seven values are read by position, in the order of the SERVICE_STATUS fields.
        status.dwServiceType = service.status[0];
        status.dwCurrentState = service.status[1];
        status.dwControlsAccepted = service.status[2];
        status.dwWin32ExitCode = service.status[3];
        status.dwServiceSpecificExitCode = service.status[4];
        status.dwCheckPoint = service.status[5];
        status.dwWaitHint = service.status[6];
    }
    *lpServicesReturned = static_cast<DWORD>(count);
    // With 10 services, a resume position of 4 and room for 3, first + count is 7: the position
    // becomes 7, the call fails with ERROR_MORE_DATA, and the next call starts at the eighth
    // service. The 3 records returned are valid despite the failure.
    const bool more = first + count < services.size();
    if (lpResumeHandle) *lpResumeHandle = more ? static_cast<DWORD>(first + count) : 0;
    return more ? Fail(ERROR_MORE_DATA) : TRUE;
}

BOOL WINAPI QueryConfiguration(SC_HANDLE hService, LPQUERY_SERVICE_CONFIGW lpServiceConfig, DWORD cbBufSize,
                               LPDWORD pcbBytesNeeded)
{
    ServiceHandle* service = Ours(hService);
    if (!service) return sim_QueryServiceConfigW(hService, lpServiceConfig, cbBufSize, pcbBytesNeeded);
    if (!pcbBytesNeeded) return Fail(ERROR_INVALID_PARAMETER);
    ServiceConfiguration configuration;
    if (const uint32_t status = GetServiceConfiguration(*service, configuration)) return Fail(status);
    const WString path = FromUtf8(configuration.path), group = FromUtf8(configuration.group),
                  startName = FromUtf8(configuration.startName), display = FromUtf8(configuration.display);
    // The dependencies: each name terminated, then an empty one.
    WString dependencies;
    // WString(1, 0) is a string holding one zero character. Dependencies A and B become A, 0, B,
    // 0, and the terminator Put adds is the empty name that closes the list.
    for (const std::string& name : configuration.dependencies) dependencies += FromUtf8(name) + WString(1, 0);
    // Must count exactly the texts placed below; a text added there without its Bytes here would
    // run past the caller's buffer.
    const size_t needed = sizeof(QUERY_SERVICE_CONFIGW) + Bytes(path) + Bytes(group) + Bytes(dependencies) +
                          Bytes(startName) + Bytes(display);
    *pcbBytesNeeded = static_cast<DWORD>(needed);
    // The needed size is already stored at this point, so a caller can probe with no buffer,
    // allocate that many bytes and call again.
    if (!lpServiceConfig || cbBufSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
    TextArea area(lpServiceConfig, sizeof(QUERY_SERVICE_CONFIGW));
    lpServiceConfig->dwServiceType = configuration.type;
    lpServiceConfig->dwStartType = configuration.start;
    lpServiceConfig->dwErrorControl = configuration.errorControl;
    lpServiceConfig->dwTagId = configuration.tag;
    lpServiceConfig->lpBinaryPathName = area.Put(path);
    lpServiceConfig->lpLoadOrderGroup = area.Put(group);
    lpServiceConfig->lpDependencies = area.Put(dependencies);
    lpServiceConfig->lpServiceStartName = area.Put(startName);
    lpServiceConfig->lpDisplayName = area.Put(display);
    return TRUE;
}

BOOL WINAPI CloseHandleOfService(SC_HANDLE hSCObject)
{
    // An empty result means the table does not hold this handle. Otherwise the pointer is moved on
    // into CloseService, which ends its use here.
    ServiceHandlePtr handle = g_handles.Take(hSCObject);
    if (!handle) return sim_CloseServiceHandle(hSCObject);
    CloseService(std::move(handle));
    return TRUE;
}

}  // namespace samba
