#include "service_info.h"

#include "corvane/framework/progress_dlg.h"

namespace corvane {

ServiceInfo::ServiceInfo() { m_errorLog.SetCollectorName(OLESTR("ServiceInfo")); }

int ServiceInfo::GetServiceDetails(LPCWSTR serverName, LPCWSTR serviceType, LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg, [&] { StoreServerReport(TextOf(serverName), serviceType, dbName); });
}

int ServiceInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
