/*
 * Holds the request of a user report and runs it: GetUserDetails stores the server, report type,
 * database and domain, and Prepare picks one collector by the stored type, where a type that
 * matches none still gets the closing steps.
 */
#include "user_info.h"

#include "corvane/framework/progress_dlg.h"
#include "platform/wtext.h"

namespace corvane {

UserInfo::UserInfo() { m_errorLog.SetCollectorName(OLESTR("UserInfo")); }

int UserInfo::GetUserDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName, LPCWSTR domainName)
{
    return RunPreparation(m_pProgressDlg, [&] {
        StoreServerReport(PrefixedServerName(serverName), reportType, dbName);
        m_strDomainName = TextOf(domainName);
    });
}

int UserInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    if (EqualsNoCase(m_strReportType, OLESTR("General")))
        CollectUsers();
    else if (EqualsNoCase(m_strReportType, OLESTR("Privileges")))
        CollectPrivileges();
    else if (EqualsNoCase(m_strReportType, OLESTR("Groups")))
        CollectGroups();
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

// Null while no dialog is linked, so the caller gets no owner window instead of a null
// dereference.
HWND UserInfo::OwnerWindow() const { return m_pProgressDlg ? m_pProgressDlg->GetSafeHwnd() : nullptr; }

}  // namespace corvane
