#include "resource_info.h"

#include "corvane/framework/progress_dlg.h"

namespace corvane {

ResourceInfo::ResourceInfo() { m_errorLog.SetCollectorName(OLESTR("ResourceInfo")); }

void ResourceInfo::StoreServer(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName)
{
    m_strDomainName.clear();
    StoreServerReport(PrefixedServerName(serverName), reportType, dbName);
}

int ResourceInfo::GetResourceDetails(LPCWSTR serverName, LPCWSTR userName, LPCWSTR password, LPCWSTR resourceType,
                                     LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg, [&] {
        StoreServer(serverName, resourceType, dbName);
        m_pszUserName = userName;
        m_pszPassword = password;
    });
}

int ResourceInfo::GetFolderDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR shares, LPCWSTR listOption,
                                   enumOBJECTTYPE objectType, LONG enumSubFolder, LONG subFolderLevel,
                                   LONG hideIdenticalPermissions, LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg, [&] {
        StoreServer(serverName, reportType, dbName);
        m_strShareList = TextOf(shares);
        m_strListOption = TextOf(listOption);
        m_nObjectType = objectType;
        m_bEnumSubFolder = enumSubFolder;
        m_bHideIdenticalPermissions = hideIdenticalPermissions;
        m_lSubFolderLevel = subFolderLevel;
        m_pszUserName = nullptr;
        m_pszPassword = nullptr;
    });
}

void ResourceInfo::GetSharesInComputer(LPCWSTR serverName, LPCWSTR userName, LPCWSTR password, LPCWSTR dbName)
{
    StoreServer(serverName, nullptr, dbName);
    m_pszUserName = userName;
    m_pszPassword = password;
}

int ResourceInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
