// Forced into every source of the simulated network (see ../CMakeLists.txt):
// the network-family, connection, listing, security, registry and service
// calls the simulated network defines are renamed to sim_<Name>, so the public <Name> is the dispatch of
// backend/netapi_dispatch.cpp, mpr_dispatch.cpp, files_dispatch.cpp,
// registry_dispatch.cpp, service_dispatch.cpp, lsa_dispatch.cpp, eventlog_dispatch.cpp and printing_dispatch.cpp,
// which hands the call to the backend chosen at run time (backend.h) or to
// the simulated one.  The buffer calls are not renamed: every backend hands
// out its buffers through the simulated network's NetApiBufferAllocate, so
// NetApiBufferFree releases them whichever backend answered.
#pragma once

#ifndef SIM_BACKEND_DISPATCH
#define NetServerEnum sim_NetServerEnum
#define NetServerGetInfo sim_NetServerGetInfo
#define NetWkstaGetInfo sim_NetWkstaGetInfo
#define NetGetDCName sim_NetGetDCName
#define NetUserEnum sim_NetUserEnum
#define NetUserGetInfo sim_NetUserGetInfo
#define NetUserModalsGet sim_NetUserModalsGet
#define NetLocalGroupEnum sim_NetLocalGroupEnum
#define NetGroupEnum sim_NetGroupEnum
#define NetLocalGroupGetMembers sim_NetLocalGroupGetMembers
#define NetGroupGetUsers sim_NetGroupGetUsers
#define NetShareEnum sim_NetShareEnum
#define NetShareGetInfo sim_NetShareGetInfo
#define NetSessionEnum sim_NetSessionEnum
#define NetFileEnum sim_NetFileEnum
#define NetReplExportDirEnum sim_NetReplExportDirEnum
#define NetReplImportDirEnum sim_NetReplImportDirEnum
// The connection family (MPR), dispatched by backend/mpr_dispatch.cpp.
#define WNetAddConnection3W sim_WNetAddConnection3W
#define WNetAddConnection2W sim_WNetAddConnection2W
#define WNetCancelConnection2W sim_WNetCancelConnection2W
// Folder listings and object security, dispatched by backend/files_dispatch.cpp.
#define FindFirstFileW sim_FindFirstFileW
#define FindNextFileW sim_FindNextFileW
#define FindClose sim_FindClose
#define GetNamedSecurityInfoW sim_GetNamedSecurityInfoW
#define LookupAccountSidW sim_LookupAccountSidW
#define LookupAccountNameW sim_LookupAccountNameW
// The registry, dispatched by backend/registry_dispatch.cpp.
#define RegConnectRegistryW sim_RegConnectRegistryW
#define RegOpenKeyExW sim_RegOpenKeyExW
#define RegQueryInfoKeyW sim_RegQueryInfoKeyW
#define RegEnumKeyExW sim_RegEnumKeyExW
#define RegEnumValueW sim_RegEnumValueW
#define RegQueryValueExW sim_RegQueryValueExW
#define RegGetKeySecurity sim_RegGetKeySecurity
#define RegCloseKey sim_RegCloseKey
// The service control manager, dispatched by backend/service_dispatch.cpp.
#define OpenSCManagerW sim_OpenSCManagerW
#define OpenServiceW sim_OpenServiceW
#define EnumServicesStatusW sim_EnumServicesStatusW
#define QueryServiceConfigW sim_QueryServiceConfigW
#define CloseServiceHandle sim_CloseServiceHandle
// The security authority, dispatched by backend/lsa_dispatch.cpp.
#define LsaOpenPolicy sim_LsaOpenPolicy
#define LsaClose sim_LsaClose
#define LsaFreeMemory sim_LsaFreeMemory
#define LsaQueryInformationPolicy sim_LsaQueryInformationPolicy
#define LsaEnumerateTrustedDomains sim_LsaEnumerateTrustedDomains
#define LsaEnumerateAccountsWithUserRight sim_LsaEnumerateAccountsWithUserRight
// The event logs (saved log files excepted), dispatched by backend/eventlog_dispatch.cpp.
#define OpenEventLogW sim_OpenEventLogW
#define GetNumberOfEventLogRecords sim_GetNumberOfEventLogRecords
#define ReadEventLogW sim_ReadEventLogW
#define CloseEventLog sim_CloseEventLog
// Printers, dispatched by backend/printing_dispatch.cpp.
#define EnumPrintersW sim_EnumPrintersW
#endif
