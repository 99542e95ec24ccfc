#include "application_cls.h"

#include "corvane/collectors/inventory/installed_apps.h"
#include "corvane/framework/progress_dlg.h"

namespace corvane {

ApplicationCls::ApplicationCls() { m_errorLog.SetCollectorName(OLESTR("ApplicationCls")); }

int ApplicationCls::GetApplicationDetails(LPCWSTR serverName, LPCWSTR applicationType, LPCWSTR dbName)
{
    return RunPreparation(m_pProgressDlg, [&] { StoreServerReport(TextOf(serverName), applicationType, dbName); });
}

// The report type is kept but chooses nothing: the application list is the
// only report.  An exception of the list ends the run on the collection
// thread, which logs it and closes the dialog, so the run has no status row.
int ApplicationCls::Prepare()
{
    ListInstalledApps(*this, *m_pProgressDlg, InstalledAppsCaller::ApplicationCls);
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
