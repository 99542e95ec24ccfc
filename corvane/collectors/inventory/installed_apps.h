// The applications installed on one computer into tblInstalledApps, as
// SystemInfo's "Applications Installed" report and ApplicationCls list them.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

enum class InstalledAppsCaller {
    // The Uninstall key opened quietly and its failure reported as
    // "GetAppInstalled-1"; the table opened with the first application.
    SystemInfo,
    // The Uninstall key's failure reported by the connection itself; the
    // table opened before the first application, with every row of it.
    ApplicationCls,
};

// Reads the uninstall entries of `collector`'s server and writes one row per
// entry with a display name.  Exceptions reach the caller.
void ListInstalledApps(CBaseInfo& collector, CProgressDlg& progressDlg, InstalledAppsCaller caller);

}  // namespace corvane
