#include "system_info.h"

#include "corvane/framework/progress_dlg.h"

namespace corvane {

SystemInfo::SystemInfo() { m_errorLog.SetCollectorName(OLESTR("SystemInfo")); }

int SystemInfo::GetSystemDetails(LPCWSTR serverName, LPCWSTR resourceType, LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg, [&] { StoreServerReport(TextOf(serverName), resourceType, dbName); });
}

int SystemInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
