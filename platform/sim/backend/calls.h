// The table of calls a backend library hands the dispatch, one per family
// it implements (a null entry: the call is not offered), and the name of
// the function a backend library exports to hand it.
#pragma once

#include "platform/eventlog.h"
#include "platform/files.h"
#include "platform/mpr.h"
#include "platform/netapi.h"
#include "platform/printing.h"
#include "platform/registry.h"
#include "platform/security.h"
#include "platform/service.h"

namespace sim::backend {

struct NetapiCalls {
    decltype(&::NetServerEnum) NetServerEnum;
    decltype(&::NetServerGetInfo) NetServerGetInfo;
    decltype(&::NetWkstaGetInfo) NetWkstaGetInfo;
    decltype(&::NetGetDCName) NetGetDCName;
    decltype(&::NetUserEnum) NetUserEnum;
    decltype(&::NetUserGetInfo) NetUserGetInfo;
    decltype(&::NetUserModalsGet) NetUserModalsGet;
    decltype(&::NetLocalGroupEnum) NetLocalGroupEnum;
    decltype(&::NetGroupEnum) NetGroupEnum;
    decltype(&::NetLocalGroupGetMembers) NetLocalGroupGetMembers;
    decltype(&::NetGroupGetUsers) NetGroupGetUsers;
    decltype(&::NetShareEnum) NetShareEnum;
    decltype(&::NetShareGetInfo) NetShareGetInfo;
    decltype(&::NetSessionEnum) NetSessionEnum;
    decltype(&::NetFileEnum) NetFileEnum;
    decltype(&::NetReplExportDirEnum) NetReplExportDirEnum;
    decltype(&::NetReplImportDirEnum) NetReplImportDirEnum;
};

struct MprCalls {
    decltype(&::WNetAddConnection3W) WNetAddConnection3W;
    decltype(&::WNetAddConnection2W) WNetAddConnection2W;
    decltype(&::WNetCancelConnection2W) WNetCancelConnection2W;
};

// Folder listings and the security of files and folders.  A backend that
// offers them answers only the objects it reaches (UNC paths, its own
// search handles, the accounts it has seen) and hands every other call to
// the simulated network's own, declared below.
struct FilesCalls {
    decltype(&::FindFirstFileW) FindFirstFileW;
    decltype(&::FindNextFileW) FindNextFileW;
    decltype(&::FindClose) FindClose;
    decltype(&::GetNamedSecurityInfoW) GetNamedSecurityInfoW;
    decltype(&::LookupAccountSidW) LookupAccountSidW;
    decltype(&::LookupAccountNameW) LookupAccountNameW;
};

// The registry.  A backend that offers it answers the roots it connects to
// other computers and the keys below them, and hands every other call to
// the simulated network's own, declared below.
struct RegistryCalls {
    decltype(&::RegConnectRegistryW) RegConnectRegistryW;
    decltype(&::RegOpenKeyExW) RegOpenKeyExW;
    decltype(&::RegQueryInfoKeyW) RegQueryInfoKeyW;
    decltype(&::RegEnumKeyExW) RegEnumKeyExW;
    decltype(&::RegEnumValueW) RegEnumValueW;
    decltype(&::RegQueryValueExW) RegQueryValueExW;
    decltype(&::RegGetKeySecurity) RegGetKeySecurity;
    decltype(&::RegCloseKey) RegCloseKey;
};

// The service control manager, likewise: the managers of other computers
// and the services opened from them.
struct ServiceCalls {
    decltype(&::OpenSCManagerW) OpenSCManagerW;
    decltype(&::OpenServiceW) OpenServiceW;
    decltype(&::EnumServicesStatusW) EnumServicesStatusW;
    decltype(&::QueryServiceConfigW) QueryServiceConfigW;
    decltype(&::CloseServiceHandle) CloseServiceHandle;
};

// The local security authority, likewise: the policies of other computers,
// and the result blocks handed out for them.
struct LsaCalls {
    decltype(&::LsaOpenPolicy) LsaOpenPolicy;
    decltype(&::LsaClose) LsaClose;
    decltype(&::LsaFreeMemory) LsaFreeMemory;
    decltype(&::LsaQueryInformationPolicy) LsaQueryInformationPolicy;
    decltype(&::LsaEnumerateTrustedDomains) LsaEnumerateTrustedDomains;
    decltype(&::LsaEnumerateAccountsWithUserRight) LsaEnumerateAccountsWithUserRight;
};

// The event logs, likewise: the named logs of other computers and the
// handles opened on them (saved log files stay the simulated network's).
struct EventLogCalls {
    decltype(&::OpenEventLogW) OpenEventLogW;
    decltype(&::GetNumberOfEventLogRecords) GetNumberOfEventLogRecords;
    decltype(&::ReadEventLogW) ReadEventLogW;
    decltype(&::CloseEventLog) CloseEventLog;
};

// The printers of other computers (EnumPrintersW by name); this computer's
// go to the simulated network.
struct PrintingCalls {
    decltype(&::EnumPrintersW) EnumPrintersW;
};

// What a backend library exports (C linkage, so dlsym finds them by name),
// each a function answering its table: the network family's (required),
// then the others (a backend without one leaves that family to the
// simulated network).
inline constexpr const char kNetapiTableSymbol[] = "CorvaneBackendNetapiCalls";
inline constexpr const char kMprTableSymbol[] = "CorvaneBackendMprCalls";
inline constexpr const char kFilesTableSymbol[] = "CorvaneBackendFilesCalls";
inline constexpr const char kRegistryTableSymbol[] = "CorvaneBackendRegistryCalls";
inline constexpr const char kServiceTableSymbol[] = "CorvaneBackendServiceCalls";
inline constexpr const char kLsaTableSymbol[] = "CorvaneBackendLsaCalls";
inline constexpr const char kEventLogTableSymbol[] = "CorvaneBackendEventLogCalls";
inline constexpr const char kPrintingTableSymbol[] = "CorvaneBackendPrintingCalls";

// The network family of the backend in use; null for the simulated network.
// A backend that was asked for but could not be loaded answers with a table
// whose every entry is null (each call: ERROR_NOT_SUPPORTED).
const NetapiCalls* Netapi();
// The connection family of the backend in use; null for the simulated one.
const MprCalls* Mpr();
// The listings and security of the backend in use; null for the simulated one.
const FilesCalls* Files();
// The registry of the backend in use; null for the simulated one.
const RegistryCalls* Registry();
// The service control manager of the backend in use; null for the simulated one.
const ServiceCalls* Services();
// The security authority of the backend in use; null for the simulated one.
const LsaCalls* Lsa();
// The event logs of the backend in use; null for the simulated one.
const EventLogCalls* EventLogs();
// The printers of the backend in use; null for the simulated one.
const PrintingCalls* Printing();

}  // namespace sim::backend

// The simulated network's own listing, security, registry and service
// calls (sim_names.h), for a backend to hand on what it does not reach.
PLATFORM_API decltype(::FindFirstFileW) sim_FindFirstFileW;
PLATFORM_API decltype(::FindNextFileW) sim_FindNextFileW;
PLATFORM_API decltype(::FindClose) sim_FindClose;
PLATFORM_API decltype(::GetNamedSecurityInfoW) sim_GetNamedSecurityInfoW;
PLATFORM_API decltype(::LookupAccountSidW) sim_LookupAccountSidW;
PLATFORM_API decltype(::LookupAccountNameW) sim_LookupAccountNameW;
PLATFORM_API decltype(::EnumPrintersW) sim_EnumPrintersW;
PLATFORM_API decltype(::RegConnectRegistryW) sim_RegConnectRegistryW;
PLATFORM_API decltype(::RegOpenKeyExW) sim_RegOpenKeyExW;
PLATFORM_API decltype(::RegQueryInfoKeyW) sim_RegQueryInfoKeyW;
PLATFORM_API decltype(::RegEnumKeyExW) sim_RegEnumKeyExW;
PLATFORM_API decltype(::RegEnumValueW) sim_RegEnumValueW;
PLATFORM_API decltype(::RegQueryValueExW) sim_RegQueryValueExW;
PLATFORM_API decltype(::RegGetKeySecurity) sim_RegGetKeySecurity;
PLATFORM_API decltype(::RegCloseKey) sim_RegCloseKey;
PLATFORM_API decltype(::OpenSCManagerW) sim_OpenSCManagerW;
PLATFORM_API decltype(::OpenServiceW) sim_OpenServiceW;
PLATFORM_API decltype(::EnumServicesStatusW) sim_EnumServicesStatusW;
PLATFORM_API decltype(::QueryServiceConfigW) sim_QueryServiceConfigW;
PLATFORM_API decltype(::CloseServiceHandle) sim_CloseServiceHandle;
PLATFORM_API decltype(::LsaOpenPolicy) sim_LsaOpenPolicy;
PLATFORM_API decltype(::LsaClose) sim_LsaClose;
PLATFORM_API decltype(::LsaFreeMemory) sim_LsaFreeMemory;
PLATFORM_API decltype(::LsaQueryInformationPolicy) sim_LsaQueryInformationPolicy;
PLATFORM_API decltype(::LsaEnumerateTrustedDomains) sim_LsaEnumerateTrustedDomains;
PLATFORM_API decltype(::LsaEnumerateAccountsWithUserRight) sim_LsaEnumerateAccountsWithUserRight;
PLATFORM_API decltype(::OpenEventLogW) sim_OpenEventLogW;
PLATFORM_API decltype(::GetNumberOfEventLogRecords) sim_GetNumberOfEventLogRecords;
PLATFORM_API decltype(::ReadEventLogW) sim_ReadEventLogW;
PLATFORM_API decltype(::CloseEventLog) sim_CloseEventLog;
