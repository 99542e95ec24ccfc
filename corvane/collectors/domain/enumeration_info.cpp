#include "enumeration_info.h"

#include "corvane/framework/progress_dlg.h"

namespace corvane {

int EnumerationInfo::EnumerateObjectsEx(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName, LPCWSTR userName,
                                        LPCWSTR password)
{
    return RunPreparation(m_pProgressDlg, [&] {
        StoreServerReport(PrefixedServerName(serverName), reportType, dbName);
        m_pszUserName = userName;
        m_pszPassword = password;
    });
}

int EnumerationInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
