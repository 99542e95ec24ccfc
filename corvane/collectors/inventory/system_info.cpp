/*
 * Runs one of two reports about a computer, chosen by the report type stored during preparation.
 * The run step shows what is collected, calls the matching collection, then writes the status row
 * and lastly asks the dialog to close.
 */
#include "system_info.h"

#include "corvane/framework/progress_dlg.h"
#include "platform/wtext.h"

namespace corvane {

SystemInfo::SystemInfo() { m_errorLog.SetCollectorName(OLESTR("SystemInfo")); }

int SystemInfo::GetSystemDetails(LPCWSTR serverName, LPCWSTR resourceType, LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg, [&] { StoreServerReport(TextOf(serverName), resourceType, dbName); });
}

int SystemInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    m_strMessage = OLESTR("Collecting ") + m_strReportType + OLESTR(" for '") + m_strServerName + OLESTR("'...");
    m_pProgressDlg->SetStatusText(m_strMessage);
    // Case does not matter; another type collects nothing but still gets its status row.
    if (EqualsNoCase(m_strReportType, OLESTR("System Summary")))
        GetSystemSummary();
    else if (EqualsNoCase(m_strReportType, OLESTR("Applications Installed")))
        GetAppsInstalled();
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
