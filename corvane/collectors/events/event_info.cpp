#include "event_info.h"

#include "corvane/framework/progress_dlg.h"

namespace corvane {

EventInfo::EventInfo() { m_errorLog.SetCollectorName(OLESTR("EventInfo")); }

int EventInfo::GetEventDetails(LPCWSTR serverName, LPCWSTR eventType, LPCWSTR dbName, LPCWSTR eventLogFile)
{
    return RunPreparation(m_pProgressDlg, [&] {
        StoreServerReport(TextOf(serverName), eventType, dbName);
        m_strEventLogFile = TextOf(eventLogFile);
    });
}

int EventInfo::Prepare()
{
    m_pProgressDlg->EnableCancel(FALSE);
    // The report steps of this collector go here, chosen by m_strReportType
    // (letter case ignored); any other report type runs nothing.
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

}  // namespace corvane
