// CPolicyCls: the security policies of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class CPolicyCls : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    CPolicyCls();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;
    // Preparation of GetPolicyDetails; always 1.
    int GetPolicyDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName);
};

}  // namespace corvane
