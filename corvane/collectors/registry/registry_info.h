// CRegistryInfo: the values or the permissions of one registry key, on one
// computer or on every server of a domain.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class CRegistryInfo : public CBaseInfo {
public:
    CRegistryInfo() = default;  // logs without a collector name

    // Preparation of GetRegistryInfo; the registry path is kept as the
    // report type.  Always 1.
    int GetRegistryInfo(LPCWSTR domainName, LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName,
                        LPCWSTR regDisplayType);

    WString m_strRegDisplayType;
};

}  // namespace corvane
