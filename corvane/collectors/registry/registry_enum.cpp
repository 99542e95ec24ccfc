#include "registry_enum.h"

#include "corvane/framework/progress_dlg.h"

namespace corvane {

int CRegistryEnum::EnumRegistryKey(LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName, LPCWSTR)
{
    return RunPreparation(m_pProgressDlg, [&] { StoreServerReport(PrefixedServerName(serverName), regPath, dbName); });
}

int CRegistryEnum::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
