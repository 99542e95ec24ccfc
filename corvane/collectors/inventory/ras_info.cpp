#include "ras_info.h"

#include "corvane/framework/progress_dlg.h"

namespace corvane {

// Logs without a collector name.
RasInfo::RasInfo() = default;

int RasInfo::GetRasInfo(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg,
                          [&] { StoreServerReport(PrefixedServerName(serverName), reportType, dbName); });
}

int RasInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
