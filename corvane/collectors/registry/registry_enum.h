// CRegistryEnum: the subkeys of one registry key of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class CRegistryEnum : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    CRegistryEnum() = default;  // logs without a collector name
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;

    // Preparation of EnumRegistryKey; the registry path is kept as the
    // report type, and the display type has no effect on this report.
    // Always 1.
    int EnumRegistryKey(LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName, LPCWSTR regDisplayType);
};

}  // namespace corvane
