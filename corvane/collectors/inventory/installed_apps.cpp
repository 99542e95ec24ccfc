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

namespace {

void StoreColumn(MyDatabase& table, LPCWSTR column, const WString& text)
{
    SetTextColumn(table, column, text);
    table.Update();
}

}  // namespace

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
        WString name, date;
        uninstall.GetSubKeyName(i, name);
        uninstall.GetSubKeyDate(i, date);
        collector.m_strMessage = WString(kUninstallKey) + OLESTR("\\") + name;
        CRemoteRegKey entry;
        if (entry.RConnect(server.c_str(), HKEY_LOCAL_MACHINE, collector.m_strMessage.c_str(), progressDlg, 0,
                           Settings().interactive.c_str()) != ERROR_SUCCESS)
            continue;
        WString displayName;
        entry.GetStringValue(OLESTR("DisplayName"), displayName);
        if (displayName.empty()) continue;  // an update or a component, not an application
        if (ownReport && !table.IsOpen())
            table.Open(collector.m_strDbName, OLESTR("Select * from tblInstalledApps where 1=2"), FALSE);

        table.AddNew();
        SetTextColumn(table, OLESTR("Host Name"), server);
        StoreColumn(table, OLESTR("Installed Date"), date);
        StoreColumn(table, OLESTR("Application Name"), displayName);
        WString version;
        entry.GetStringValue(OLESTR("DisplayVersion"), version);
        if (!version.empty()) StoreColumn(table, OLESTR("Version"), version);
        WString path;
        if (GetApplicationPath(entry, displayName, server, progressDlg, RegistryView::Default, path))
            StoreColumn(table, OLESTR("Path"), path);
    }
    table.Close();
}

void SystemInfo::GetAppsInstalled()
{
    try {
        ListInstalledApps(*this, *m_pProgressDlg, InstalledAppsCaller::SystemInfo);
    } catch (...) {
        m_strMessage = CurrentExceptionText(OLESTR("GetAppsInstalled"));
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), OLESTR("Installed Applications"), 1, m_strMessage);
    }
}

}  // namespace corvane
