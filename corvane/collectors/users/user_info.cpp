#include "user_info.h"

#include "corvane/framework/progress_dlg.h"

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
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
