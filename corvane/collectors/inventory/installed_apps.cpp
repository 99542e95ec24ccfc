/*
 * Lists one computer's installed applications into the report database for two collectors that
 * differ in how they report a failed connection and when they open the table. The Uninstall key is
 * connected first, then its entries are walked, and each application becomes one pending row.
 * Cancelling clears the collector's running flag, which the walk asks before each entry.
 */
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
#include "platform/ado.h"
#include "platform/com_error.h"

namespace corvane {

namespace {

// Used for reporting refused rows only; the queries below spell the table's name out themselves.
const WCHAR kTable[] = OLESTR("tblInstalledApps");
const WCHAR kArea[] = OLESTR("Installed Applications");

}  // namespace

void ListInstalledApps(CBaseInfo& collector, CProgressDlg& progressDlg, InstalledAppsCaller caller)
{
    const bool ownReport = caller == InstalledAppsCaller::SystemInfo;
    const WString& server = collector.m_strServerName;
    collector.m_strMessage = OLESTR("Collecting Applications Installed in '") + server + OLESTR("'...\nConnecting...");
    progressDlg.SetStatusText(collector.m_strMessage);
    // No cancelling while the connection is made; it is allowed again once the number of entries
    // is known.
    progressDlg.EnableCancel(FALSE);

    CRemoteRegKey uninstall;
    const LONG status = uninstall.RConnect(server.c_str(), HKEY_LOCAL_MACHINE, kUninstallKey, progressDlg,
                                           ownReport ? 0 : 1, Settings().interactive.c_str());
    if (status != ERROR_SUCCESS) {
        // The other caller has the connection report its own failure, so a message here would give
        // it a second one.
        if (ownReport)
            SetErrorMessage(collector, static_cast<DWORD>(status), kArea, OLESTR("GetAppInstalled-1"), 0, WString());
        return;
    }
    const DWORD count = uninstall.GetSubKeyCount();
    // Without entries neither caller opens the table.
    if (count == 0) return;
    progressDlg.SetRange(static_cast<LONG>(count));
    progressDlg.EnableCancel(TRUE);

    MyDatabase table;
    // Without its table the list has nowhere to go: it ends through the
    // caller's handler with its error row rather than read as done.
    auto open = [&](const WCHAR* query) {
        table.Open(collector.m_strDbName, query, FALSE);
        if (!table.IsOpen()) comrt::RaiseComError(E_POINTER, IID__Recordset);
    };
    if (!ownReport) open(OLESTR("Select * from tblInstalledApps"));
    ForEachInstalledApplication(
        uninstall, server, progressDlg, RegistryView::Default, true, [&] { return collector.m_bRunning != 0; },
        [&](const InstalledApplication& application) {
            // The condition 1=2 matches no row, so the recordset comes back empty and serves only
            // to add rows.
            if (ownReport && !table.IsOpen()) open(OLESTR("Select * from tblInstalledApps where 1=2"));
            PendingRow row(table);
            StoreApplicationColumns(row, application, server, progressDlg, RegistryView::Default);
            // The result of the call above is not used, since false may just mean that no folder
            // was found.
            if (row.Failed()) ReportRefusedRow(collector, application.displayName, kTable, kArea);
        });
    table.Close();
}

// Exceptions end here as an error row, so SystemInfo::Prepare still goes on to write the status
// row.
void SystemInfo::GetAppsInstalled()
{
    try {
        ListInstalledApps(*this, *m_pProgressDlg, InstalledAppsCaller::SystemInfo);
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetAppsInstalled"), kArea);
    }
}

}  // namespace corvane
