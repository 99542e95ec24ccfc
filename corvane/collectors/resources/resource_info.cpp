#include "resource_info.h"

#include "corvane/collectors/resources/walk_tables.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/wtext.h"

namespace corvane {

ResourceInfo::ResourceInfo() { m_errorLog.SetCollectorName(OLESTR("ResourceInfo")); }

ResourceInfo::~ResourceInfo() = default;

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
    if (EqualsNoCase(m_strReportType, OLESTR("Folders")) || EqualsNoCase(m_strReportType, OLESTR("Files"))) {
        // GetResourceDetails sets no share list: nothing to walk.
        if (m_strShareList) GatherFolderDetails();
    } else {
        RunResourceReport();
    }
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

void ResourceInfo::RunResourceReport()
{
    // The reports of GetResourceDetails ("Current Sessions", "Printers",
    // "Replication", "Open Files", "Data Sources", "Scheduled Tasks", and
    // the shares for any other type) come with their own parts of this
    // collector; until then they write nothing but the status row.
}

}  // namespace corvane
