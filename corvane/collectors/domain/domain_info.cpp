#include "domain_info.h"

#include "corvane/framework/progress_dlg.h"

namespace corvane {

DomainInfo::DomainInfo() { m_errorLog.SetCollectorName(OLESTR("DomainInfo")); }

void DomainInfo::GetDomainList(LPCWSTR dbName) { m_strDbName = TextOf(dbName); }

void DomainInfo::GetDomainListx(LPCWSTR dbName) { m_strDbName = TextOf(dbName); }

LONG DomainInfo::GetComputersInDomain(LPCWSTR domainName, LPCWSTR dbName, DWORD)
{
    m_strDomainName = TextOf(domainName);
    m_strDbName = TextOf(dbName);
    return 0;
}

LONG DomainInfo::GetComputersInDomainx(LPCWSTR domainName, LPCWSTR dbName, DWORD)
{
    m_strDomainName = TextOf(domainName);
    m_strDbName = TextOf(dbName);
    return 0;
}

int DomainInfo::GetDomainDetails(LPCWSTR domainName, LPCWSTR userName, LPCWSTR password, LPCWSTR reportType,
                                 LPCWSTR dbName, enumSCANOPTION scanOption, LPCWSTR scanProfileName)
{
    return RunPreparation(m_pProgressDlg, [&] {
        m_strDomainName = TextOf(domainName);
        m_pszUserName = userName;
        m_pszPassword = password;
        m_strReportType = TextOf(reportType);
        m_strDbName = TextOf(dbName);
        m_nScanOption = scanOption;
        m_strScanProfileName = TextOf(scanProfileName);
        m_strSource = m_strDomainName;
    });
}

int DomainInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
