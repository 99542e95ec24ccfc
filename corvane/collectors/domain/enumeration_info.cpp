/*
 * Stores the parameters of one run and later, in Prepare, picks the steps by report type, compared
 * without regard to case. Each step catches its own exceptions, so a failed one does not keep the
 * next from running. The status row and the close notice come last, also for a report type that
 * matches neither branch.
 */
#include "enumeration_info.h"

#include "corvane/framework/progress_dlg.h"
#include "platform/wtext.h"

namespace corvane {

int EnumerationInfo::EnumerateObjectsEx(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName, LPCWSTR userName,
                                        LPCWSTR password)
{
    return RunPreparation(m_pProgressDlg, [&] {
        StoreServerReport(PrefixedServerName(serverName), reportType, dbName);
        // The steps pass both to AnsweredAfterReconnect.
        m_pszUserName = userName;
        m_pszPassword = password;
    });
}

int EnumerationInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The running flag stays set: Cancel is disabled and hidden throughout.
    if (EqualsNoCase(m_strReportType, OLESTR("Enumeration-UserGroups"))) {
        m_pProgressDlg->ShowCancel(FALSE);
        EnumUserAccounts();
        EnumLocalGroupAccounts();
        EnumGlobalGroupAccounts();
    } else if (EqualsNoCase(m_strReportType, OLESTR("Enumeration-Shares"))) {
        m_pProgressDlg->ShowCancel(FALSE);
        EnumShares();
    }
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

HWND EnumerationInfo::OwnerWindow() const { return m_pProgressDlg ? m_pProgressDlg->GetSafeHwnd() : nullptr; }

}  // namespace corvane
