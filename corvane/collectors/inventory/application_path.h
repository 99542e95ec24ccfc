// The install folder of an installed application, from the values of its
// uninstall entry: the application lists of one computer and the
// applications summary of a domain read it alike.
#pragma once

#include <functional>

#include "corvane/collectors/registry/remote_reg_key.h"
#include "platform/wintypes.h"

namespace corvane {

class CProgressDlg;
class PendingRow;

// The uninstall entries of a computer, below HKEY_LOCAL_MACHINE.
extern const WCHAR kUninstallKey[];

// "InstallLocation" without its trailing backslash; otherwise the folder of
// "DisplayIcon" or, when that is empty too, of the program its App Paths key
// names (the key "App Paths\" + "ApplicationName", or the display name and
// ".exe", opened on `serverName` in `view` with reports off).  The folder is
// the text before its last backslash (all of it when there is none).
// Answers false, with `path` empty, when that App Paths key cannot be
// opened.
// The entry at `index` of the open Uninstall key `uninstall`: its key's
// last-write date into `date`, the entry opened in `entry` (on `serverName`,
// in `view`, reports off) and its "DisplayName".  False when the entry does
// not open or has no display name (an update or a component): no
// application to list.
bool OpenUninstallEntry(CRemoteRegKey& uninstall, DWORD index, const WString& serverName, CProgressDlg& progressDlg,
                        RegistryView view, WString& date, CRemoteRegKey& entry, WString& displayName);

bool GetApplicationPath(CRemoteRegKey& entry, const WString& displayName, const WString& serverName,
                        CProgressDlg& progressDlg, RegistryView view, WString& path);

// One application of the Uninstall walk: its entry, open, with the entry
// key's last-write date and its display name.
struct InstalledApplication {
    CRemoteRegKey& entry;
    const WString& date;
    const WString& displayName;
};

// The applications of the open Uninstall key `uninstall` on `serverName`, in
// its order, each handed to `each` while `running()` says so.  With
// `showPosition` the dialog's position follows the entries.
void ForEachInstalledApplication(CRemoteRegKey& uninstall, const WString& serverName, CProgressDlg& progressDlg,
                                 RegistryView view, bool showPosition, const std::function<bool()>& running,
                                 const std::function<void(const InstalledApplication&)>& each);

// The columns both application lists give an application, on `row` begun by
// the caller (with its own leading columns set): "Host Name" and "Installed
// Date" set and saved with "Application Name", then "Version" saved when the
// entry has one and "Path" when GetApplicationPath finds it.  True when the
// path was stored; false when it was not found or a save failed (then
// row.Failed()).
bool StoreApplicationColumns(PendingRow& row, const InstalledApplication& application, const WString& serverName,
                             CProgressDlg& progressDlg, RegistryView view);

}  // namespace corvane
