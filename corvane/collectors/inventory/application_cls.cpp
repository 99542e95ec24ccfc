#include "application_cls.h"

#include "corvane/framework/progress_dlg.h"

namespace corvane {

ApplicationCls::ApplicationCls() { m_errorLog.SetCollectorName(OLESTR("ApplicationCls")); }

int ApplicationCls::GetApplicationDetails(LPCWSTR serverName, LPCWSTR applicationType, LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg, [&] { StoreServerReport(TextOf(serverName), applicationType, dbName); });
}

int ApplicationCls::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
