// CPolicyCls: the security policies of one computer.
//
// Its files:
//   policy_cls.cpp            construction, GetPolicyDetails and Prepare
//   account_policy.cpp        "Password" and "Account Lockout" (tblPasswordPolicy, tblLockoutPolicy)
//   audit_policy.cpp          "Audit" (tblAuditPolicy)
//   user_rights_policy.cpp    "User Rights Assignment" (tblPrivileges, through privilege_rows.h)
//   ip_security_policy.cpp    "IP Security" (tblIPPolicy)
//   security_options.cpp      "Security Options" (tblSecPolicy), its applicability and the built-in accounts
//   security_option_text.*    the display text of one security option's value
//
// The server name is kept as passed (no leading backslashes) and written
// unchanged as "Host Name".  Every table is written in database-file mode.
#pragma once

#include <vector>

#include "corvane/framework/base_info.h"
#include "corvane/framework/net_enumeration.h"
#include "platform/security.h"

namespace corvane {

class MyDatabase;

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

    // ---- Account policies ----
    void GetPasswordPolicy();
    void GetAccountLockoutPolicy();
    void GetAuditPolicy();

    // The whole days of a password age in seconds: the age taken as a signed
    // number, divided with truncation toward zero (never, 0xFFFFFFFF, is 0).
    static LONG PasswordAgeDays(DWORD seconds);
    // "Forever (until admin unlocks)" for 0xFFFFFFFF, else the whole minutes.
    static WString LockoutDurationText(DWORD seconds);

    // ---- User rights ----
    void UserRightAssignmentPolicy();
    // The tblPrivileges rows of one right; 1 when its accounts could be listed.
    int GetAccountsWithRight(LSA_HANDLE policy, PLSA_UNICODE_STRING right, const WString& rightText);

    // ---- IP security and security options ----
    void GetIPSecurityPolicy();
    // 1 when the computer's operating system has the security options the
    // report reads; 0 otherwise, also after a failure (both reported).
    int IsSecurityOptionsReportApplicable(const WString& serverName);
    void GetSecurityPolicy();
    // The name of the account `rid` of the server's account domain into
    // `name` (room for `*length` characters, the length of the name on
    // success); non-zero on success, else 0 with the thread's last error set.
    int GetAccountNameFromRid(const WString& serverName, DWORD rid, std::vector<WCHAR>& name, DWORD* length);

private:
    HWND OwnerWindow() const;
    // NetUserModalsGet of the server at `level` into `*record` through
    // CallWithReconnect (one connection after access denied or a logon
    // failure unless bstrInteractive is "N").  0, or the failure's code
    // after reporting it with the item and step of `steps`.
    DWORD ReadAccountPolicy(DWORD level, LPBYTE* record, const ReconnectSteps& steps);
    // The start of an account-policy report: `statusText` + the server
    // name + "'" shown, the range set, the record read; once it is, Cancel
    // enabled and a new row begun in the table `query` opens.  False when
    // the record could not be read (already reported).
    bool BeginAccountPolicyRow(DWORD level, LPBYTE* record, const WString& statusText, LONG range,
                               const ReconnectSteps& steps, const WString& query, MyDatabase& table);
    // One security option of the "Reg Values" list: its row in `table`.
    void CollectSecurityOption(MyDatabase& table, const WString& subkey);
    // The row of one built-in account (`rid` 500 or 501).
    void StoreBuiltinAccountName(MyDatabase& table, DWORD rid, const WString& policyName, const WString& step);
};

}  // namespace corvane
