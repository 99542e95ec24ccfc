#include "application_cls.h"

#include "corvane/collectors/inventory/installed_apps.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"

namespace corvane {

ApplicationCls::ApplicationCls() { m_errorLog.SetCollectorName(OLESTR("ApplicationCls")); }

int ApplicationCls::GetApplicationDetails(LPCWSTR serverName, LPCWSTR applicationType, LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg, [&] { StoreServerReport(TextOf(serverName), applicationType, dbName); });
}

// The report type is kept but chooses nothing: the application list is the
// only report.  An exception of the list is recorded as the report's error,
// so the run still gets its status row and says what went wrong.
int ApplicationCls::Prepare()
{
    try {
        ListInstalledApps(*this, *m_pProgressDlg, InstalledAppsCaller::ApplicationCls);
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetApplicationDetails"), OLESTR("Installed Applications"));
    }
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
