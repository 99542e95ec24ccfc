#include "registry_info.h"

#include "corvane/framework/progress_dlg.h"

namespace corvane {

int CRegistryInfo::GetRegistryInfo(LPCWSTR domainName, LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName,
                                   LPCWSTR regDisplayType)
{
    return RunPreparation(m_pProgressDlg, [&] {
        m_strReportType = TextOf(regPath);
        m_strRegDisplayType = TextOf(regDisplayType);
        m_strDbName = TextOf(dbName);
        m_strDomainName = TextOf(domainName);
        if (serverName && *serverName) m_strServerName = serverName;
        m_strSource = m_strDomainName + OLESTR("\\") + TextOf(serverName);
    });
}

int CRegistryInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
