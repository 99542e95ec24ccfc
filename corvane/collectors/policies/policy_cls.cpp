#include "policy_cls.h"

#include "corvane/framework/progress_dlg.h"

namespace corvane {

CPolicyCls::CPolicyCls() { m_errorLog.SetCollectorName(OLESTR("CPolicyCls")); }

int CPolicyCls::GetPolicyDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg, [&] { StoreServerReport(TextOf(serverName), reportType, dbName); });
}

int CPolicyCls::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
