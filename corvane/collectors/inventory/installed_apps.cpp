#include "corvane/collectors/inventory/installed_apps.h"

#include "corvane/collectors/inventory/application_path.h"
#include "corvane/collectors/inventory/system_info.h"
#include "corvane/collectors/registry/remote_reg_key.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"

namespace corvane {

void ListInstalledApps(CBaseInfo& collector, CProgressDlg& progressDlg, InstalledAppsCaller caller)
{
    const bool ownReport = caller == InstalledAppsCaller::SystemInfo;
    const WString& server = collector.m_strServerName;
    collector.m_strMessage = OLESTR("Collecting Applications Installed in '") + server + OLESTR("'...\nConnecting...");
    progressDlg.SetStatusText(collector.m_strMessage);
    progressDlg.EnableCancel(FALSE);

    CRemoteRegKey uninstall;
    const LONG status = uninstall.RConnect(server.c_str(), HKEY_LOCAL_MACHINE, kUninstallKey, progressDlg,
                                           ownReport ? 0 : 1, Settings().interactive.c_str());
    if (status != ERROR_SUCCESS) {
        if (ownReport)
            SetErrorMessage(collector, static_cast<DWORD>(status), OLESTR("Installed Applications"),
                            OLESTR("GetAppInstalled-1"), 0, WString());
        return;
    }
    const DWORD count = uninstall.GetSubKeyCount();
    if (count == 0) return;
    progressDlg.SetRange(static_cast<LONG>(count));
    progressDlg.EnableCancel(TRUE);

    MyDatabase table;
    if (!ownReport) table.Open(collector.m_strDbName, OLESTR("Select * from tblInstalledApps"), FALSE);
    for (DWORD i = 0; collector.m_bRunning && i < count; ++i) {
        progressDlg.SetPos(static_cast<LONG>(i));
        WString date, displayName;
        CRemoteRegKey entry;
        if (!OpenUninstallEntry(uninstall, i, server, progressDlg, RegistryView::Default, date, entry, displayName))
            continue;
        if (ownReport && !table.IsOpen())
            table.Open(collector.m_strDbName, OLESTR("Select * from tblInstalledApps where 1=2"), FALSE);

        table.AddNew();
        SetTextColumn(table, OLESTR("Host Name"), server);
        UpdateTextColumn(table, OLESTR("Installed Date"), date);
        UpdateTextColumn(table, OLESTR("Application Name"), displayName);
        WString version;
        entry.GetStringValue(OLESTR("DisplayVersion"), version);
        if (!version.empty()) UpdateTextColumn(table, OLESTR("Version"), version);
        WString path;
        if (GetApplicationPath(entry, displayName, server, progressDlg, RegistryView::Default, path))
            UpdateTextColumn(table, OLESTR("Path"), path);
    }
    table.Close();
}

void SystemInfo::GetAppsInstalled()
{
    try {
        ListInstalledApps(*this, *m_pProgressDlg, InstalledAppsCaller::SystemInfo);
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetAppsInstalled"), OLESTR("Installed Applications"));
    }
}

}  // namespace corvane
