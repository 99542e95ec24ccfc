// CRegistryInfo: the values or the permissions of one registry key, on one
// computer or on every server of a domain.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class CRegistryInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    CRegistryInfo() = default;  // logs without a collector name
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;

    // Preparation of GetRegistryInfo; the registry path is kept as the
    // report type.  Always 1.
    int GetRegistryInfo(LPCWSTR domainName, LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName,
                        LPCWSTR regDisplayType);

    WString m_strRegDisplayType;
};

}  // namespace corvane
