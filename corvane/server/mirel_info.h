// MirelInfo, Corvane's one creatable class.  It holds no state of its own:
// the property members write the module-wide settings, and each report
// member builds its collector on the stack, hands it the arguments as
// passed, destroys it and returns S_OK.
#pragma once

#include "corvane/server/corvane_typelib.h"
#include "corvane/server/imirelinfo.h"
#include "platform/atl.h"

namespace corvane {

// The override keyword binds each signature to IMirelInfo, so a parameter changed here compiles
// only with the same change in the interface. Creating or releasing an object leaves the
// module-wide settings as they are.
class MirelInfo : public comrt::DispatchImpl<IMirelInfo, &CorvaneTypeLib, &MirelInfoInterface> {
public:
    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(GetDomainList)(BSTR lptszDbName) override;
    // An omitted dwFilter arrives as 0. A late-bound caller receives lRecCount as the result of
    // the call.
    STDMETHOD(GetComputersInDomain)(BSTR lptszDomainName, BSTR lptszDbName, ULONG dwFilter, LONG* lRecCount) override;
    STDMETHOD(GetDomainDetails)
    (BSTR lptszDomainName, BSTR lptszUserName, BSTR lptszPassword, BSTR lptszReportType, BSTR lptszDbName,
     enumSCANOPTION ScanOption, BSTR lptszScanProfileName) override;
    STDMETHOD(GetEventDetails)
    (BSTR lptszServerName, BSTR lptszEventType, BSTR lptszDbName, BSTR lptszEventLogFile) override;
    STDMETHOD(GetResourceDetails)
    (BSTR lptszServerName, BSTR bstrUserName, BSTR bstrPassword, BSTR lptszResourceType, BSTR lptszDbName) override;
    STDMETHOD(GetServiceDetails)(BSTR lptszServerName, BSTR lptszServiceType, BSTR lptszDbName) override;
    STDMETHOD(GetApplicationDetails)(BSTR lptszServerName, BSTR lptszApplicationType, BSTR lptszDbName) override;
    STDMETHOD(put_ErrorLogFileName)(BSTR newVal) override;
    STDMETHOD(GetUserDetails)
    (BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName, BSTR lptszDomainName) override;
    STDMETHOD(GetPolicyDetails)(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName) override;
    // Keeps the text only when all of it is "Y" in either case: "y" stays "y", while "Yes" and an
    // empty text are stored as "N".
    STDMETHOD(put_bstrInteractive)(BSTR newVal) override;
    // A computer that denies access or cannot be reached gives the name "Unknown", still with
    // S_OK.
    STDMETHOD(GetOS)(BSTR lptszComputerName, BSTR* lptszOSName) override;
    STDMETHOD(GetSystemDetails)(BSTR lptszServerName, BSTR lptszResourceType, BSTR lptszDbName) override;
    STDMETHOD(GetRegistryInfo)
    (BSTR lptszDomainName, BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName,
     BSTR lptszRegDisplayType) override;
    STDMETHOD(EnumRegistryKey)
    (BSTR lptszServerName, BSTR lptszRegPath, BSTR lptszDbName, BSTR lptszRegDisplayType) override;
    STDMETHOD(GetSharesInComputer)
    (BSTR lptszServerName, BSTR bstrUserName, BSTR bstrPassowrd, BSTR lptszDbName) override;
    STDMETHOD(GetFolderDetails)
    (BSTR lptszServerName, BSTR lptszReportType, BSTR lptszShares, BSTR lptszListOption, enumOBJECTTYPE objectType,
     LONG bEnumSubFolder, LONG lSubFolderLevel, LONG bHideIdenticalPermissions, BSTR lptszDbName) override;
    // The value is kept as a LONG and turned back into a window handle when LookUpNetbiosName
    // needs an owner for the connection prompt.
    STDMETHOD(put_WindowHWND)(LONG newVal) override;
    // Returns S_OK without creating the database that lptszDbName names.
    STDMETHOD(EnumerateObjects)(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName) override;
    // Goes through the virtual GetFolderDetails with list option "PERMISSION" and object type
    // FILES, so a change to the folder report also changes this one.
    STDMETHOD(GetFileDetails)
    (BSTR lptszServerName, BSTR lptszReportType, BSTR lptszShares, LONG bEnumSubFolder, LONG lSubFolderLevel,
     LONG bHideIdenticalPermissions, BSTR lptszDbName) override;
    // Any non-zero bShowConnectAsDlg, -1 included, permits one connection attempt after access
    // denied. The return value stays S_OK on failure, so callers must look at lErrorCode: with 0
    // the two names are set and the description is null, with a system status it is the other way
    // round.
    STDMETHOD(GetNETBIOSName)
    (BSTR bstrServerName, BSTR bstrUserName, BSTR bstrPassword, LONG bShowConnectAsDlg, BSTR* bstrNetbiosComputerName,
     BSTR* bstrNetbiosDomainName, BSTR* bstrErrorDescription, LONG* lErrorCode) override;
    STDMETHOD(GetRasInfo)(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName) override;
    STDMETHOD(GetComputersInDomainx)(BSTR lptszDomainName, BSTR lptszDbName, ULONG dwFilter, LONG* lRecCount) override;
    STDMETHOD(GetDomainListx)(BSTR lptszDbName) override;
    // Connects with the current logon and returns S_OK even when the connection is refused, so
    // success shows only in later calls to that computer.
    STDMETHOD(Connect)(BSTR Servername) override;
    STDMETHOD(put_IsSpecial)(BSTR newVal) override;
    STDMETHOD(put_IsMDB)(LONG newVal) override;
    STDMETHOD(putref_rsSQLConnct)(VARIANT newVal) override;
    STDMETHOD(putref_rsSQLConSec)(VARIANT newVal) override;
    STDMETHOD(putref_rsShareothers)(VARIANT newVal) override;
    STDMETHOD(putref_rsStatus)(VARIANT newVal) override;
    STDMETHOD(putref_rsErrorInfo)(VARIANT newVal) override;
    STDMETHOD(putref_rsEnumeration)(VARIANT newVal) override;
    // Keeps the address of the caller's BSTR variable, not a copy of its text.
    STDMETHOD(putref_Servername)(BSTR* newVal) override;
    STDMETHOD(putref_varServers)(VARIANT* newVal) override;
    STDMETHOD(EnumerateObjectsEx)
    (BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName, BSTR lptszUserName, BSTR lptszPassword) override;
};

}  // namespace corvane
