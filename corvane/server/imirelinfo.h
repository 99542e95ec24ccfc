// The automation interface of Corvane, IMirelInfo, with the enumerations and
// identifiers of its type library CorvaneLib.  The vtable order after the
// IDispatch slots is the interface's member order; hosts call it late-bound.
#pragma once

#include "platform/oleauto.h"

// Of a fixed type, as in C: a host may pass any 32-bit value, and the
// members must be able to look at it to refuse it.
enum enumSCANOPTION : LONG {
    // Hosts pass these numbers, and ScanOptionEnum publishes them under the same names, so
    // renumbering would change the meaning of existing calls.
    ALLSERVERS = 0,
    SELECTEDSERVERS = 1,
    SELECTED_SERVERS_FROM_SCAN_PROFILE = 2,
};

// The enumerators are unscoped and global, so short names such as ALL and FILES are taken in every
// source file that includes this header.
enum enumOBJECTTYPE : LONG {
    ALL = 0,
    FOLDERS = 1,
    FILES = 2,
};

// Declarations only; the definitions must exist exactly once in the program and carry the values
// given alongside.
extern "C" const CLSID CLSID_MirelInfo;  // {9CF85D87-4B34-41D3-9756-BC3717E69891}
extern "C" const IID IID_IMirelInfo;     // {6B5E5E21-900A-4F80-8448-60F4C997478C}
extern "C" const GUID LIBID_CorvaneLib;  // {C33E2122-4EA2-463A-B99F-32675103AD3B}

// Every member returns an HRESULT and is pure virtual. Inserting or moving one shifts the vtable
// slots behind it and breaks callers compiled against the old order, so additions go at the end,
// together with an entry in MirelInfoMembers.
struct IMirelInfo : IDispatch {
    STDMETHOD(GetDomainList)(BSTR lptszDbName) = 0;
    // C++ callers must always pass dwFilter; its default of 0 exists only in the type library.
    STDMETHOD(GetComputersInDomain)(BSTR lptszDomainName, BSTR lptszDbName, ULONG dwFilter, LONG* lRecCount) = 0;
    STDMETHOD(GetDomainDetails)
    (BSTR lptszDomainName, BSTR lptszUserName, BSTR lptszPassword, BSTR lptszReportType, BSTR lptszDbName,
     enumSCANOPTION ScanOption, BSTR lptszScanProfileName) = 0;
    STDMETHOD(GetEventDetails)(BSTR lptszServerName, BSTR lptszEventType, BSTR lptszDbName, BSTR lptszEventLogFile) = 0;
    STDMETHOD(GetResourceDetails)
    (BSTR lptszServerName, BSTR bstrUserName, BSTR bstrPassword, BSTR lptszResourceType, BSTR lptszDbName) = 0;
    STDMETHOD(GetServiceDetails)(BSTR lptszServerName, BSTR lptszServiceType, BSTR lptszDbName) = 0;
    STDMETHOD(GetApplicationDetails)(BSTR lptszServerName, BSTR lptszApplicationType, BSTR lptszDbName) = 0;
    STDMETHOD(put_ErrorLogFileName)(BSTR newVal) = 0;
    STDMETHOD(GetUserDetails)(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName, BSTR lptszDomainName) = 0;
    STDMETHOD(GetPolicyDetails)(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName) = 0;
    STDMETHOD(put_bstrInteractive)(BSTR newVal) = 0;
    STDMETHOD(GetOS)(BSTR lptszComputerName, BSTR* lptszOSName) = 0;
    STDMETHOD(GetSystemDetails)(BSTR lptszServerName, BSTR lptszResourceType, BSTR lptszDbName) = 0;
    STDMETHOD(GetRegistryInfo)
    (BSTR lptszDomainName, BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName, BSTR lptszRegDisplayType) = 0;
    STDMETHOD(EnumRegistryKey)(BSTR lptszServerName, BSTR lptszRegPath, BSTR lptszDbName, BSTR lptszRegDisplayType) = 0;
    STDMETHOD(GetSharesInComputer)(BSTR lptszServerName, BSTR bstrUserName, BSTR bstrPassowrd, BSTR lptszDbName) = 0;
    // The flags here are LONG, not VARIANT_BOOL: 0 is no, and a host's True may arrive as -1, so
    // test against 0 and never for equality with 1.
    STDMETHOD(GetFolderDetails)
    (BSTR lptszServerName, BSTR lptszReportType, BSTR lptszShares, BSTR lptszListOption, enumOBJECTTYPE objectType,
     LONG bEnumSubFolder, LONG lSubFolderLevel, LONG bHideIdenticalPermissions, BSTR lptszDbName) = 0;
    STDMETHOD(put_WindowHWND)(LONG newVal) = 0;
    STDMETHOD(EnumerateObjects)(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName) = 0;
    STDMETHOD(GetFileDetails)
    (BSTR lptszServerName, BSTR lptszReportType, BSTR lptszShares, LONG bEnumSubFolder, LONG lSubFolderLevel,
     LONG bHideIdenticalPermissions, BSTR lptszDbName) = 0;
    // The strings handed back are newly allocated BSTRs that the caller frees. Which of them are
    // set depends on lErrorCode, so initialise all three to null before the call.
    STDMETHOD(GetNETBIOSName)
    (BSTR bstrServerName, BSTR bstrUserName, BSTR bstrPassword, LONG bShowConnectAsDlg, BSTR* bstrNetbiosComputerName,
     BSTR* bstrNetbiosDomainName, BSTR* bstrErrorDescription, LONG* lErrorCode) = 0;
    STDMETHOD(GetRasInfo)(BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName) = 0;
    STDMETHOD(GetComputersInDomainx)(BSTR lptszDomainName, BSTR lptszDbName, ULONG dwFilter, LONG* lRecCount) = 0;
    STDMETHOD(GetDomainListx)(BSTR lptszDbName) = 0;
    STDMETHOD(Connect)(BSTR Servername) = 0;
    STDMETHOD(put_IsSpecial)(BSTR newVal) = 0;
    STDMETHOD(put_IsMDB)(LONG newVal) = 0;
    // The VARIANT comes by value, but an object inside it is still the caller's reference.
    STDMETHOD(putref_rsSQLConnct)(VARIANT newVal) = 0;
    STDMETHOD(putref_rsSQLConSec)(VARIANT newVal) = 0;
    STDMETHOD(putref_rsShareothers)(VARIANT newVal) = 0;
    STDMETHOD(putref_rsStatus)(VARIANT newVal) = 0;
    STDMETHOD(putref_rsErrorInfo)(VARIANT newVal) = 0;
    STDMETHOD(putref_rsEnumeration)(VARIANT newVal) = 0;
    // This member and the next take the address of the caller's variable, not its content.
    STDMETHOD(putref_Servername)(BSTR* newVal) = 0;
    STDMETHOD(putref_varServers)(VARIANT* newVal) = 0;
    STDMETHOD(EnumerateObjectsEx)
    (BSTR lptszServerName, BSTR lptszReportType, BSTR lptszDbName, BSTR lptszUserName, BSTR lptszPassword) = 0;
};
