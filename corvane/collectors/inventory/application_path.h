// The install folder of an installed application, from the values of its
// uninstall entry: the application lists of one computer and the
// applications summary of a domain read it alike.
#pragma once

#include "corvane/collectors/registry/remote_reg_key.h"
#include "platform/wintypes.h"

namespace corvane {

class CProgressDlg;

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

}  // namespace corvane
