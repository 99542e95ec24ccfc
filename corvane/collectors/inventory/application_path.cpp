/*
 * Turns the uninstall entries in a computer's registry into the columns of its application
 * reports. The walk goes over the subkeys of an open Uninstall key, opens each one as an entry and
 * hands on those with a display name; the column writer then takes version and folder from that
 * same open entry. Entries and App Paths keys are opened anew by their full path, so the view
 * passed along has to be the one the Uninstall key was opened in.
 */
#include "corvane/collectors/inventory/application_path.h"

#include "corvane/database/report_row.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"

namespace corvane {

const WCHAR kUninstallKey[] = OLESTR("SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL");

namespace {

// Ends in a backslash because the program's name is appended to it directly.
const WCHAR kAppPathsKey[] = OLESTR("SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\App Paths\\");

// An icon index goes away with the file name: "C:\Tools\app.exe,0" gives "C:\Tools".
WString FolderOf(const WString& file)
{
    const size_t slash = file.rfind(OLESTR('\\'));
    return slash == WString::npos ? file : file.substr(0, slash);
}

}  // namespace

bool OpenUninstallEntry(CRemoteRegKey& uninstall, DWORD index, const WString& serverName, CProgressDlg& progressDlg,
                        RegistryView view, WString& date, CRemoteRegKey& entry, WString& displayName)
{
    WString name;
    uninstall.GetSubKeyName(index, name);
    uninstall.GetSubKeyDate(index, date);
    const WString path = WString(kUninstallKey) + OLESTR("\\") + name;
    if (entry.RConnect(serverName.c_str(), HKEY_LOCAL_MACHINE, path.c_str(), progressDlg, 0,
                       Settings().interactive.c_str(), view) != ERROR_SUCCESS)
        return false;
    entry.GetStringValue(OLESTR("DisplayName"), displayName);
    return !displayName.empty();
}

bool GetApplicationPath(CRemoteRegKey& entry, const WString& displayName, const WString& serverName,
                        CProgressDlg& progressDlg, RegistryView view, WString& path)
{
    // Cleared first, so a false answer cannot leave the folder of an earlier application in the
    // caller's text.
    path.clear();
    WString location;
    entry.GetStringValue(OLESTR("InstallLocation"), location);
    if (!location.empty()) {
        if (location.back() == OLESTR('\\')) location.pop_back();
        path = location;
        return true;
    }
    WString program;
    entry.GetStringValue(OLESTR("DisplayIcon"), program);
    if (program.empty()) {
        WString name;
        entry.GetStringValue(OLESTR("ApplicationName"), name);
        // With no location, icon or application name, the display name "Foo" leads to the key "App
        // Paths\Foo.exe".
        if (name.empty()) name = displayName + OLESTR(".exe");
        CRemoteRegKey appPath;
        const WString key = kAppPathsKey + name;
        if (appPath.RConnect(serverName.c_str(), HKEY_LOCAL_MACHINE, key.c_str(), progressDlg, 0,
                             Settings().interactive.c_str(), view) != ERROR_SUCCESS)
            return false;
        appPath.GetStringValue(OLESTR(""), program);
    }
    path = FolderOf(program);
    return true;
}

void ForEachInstalledApplication(CRemoteRegKey& uninstall, const WString& serverName, CProgressDlg& progressDlg,
                                 RegistryView view, bool showPosition, const std::function<bool()>& running,
                                 const std::function<void(const InstalledApplication&)>& each)
{
    const DWORD count = uninstall.GetSubKeyCount();
    for (DWORD i = 0; i < count && running(); ++i) {
        // The position is the entry's index, so it also moves over entries that are skipped as no
        // application.
        if (showPosition) progressDlg.SetPos(static_cast<LONG>(i));
        WString date, displayName;
        CRemoteRegKey entry;
        if (!OpenUninstallEntry(uninstall, i, serverName, progressDlg, view, date, entry, displayName)) continue;
        // The structure only refers to this pass's locals, so `each` must not keep it after it
        // returns.
        each(InstalledApplication{entry, date, displayName});
    }
}

bool StoreApplicationColumns(PendingRow& row, const InstalledApplication& application, const WString& serverName,
                             CProgressDlg& progressDlg, RegistryView view)
{
    row.Text(OLESTR("Host Name"), serverName).Text(OLESTR("Installed Date"), application.date);
    if (!row.SaveText(OLESTR("Application Name"), application.displayName)) return false;
    const WString version = application.entry.StringValue(OLESTR("DisplayVersion"));
    if (!version.empty() && !row.SaveText(OLESTR("Version"), version)) return false;
    WString path;
    // An unknown folder also ends in false, with the columns saved before it left as they are;
    // only row.Failed() tells that from a refused save.
    if (!GetApplicationPath(application.entry, application.displayName, serverName, progressDlg, view, path))
        return false;
    return row.SaveText(OLESTR("Path"), path);
}

}  // namespace corvane
