// SystemInfo: the system summary of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class SystemInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    SystemInfo();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;
    // Preparation of GetSystemDetails; always 1.
    int GetSystemDetails(LPCWSTR serverName, LPCWSTR resourceType, LPCWSTR dbName);
};

}  // namespace corvane
