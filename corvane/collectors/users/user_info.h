// UserInfo: the user accounts, groups and privileges of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class UserInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    UserInfo();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;
    // Preparation of GetUserDetails; always 1.
    int GetUserDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName, LPCWSTR domainName);
};

}  // namespace corvane
