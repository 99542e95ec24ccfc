// CRegistryEnum: the subkeys of one registry key of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class CRegistryEnum : public CBaseInfo {
public:
    CRegistryEnum() = default;  // logs without a collector name

    // Preparation of EnumRegistryKey; the registry path is kept as the
    // report type, and the display type has no effect on this report.
    // Always 1.
    int EnumRegistryKey(LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName, LPCWSTR regDisplayType);
};

}  // namespace corvane
