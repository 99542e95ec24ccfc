// ApplicationCls: the installed applications of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class ApplicationCls : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    ApplicationCls();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;
    // Preparation of GetApplicationDetails; always 1.
    int GetApplicationDetails(LPCWSTR serverName, LPCWSTR applicationType, LPCWSTR dbName);
};

}  // namespace corvane
