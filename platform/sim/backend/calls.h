// The table of calls a backend library hands the dispatch, one per family
// it implements (a null entry: the call is not offered), and the name of
// the function a backend library exports to hand it.
#pragma once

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

// What a backend library exports (C linkage, so dlsym finds it by name).
using NetapiTableFunction = const NetapiCalls* (*)();
inline constexpr const char kNetapiTableSymbol[] = "CorvaneBackendNetapiCalls";

// The network family of the backend in use; null for the simulated network.
// A backend that was asked for but could not be loaded answers with a table
// whose every entry is null (each call: ERROR_NOT_SUPPORTED).
const NetapiCalls* Netapi();

}  // namespace sim::backend
