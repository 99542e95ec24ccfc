// The services report: the service control manager of the computer lists
// every service and driver; each one's configuration gives a tblServices
// row and its dependency list the tblDependencies rows.  Each row opens the
// table, adds itself and closes it again.  A service that cannot be read or
// a row the database refuses is reported and skipped.
#include "service_info.h"

#include <new>
#include <vector>

#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/framework/step_row.h"
#include "corvane/server/module_settings.h"
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

const WString kServices = OLESTR("Services");
const WString kEnumerate = OLESTR("Enumerate services");
const WString kQuery = OLESTR("Query service");
// Just the rights to connect and to list; each service is opened later with rights of its own.
constexpr DWORD kManagerAccess = SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE;
constexpr DWORD kListedTypes = SERVICE_WIN32 | SERVICE_DRIVER;

struct Named {
    DWORD value;
    const WCHAR* text;
};

// Looks for an exact match and answers with an empty text for a value not in the list, so an
// unknown code leaves its column blank instead of failing the row. Zero is a value like the
// others: it is "Boot" as a start type and "Ignore" as error control.
WString TextOfValue(DWORD value, std::initializer_list<Named> names)
{
    for (const Named& named : names)
        if (named.value == value) return named.text;
    return WString();
}

}  // namespace

ServiceInfo::ServiceInfo() { m_errorLog.SetCollectorName(OLESTR("ServiceInfo")); }

int ServiceInfo::GetServiceDetails(LPCWSTR serverName, LPCWSTR serviceType, LPCWSTR dbName)
{
    // The lambda holds the arguments by reference, so it has to run before this call returns. The
    // service type is stored with the report, but the run step does not choose by it.
    return RunPreparation(m_pProgressDlg, [&] { StoreServerReport(TextOf(serverName), serviceType, dbName); });
}

// The collection handles its own exceptions, so the status row is written after a failed listing
// too. The close notice comes last, when nothing more is to be written.
int ServiceInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    m_strMessage = OLESTR("Collecting Service Details for '") + m_strServerName + OLESTR("'...");
    m_pProgressDlg->SetStatusText(m_strMessage);
    GetServiceDetails();
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

// The type is a set of flags, so bits are tested instead of comparing the whole value. The
// interactive flag only adds to a Win32 type: 0x110 is 0x10 (own process) with 0x100 (interactive)
// and gives "Normal (Win32 Own - Interactive)". The first matching type wins, and a value with
// none of these bits gives an empty text.
WString ServiceInfo::GetServiceTypeString(DWORD type)
{
    try {
        const bool interactive = (type & SERVICE_INTERACTIVE_PROCESS) != 0;
        if (type & SERVICE_WIN32_OWN_PROCESS)
            return interactive ? OLESTR("Normal (Win32 Own - Interactive)") : OLESTR("Normal (Win32 Own)");
        if (type & SERVICE_WIN32_SHARE_PROCESS)
            return interactive ? OLESTR("Normal (Win32 Shared - Interactive)") : OLESTR("Normal (Win32 Shared)");
        if (type & SERVICE_KERNEL_DRIVER) return OLESTR("Driver (Kernel)");
        if (type & SERVICE_FILE_SYSTEM_DRIVER) return OLESTR("Driver (File System)");
        if (type & SERVICE_ADAPTER) return OLESTR("Adapter");
        if (type & SERVICE_RECOGNIZER_DRIVER) return OLESTR("Driver (Recognizer)");
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetServiceTypeString"), kServices);
    }
    return WString();
}

WString ServiceInfo::StateText(DWORD state)
{
    return TextOfValue(state, {{SERVICE_STOPPED, OLESTR("Stopped")},
                               {SERVICE_START_PENDING, OLESTR("Start-pending")},
                               {SERVICE_STOP_PENDING, OLESTR("Stop-pending")},
                               {SERVICE_RUNNING, OLESTR("Running")},
                               {SERVICE_CONTINUE_PENDING, OLESTR("Continue-pending")},
                               {SERVICE_PAUSE_PENDING, OLESTR("Pause-pending")},
                               {SERVICE_PAUSED, OLESTR("Paused")}});
}

WString ServiceInfo::StartTypeText(DWORD startType)
{
    return TextOfValue(startType, {{SERVICE_BOOT_START, OLESTR("Boot")},
                                   {SERVICE_SYSTEM_START, OLESTR("System")},
                                   {SERVICE_AUTO_START, OLESTR("Automatic")},
                                   {SERVICE_DEMAND_START, OLESTR("Manual")},
                                   {SERVICE_DISABLED, OLESTR("Disabled")}});
}

WString ServiceInfo::ErrorControlText(DWORD errorControl)
{
    return TextOfValue(errorControl, {{SERVICE_ERROR_IGNORE, OLESTR("Ignore")},
                                      {SERVICE_ERROR_NORMAL, OLESTR("Normal")},
                                      {SERVICE_ERROR_SEVERE, OLESTR("Severe")},
                                      {SERVICE_ERROR_CRITICAL, OLESTR("Critical")}});
}

DWORD ServiceInfo::GetBytesNeededForQueryConfig(SC_HANDLE service)
{
    DWORD needed = 0;
    try {
        if (!service) return 0;
        // Asked with no buffer, the call is expected to fail with ERROR_INSUFFICIENT_BUFFER and to
        // leave the size in `needed`. With another error that size means nothing and is set to 0,
        // which the caller takes as a failure.
        if (!QueryServiceConfigW(service, nullptr, 0, &needed) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            needed = 0;
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetBytesNeededForQueryConfig"), kServices);
        needed = 0;
    }
    return needed;
}

platform::ServiceHandle ServiceInfo::OpenManager()
{
    platform::ServiceHandle manager;
    CallWithReconnect(*this,
                      {kServices, OLESTR("GetServiceDetails-1"), OLESTR("GetServiceDetails-2"),
                       OLESTR("GetServiceDetails-3")},
                      m_pProgressDlg->GetSafeHwnd(), [&]() -> DWORD {
                          // The lambda may run more than once, so each attempt puts its own result
                          // into `manager`. The error is read straight after the open, before
                          // another call can change it.
                          manager.reset(OpenSCManagerW(m_strServerName.c_str(), nullptr, kManagerAccess));
                          return manager ? ERROR_SUCCESS : GetLastError();
                      });
    return manager;
}

// Opening and listing have separate handlers, so the error row names the stage that threw. If
// opening threw, `manager` is still empty and the listing is not tried; without an exception, an
// empty manager has already been reported by OpenManager.
void ServiceInfo::GetServiceDetails()
{
    platform::ServiceHandle manager;
    try {
        manager = OpenManager();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetServiceDetails-1"), kServices);
    }
    if (!manager) return;
    try {
        ListServices(manager.handle());
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetServiceDetails-2"), kServices);
    }
}

void ServiceInfo::ListServices(SC_HANDLE manager)
{
    // Cancelling becomes possible only here, once the manager is open.
    m_pProgressDlg->EnableCancel(TRUE);
    DWORD needed = 0, returned = 0, resume = 0;
    // This first call passes no buffer and only asks for the size, so failing with a size in
    // `needed` is the normal answer. Failing with no size is a real error. Success means there is
    // nothing to list, and the loop's first call then ends it.
    if (!EnumServicesStatusW(manager, kListedTypes, SERVICE_STATE_ALL, nullptr, 0, &needed, &returned, &resume) &&
        needed == 0) {
        SetErrorMessage(*this, GetLastError(), kEnumerate, OLESTR("GetServiceDetails-5"), 0, WString());
        return;
    }
    // The manager hands the list out batch by batch when it does not fit
    // (ERROR_MORE_DATA, with the room the rest needs and the resume handle
    // that says where it goes on): the list is read to its end, so a long
    // list or one that grew since its size was asked for is not cut short.
    std::vector<BYTE> buffer;
    // Counts over all batches, so that the dialog's position does not jump back. If a first batch
    // brings 200 entries and a second 50, the range is set to 200 and then to 250, and the second
    // batch starts at position 200.
    LONG listed = 0;
    // Back to the start of the list, whatever the size query left in it.
    resume = 0;
    while (m_bRunning) {
        try {
            // The buffer grows but never shrinks. `needed` is the room for what is still to come:
            // if 90000 bytes were asked for at first and 20000 are left after a batch, the next
            // batch reuses the 90000. The resize has to come before `entries` is taken, since it
            // may move the buffer.
            if (buffer.size() < needed) buffer.resize(needed);
        } catch (const std::bad_alloc&) {
            SetErrorMessage(*this, ERROR_NOT_ENOUGH_MEMORY, kEnumerate, OLESTR("GetServiceDetails-6"), 0, WString());
            return;
        }
        auto* entries = buffer.empty() ? nullptr : reinterpret_cast<LPENUM_SERVICE_STATUSW>(buffer.data());
        // Kept apart because the call overwrites `needed` with the room for the rest, and the
        // check after the batch compares the two.
        const DWORD room = static_cast<DWORD>(buffer.size());
        returned = 0;
        const BOOL complete = EnumServicesStatusW(manager, kListedTypes, SERVICE_STATE_ALL, entries, room, &needed,
                                                  &returned, &resume);
        const DWORD status = complete ? ERROR_SUCCESS : GetLastError();
        // The entries that came are kept, whatever the call answered.
        m_pProgressDlg->SetRange(listed + static_cast<LONG>(returned));
        // The running flag is asked before each service, so a cancelled run stops within a batch.
        // Leaving this way writes no error row.
        for (DWORD i = 0; m_bRunning && i < returned; ++i) {
            m_pProgressDlg->SetPos(listed++);
            // The names in an entry point into `buffer`, so each service has to be finished before
            // the next batch overwrites them.
            ReadService(manager, entries[i]);
        }
        if (complete) return;
        // A failure, or more to come that neither came nor needs more room:
        // the list cannot go on, and the report says it is not complete.
        if (status != ERROR_MORE_DATA || (returned == 0 && needed <= room)) {
            SetErrorMessage(*this, status, kEnumerate, OLESTR("GetServiceDetails-malloc"), 0, WString());
            return;
        }
    }
}

// Each failure here is reported under the service concerned or the query step and ends this
// service alone; ListServices goes on with the next entry. State and type come from the
// enumeration's entry, the other settings from the configuration queried here.
void ServiceInfo::ReadService(SC_HANDLE manager, const ENUM_SERVICE_STATUSW& entry)
{
    // For a service, GENERIC_READ includes the right to query its configuration, which both
    // queries below need.
    platform::ServiceHandle service(OpenServiceW(manager, entry.lpServiceName, GENERIC_READ));
    if (!service) {
        m_strMessage = TextOf(entry.lpServiceName);
        SetErrorMessage(*this, GetLastError(), m_strMessage, OLESTR("GetServiceDetails-openservice"), 0, WString());
        return;
    }
    const DWORD size = GetBytesNeededForQueryConfig(service.handle());
    if (size == 0) {
        // The configuration cannot even be measured: reported like a failed
        // read, so the missing row is accounted for.
        SetErrorMessage(*this, GetLastError(), kQuery, OLESTR("GetServiceDetails-Query"), 0, WString());
        return;
    }
    std::vector<BYTE> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        SetErrorMessage(*this, ERROR_NOT_ENOUGH_MEMORY, kQuery, OLESTR("GetServiceDetails-malloc-2"), 0, WString());
        return;
    }
    // The texts of the configuration lie in this same buffer behind the structure, so `buffer` has
    // to live until the last dependency row is written.
    auto* config = reinterpret_cast<LPQUERY_SERVICE_CONFIGW>(buffer.data());
    DWORD needed = 0;
    // Can still fail after the size was measured, for instance when the configuration has grown in
    // between.
    if (!QueryServiceConfigW(service.handle(), config, size, &needed)) {
        SetErrorMessage(*this, GetLastError(), kQuery, OLESTR("GetServiceDetails-Query"), 0, WString());
        return;
    }

    const WString displayName = TextOf(entry.lpDisplayName);
    ReportRow row;
    row.Text(OLESTR("Host Name"), m_strServerName)
        .Text(OLESTR("Display Name"), displayName)
        .Text(OLESTR("Service Name"), TextOf(entry.lpServiceName))
        .Text(OLESTR("Service Type"), GetServiceTypeString(entry.ServiceStatus.dwServiceType))
        .Text(OLESTR("Current State"), StateText(entry.ServiceStatus.dwCurrentState))
        .Text(OLESTR("Startup"), StartTypeText(config->dwStartType))
        .Text(OLESTR("Error Control"), ErrorControlText(config->dwErrorControl))
        .Text(OLESTR("Account"), TextOf(config->lpServiceStartName))
        .Text(OLESTR("Path"), TextOf(config->lpBinaryPathName))
        .Text(OLESTR("Group"), TextOf(config->lpLoadOrderGroup));
    WriteStepRow(*this, OLESTR("tblServices"), row, displayName, kServices);

    // The names follow one another, each with its own null, and an empty name ends the list. With
    // "RpcSs", "Tcpip" and the end, the step is 5 + 1 = 6 characters each time, first to "Tcpip"
    // and then to the final null. A null pointer or an empty list gives no rows.
    for (const WCHAR* name = config->lpDependencies; name && *name && m_bRunning; name += WideLength(name) + 1) {
        ReportRow dependency;
        dependency.Text(OLESTR("Host Name"), m_strServerName)
            .Text(OLESTR("Display Name"), displayName)
            .Text(OLESTR("Dependencies"), name);
        // The item joins both names, as in "Print Spooler: RPCSS", so that a refused row can be
        // told from the service's other dependencies.
        WriteStepRow(*this, OLESTR("tblDependencies"), dependency, displayName + OLESTR(": ") + name, kServices);
    }
}

}  // namespace corvane
