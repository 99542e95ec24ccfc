// EnumerationInfo: the accounts, groups and disk shares of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class EnumerationInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    EnumerationInfo() = default;  // logs without a collector name
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;

    // Preparation of EnumerateObjectsEx; always 1.
    int EnumerateObjectsEx(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName, LPCWSTR userName, LPCWSTR password);
};

}  // namespace corvane
