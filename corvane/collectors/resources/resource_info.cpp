/*
 * Takes a report request, keeps its parameters in members, and later runs the one report they
 * select. GetResourceDetails or GetFolderDetails has to come first, because Prepare reads the
 * report type, share list and dialog pointer from the object and takes no arguments. Prepare sends
 * folder and file reports to the share walk and hands the others to RunResourceReport.
 */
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
        // Assigning engages the optional, so even an empty list makes Prepare call
        // GatherFolderDetails; only a list that was never set skips it.
        m_strShareList = TextOf(shares);
        m_strListOption = TextOf(listOption);
        m_nObjectType = objectType;
        m_bEnumSubFolder = enumSubFolder;
        m_bHideIdenticalPermissions = hideIdenticalPermissions;
        m_lSubFolderLevel = subFolderLevel;
        // Cleared so that credentials from an earlier GetResourceDetails on this object do not
        // carry over.
        m_pszUserName = nullptr;
        m_pszPassword = nullptr;
    });
}

int ResourceInfo::Prepare()
{
    // Cancel stays off while a list is being fetched; reports such as GetPrinterInfo turn it on
    // once they have rows to write.
    m_pProgressDlg->EnableCancel(FALSE);
    if (EqualsNoCase(m_strReportType, OLESTR("Folders")) || EqualsNoCase(m_strReportType, OLESTR("Files"))) {
        // GetResourceDetails sets no share list: nothing to walk.
        if (m_strShareList) GatherFolderDetails();
    } else {
        RunResourceReport();
    }
    // Reached also when a report returned early after an error or had no share list, so the dialog
    // still gets its close notice.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

void ResourceInfo::RunResourceReport()
{
    // Each match returns, so one report runs per call; case is ignored, so "printers" also selects
    // GetPrinterInfo.
    if (EqualsNoCase(m_strReportType, OLESTR("Current Sessions"))) return GetSessionInfo();
    if (EqualsNoCase(m_strReportType, OLESTR("Printers"))) return GetPrinterInfo();
    if (EqualsNoCase(m_strReportType, OLESTR("Open Files"))) return GetOpenFilesInfo();
    if (EqualsNoCase(m_strReportType, OLESTR("Replication"))) return GetReplicationInfo();
    if (EqualsNoCase(m_strReportType, OLESTR("Data Sources"))) {
        GetAllSystemDSN();
        // A run stopped during the system sources does not start on the user ones.
        if (m_bRunning) GetAllUserDSN();
        return;
    }
    if (EqualsNoCase(m_strReportType, OLESTR("Scheduled Tasks"))) return GetScheduledTaskInfo();
    // Any other report type is the shared-resources report.
    GetShares();
}

}  // namespace corvane
