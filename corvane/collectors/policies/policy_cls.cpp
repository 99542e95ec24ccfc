/*
 * Stores the request for one policy report and later runs the collector that matches it.
 * GetPolicyDetails saves the server, report type and database name, and Prepare compares the saved
 * type without regard to case. A type that matches nothing collects nothing, but the status row
 * and the close notice still follow.
 */
#include "policy_cls.h"

#include "corvane/framework/progress_dlg.h"
#include "platform/wtext.h"

namespace corvane {

CPolicyCls::CPolicyCls() { m_errorLog.SetCollectorName(OLESTR("CPolicyCls")); }

int CPolicyCls::GetPolicyDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg, [&] { StoreServerReport(TextOf(serverName), reportType, dbName); });
}

int CPolicyCls::Prepare()
{
    // Cancel stays off until a collector has its data in hand and enables it.
    m_pProgressDlg->EnableCancel(FALSE);
    auto is = [&](LPCWSTR reportType) { return EqualsNoCase(m_strReportType.c_str(), reportType); };
    if (is(OLESTR("Password"))) GetPasswordPolicy();
    if (is(OLESTR("Account Lockout"))) GetAccountLockoutPolicy();
    if (is(OLESTR("Audit"))) GetAuditPolicy();
    if (is(OLESTR("User Rights Assignment"))) UserRightAssignmentPolicy();
    if (is(OLESTR("Security Options")) && IsSecurityOptionsReportApplicable(m_strServerName) == 1)
        GetSecurityPolicy();
    // "Encripted Data Recovery Agents" collects nothing.
    if (is(OLESTR("IP Security"))) GetIPSecurityPolicy();
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

HWND CPolicyCls::OwnerWindow() const { return m_pProgressDlg ? m_pProgressDlg->GetSafeHwnd() : nullptr; }

}  // namespace corvane
