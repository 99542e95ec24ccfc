/*
 * Translates calls on the automation interface into work done by collectors, lookup helpers and
 * the module-wide settings. A list or report member creates its collector on the stack, passes the
 * arguments on unchanged and destroys it before returning, so no collector survives a call. What
 * one call leaves for the next lies in Settings(), which all instances share; a host therefore
 * sets properties before it asks for the report they should affect. The interface members end in
 * S_OK whatever the collector or lookup reported, so a host cannot recognise a failed report by
 * the HRESULT.
 */
#include "mirel_info.h"

#include <memory>

#include "corvane/collectors/domain/domain_info.h"
#include "corvane/collectors/domain/enumeration_info.h"
#include "corvane/collectors/events/event_info.h"
#include "corvane/collectors/inventory/application_cls.h"
#include "corvane/collectors/inventory/ras_info.h"
#include "corvane/collectors/inventory/service_info.h"
#include "corvane/collectors/inventory/system_info.h"
#include "corvane/collectors/policies/policy_cls.h"
#include "corvane/collectors/registry/registry_enum.h"
#include "corvane/collectors/registry/registry_info.h"
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/users/user_info.h"
#include "corvane/server/module_settings.h"
#include "corvane/server/network_identity.h"

namespace corvane {

void* MirelInfo::InternalQueryInterface(REFIID riid)
{
    // The cast fixes which base the returned void* points to; all three identifiers must yield the
    // same pointer, as COM identifies an object by its IUnknown. No reference is added here, and
    // null stands for an interface that is not supported.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IMirelInfo) return static_cast<IMirelInfo*>(this);
    return nullptr;
}

// ---- The list members: the work happens on the caller's thread ----

HRESULT MirelInfo::GetDomainList(BSTR lptszDbName)
{
    DomainInfo info;
    // Any outcome of the collector stays unseen here; the same holds for the other members that
    // call one and return S_OK.
    info.GetDomainList(lptszDbName);
    return S_OK;
}

HRESULT MirelInfo::GetDomainListx(BSTR lptszDbName)
{
    DomainInfo info;
    info.GetDomainListx(lptszDbName);
    return S_OK;
}

HRESULT MirelInfo::GetComputersInDomain(BSTR lptszDomainName, BSTR lptszDbName, ULONG dwFilter, LONG* lRecCount)
{
    DomainInfo info;
    // The work is done even when the caller passes no lRecCount; only the handing back of the
    // count is skipped.
    LONG count = info.GetComputersInDomain(lptszDomainName, lptszDbName, dwFilter);
    if (lRecCount) *lRecCount = count;
    return S_OK;
}

HRESULT MirelInfo::GetComputersInDomainx(BSTR lptszDomainName, BSTR lptszDbName, ULONG dwFilter, LONG* lRecCount)
{
    DomainInfo info;
    LONG count = info.GetComputersInDomainx(lptszDomainName, lptszDbName, dwFilter);
    if (lRecCount) *lRecCount = count;
    return S_OK;
}

HRESULT MirelInfo::GetSharesInComputer(BSTR lptszServerName, BSTR bstrUserName, BSTR bstrPassowrd, BSTR lptszDbName)
{
    ResourceInfo info;
    info.GetSharesInComputer(lptszServerName, bstrUserName, bstrPassowrd, lptszDbName);
    return S_OK;
}

// ---- The report members: each runs its report under the progress dialog ----

HRESULT MirelInfo::GetDomainDetails(BSTR lptszDomainName, BSTR lptszUserName, BSTR lptszPassword, BSTR lptszReportType,
                                    BSTR lptszDbName, enumSCANOPTION ScanOption, BSTR lptszScanProfileName)
{
    DomainInfo info;
    // ScanOption goes on unchecked, so a value outside the enumeration reaches the collector as it
    // came.
    info.GetDomainDetails(lptszDomainName, lptszUserName, lptszPassword, lptszReportType, lptszDbName, ScanOption,
                          lptszScanProfileName);
    return S_OK;
}

HRESULT MirelInfo::GetEventDetails(BSTR lptszServerName, BSTR lptszEventType, BSTR lptszDbName, BSTR lptszEventLogFile)
{
    EventInfo info;
    info.GetEventDetails(lptszServerName, lptszEventType, lptszDbName, lptszEventLogFile);
    return S_OK;
}

HRESULT MirelInfo::GetResourceDetails(BSTR lptszServerName, BSTR bstrUserName, BSTR bstrPassword,
                                      BSTR lptszResourceType, BSTR lptszDbName)
{
    ResourceInfo info;
    info.GetResourceDetails(lptszServerName, bstrUserName, bstrPassword, lptszResourceType, lptszDbName);
    return S_OK;
}

HRESULT MirelInfo::GetServiceDetails(BSTR lptszServerName, BSTR lptszServiceType, BSTR lptszDbName)
{
    ServiceInfo info;
    info.GetServiceDetails(lptszServerName, lptszServiceType, lptszDbName);
    return S_OK;
}

HRESULT MirelInfo::GetApplicationDetails(BSTR lptszServerName, BSTR lptszApplicationType, BSTR lptszDbName)
{
    ApplicationCls info;
    info.GetApplicationDetails(lptszServerName, lptszApplicationType, lptszDbName);
    return S_OK;
}

HRESULT MirelInfo::GetUserDetails(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName, BSTR lptszDomainName)
{
    UserInfo info;
    info.GetUserDetails(lptszServerName, lptszReportType, lptszDbName, lptszDomainName);
    return S_OK;
}

HRESULT MirelInfo::GetPolicyDetails(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName)
{
    CPolicyCls info;
    info.GetPolicyDetails(lptszServerName, lptszReportType, lptszDbName);
    return S_OK;
}

HRESULT MirelInfo::GetSystemDetails(BSTR lptszServerName, BSTR lptszResourceType, BSTR lptszDbName)
{
    SystemInfo info;
    info.GetSystemDetails(lptszServerName, lptszResourceType, lptszDbName);
    return S_OK;
}

HRESULT MirelInfo::GetRegistryInfo(BSTR lptszDomainName, BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName,
                                   BSTR lptszRegDisplayType)
{
    CRegistryInfo info;
    info.GetRegistryInfo(lptszDomainName, lptszServerName, lptszReportType, lptszDbName, lptszRegDisplayType);
    return S_OK;
}

HRESULT MirelInfo::EnumRegistryKey(BSTR lptszServerName, BSTR lptszRegPath, BSTR lptszDbName, BSTR lptszRegDisplayType)
{
    CRegistryEnum info;
    info.EnumRegistryKey(lptszServerName, lptszRegPath, lptszDbName, lptszRegDisplayType);
    return S_OK;
}

HRESULT MirelInfo::GetFolderDetails(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszShares, BSTR lptszListOption,
                                    enumOBJECTTYPE objectType, LONG bEnumSubFolder, LONG lSubFolderLevel,
                                    LONG bHideIdenticalPermissions, BSTR lptszDbName)
{
    // Also the way in for GetFileDetails, so a change here affects both reports.
    ResourceInfo info;
    info.GetFolderDetails(lptszServerName, lptszReportType, lptszShares, lptszListOption, objectType, bEnumSubFolder,
                          lSubFolderLevel, bHideIdenticalPermissions, lptszDbName);
    return S_OK;
}

// The file report is the folder/file report with the list option
// "PERMISSION" and the object type FILES.
HRESULT MirelInfo::GetFileDetails(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszShares, LONG bEnumSubFolder,
                                  LONG lSubFolderLevel, LONG bHideIdenticalPermissions, BSTR lptszDbName)
{
    // SysAllocString is needed because a BSTR carries its length in front of the text, which a
    // plain literal does not. The pointer frees the string after GetFolderDetails has returned, by
    // which time the collector that used it is gone.
    std::unique_ptr<OLECHAR, decltype(&SysFreeString)> permission(SysAllocString(OLESTR("PERMISSION")), &SysFreeString);
    return GetFolderDetails(lptszServerName, lptszReportType, lptszShares, permission.get(), FILES, bEnumSubFolder,
                            lSubFolderLevel, bHideIdenticalPermissions, lptszDbName);
}

HRESULT MirelInfo::GetRasInfo(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName)
{
    RasInfo info;
    info.GetRasInfo(lptszServerName, lptszReportType, lptszDbName);
    return S_OK;
}

// Constructs the enumeration collector and destroys it again: nothing is
// collected, no dialog is shown.
HRESULT MirelInfo::EnumerateObjects(BSTR, BSTR, BSTR)
{
    EnumerationInfo info;
    return S_OK;
}

HRESULT MirelInfo::EnumerateObjectsEx(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName, BSTR lptszUserName,
                                      BSTR lptszPassword)
{
    EnumerationInfo info;
    // In contrast to EnumerateObjects, this one does hand its arguments to the collector.
    info.EnumerateObjectsEx(lptszServerName, lptszReportType, lptszDbName, lptszUserName, lptszPassword);
    return S_OK;
}

// ---- The direct members ----

HRESULT MirelInfo::GetOS(BSTR lptszComputerName, BSTR* lptszOSName)
{
    // With a null lptszOSName the lookup itself is skipped too. The old value is overwritten
    // without being freed; the new string belongs to the caller.
    if (lptszOSName) *lptszOSName = SysAllocString(OsNameOf(lptszComputerName).c_str());
    return S_OK;
}

HRESULT MirelInfo::GetNETBIOSName(BSTR bstrServerName, BSTR bstrUserName, BSTR bstrPassword, LONG bShowConnectAsDlg,
                                  BSTR* bstrNetbiosComputerName, BSTR* bstrNetbiosDomainName,
                                  BSTR* bstrErrorDescription, LONG* lErrorCode)
{
    // The LONG flag becomes a bool by comparison with 0, so 1 and -1 both ask for the dialog.
    NetbiosLookup result = LookUpNetbiosName(bstrServerName, bstrUserName, bstrPassword, bShowConnectAsDlg != 0);
    if (lErrorCode) *lErrorCode = result.errorCode;
    // Three outcomes: 0 sets the two names, -1 sets no string at all, and any other code sets only
    // the description. With code 5, for example, the names keep whatever the caller had in them.
    // Each output pointer may be null and is then skipped.
    if (result.errorCode == 0) {
        if (bstrNetbiosComputerName) *bstrNetbiosComputerName = SysAllocString(result.computerName.c_str());
        if (bstrNetbiosDomainName) *bstrNetbiosDomainName = SysAllocString(result.domainName.c_str());
    } else if (result.errorCode != -1 && bstrErrorDescription) {
        *bstrErrorDescription = SysAllocString(result.errorDescription.c_str());
    }
    return S_OK;
}

HRESULT MirelInfo::Connect(BSTR Servername)
{
    DomainInfo info;
    // The collector ends with this call, so a connection that is to last cannot be held in info.
    info.Connect(Servername);
    return S_OK;
}

// ---- The module-wide settings ----

HRESULT MirelInfo::put_ErrorLogFileName(BSTR newVal)
{
    // One value for the whole module: setting it through one object changes it for all the others.
    Settings().errorLogFileName = TextOf(newVal);
    return S_OK;
}

HRESULT MirelInfo::put_bstrInteractive(BSTR newVal)
{
    // The raw string goes to a helper together with the settings, so the rule for reading it lies
    // there and not in this setter.
    StoreInteractive(Settings(), newVal);
    return S_OK;
}

HRESULT MirelInfo::put_WindowHWND(LONG newVal)
{
    // The handle is stored as the number it came as; nothing here checks that such a window
    // exists.
    Settings().windowHWND = newVal;
    return S_OK;
}

HRESULT MirelInfo::put_IsSpecial(BSTR newVal)
{
    Settings().isSpecial = TextOf(newVal);
    return S_OK;
}

HRESULT MirelInfo::put_IsMDB(LONG newVal)
{
    Settings().isMDB = newVal;
    return S_OK;
}

// The recordset settings keep the VARIANT exactly as it came: no reference
// is added, nothing is released.
HRESULT MirelInfo::putref_rsSQLConnct(VARIANT newVal)
{
    // The host must therefore keep the recordset alive for as long as a report may use it, and
    // release it itself. The five setters that follow work the same way.
    Settings().rsSQLConnct = newVal;
    return S_OK;
}

HRESULT MirelInfo::putref_rsSQLConSec(VARIANT newVal)
{
    Settings().rsSQLConSec = newVal;
    return S_OK;
}

HRESULT MirelInfo::putref_rsShareothers(VARIANT newVal)
{
    Settings().rsShareothers = newVal;
    return S_OK;
}

HRESULT MirelInfo::putref_rsStatus(VARIANT newVal)
{
    Settings().rsStatus = newVal;
    return S_OK;
}

HRESULT MirelInfo::putref_rsErrorInfo(VARIANT newVal)
{
    Settings().rsErrorInfo = newVal;
    return S_OK;
}

HRESULT MirelInfo::putref_rsEnumeration(VARIANT newVal)
{
    Settings().rsEnumeration = newVal;
    return S_OK;
}

HRESULT MirelInfo::putref_Servername(BSTR* newVal)
{
    // The pointer itself is assigned, without a look at the string behind it. The host's variable
    // must stay valid while the setting is in use, and a null pointer is taken as it is.
    Settings().servername = newVal;
    return S_OK;
}

HRESULT MirelInfo::putref_varServers(VARIANT* newVal)
{
    // As with putref_Servername, the address is taken and the VARIANT is not read here.
    Settings().varServers = newVal;
    return S_OK;
}

}  // namespace corvane
