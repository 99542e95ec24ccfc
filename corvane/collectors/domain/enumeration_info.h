// EnumerationInfo: the accounts, groups and disk shares of one computer.
//
// Its files:
//   enumeration_info.cpp      EnumerateObjectsEx and Prepare
//   enumerate_accounts.cpp    the three account steps into tblAllAccounts
//   enumerate_shares.cpp      EnumShares into tblShares
//   enumeration_rows.cpp      where their rows go in either output mode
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

    // "User", "Local Group" and "Global Group" rows of tblAllAccounts.
    void EnumUserAccounts();
    void EnumLocalGroupAccounts();
    void EnumGlobalGroupAccounts();
    // The disk shares (types 0 and 0x80000000) into tblShares.
    void EnumShares();

    struct AccountStep;

private:
    void EnumAccounts(const AccountStep& step);
    // The account text of `name` as the server resolves it (LookupAccountNameW,
    // then the name of its SID); false when the server cannot resolve the name.
    bool AccountNameOnServer(LPCWSTR name, WString& account) const;
    HWND OwnerWindow() const;
};

}  // namespace corvane
