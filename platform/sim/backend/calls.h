// The table of calls a backend library hands the dispatch, one per family
// it implements (a null entry: the call is not offered), and the name of
// the function a backend library exports to hand it.
#pragma once

#include "platform/mpr.h"
#include "platform/netapi.h"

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

// What a backend library exports (C linkage, so dlsym finds them by name):
// the network family's table (required) and the connection family's (a
// backend without it leaves the connections to the simulated network).
using NetapiTableFunction = const NetapiCalls* (*)();
inline constexpr const char kNetapiTableSymbol[] = "CorvaneBackendNetapiCalls";
using MprTableFunction = const MprCalls* (*)();
inline constexpr const char kMprTableSymbol[] = "CorvaneBackendMprCalls";

// The network family of the backend in use; null for the simulated network.
// A backend that was asked for but could not be loaded answers with a table
// whose every entry is null (each call: ERROR_NOT_SUPPORTED).
const NetapiCalls* Netapi();
// The connection family of the backend in use; null for the simulated one.
const MprCalls* Mpr();

}  // namespace sim::backend
