// The run's status row in tblStatus, written when the base Prepare ends.
#include <ctime>

#include "corvane/database/host_recordset.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/base_info.h"
#include "corvane/framework/exception_text.h"
#include "corvane/server/module_settings.h"
#include "platform/calendar_time.h"

namespace corvane {

// Builds one row from the collector's source, report type, the given status and the local time,
// then stores it in tblStatus of the database file or in the host's status recordset, as isMDB
// decides. The query's "1=2" condition matches nothing, so no existing rows are fetched.
void CBaseInfo::SetStatus(const WString& status)
{
    try {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        platform::LocalCalendarTime(now, local);

        ReportRow row;
        row.Text(OLESTR("Src"), m_strSource)
            .Text(OLESTR("ReportName"), m_strReportType)
            .Text(OLESTR("ReportStatus"), status)
            .Text(OLESTR("ReportDate"), FormatReportDate(local));

        const ModuleSettings& settings = Settings();
        if (settings.isMDB)
            WriteDatabaseRow(m_strDbName, OLESTR("Select * from tblStatus where 1=2"), row);
        else
            WriteHostRow(settings.rsStatus, PatternItems::Same(OLESTR("SetStatus")), row);
    } catch (...) {
        // A failure stays inside this method: its text is kept in m_strMessage and logged, and the
        // caller carries on.
        m_strMessage = CurrentExceptionText(OLESTR("CBaseInfo::SetStatus"));
        CErrorLog().WriteError(0, m_strMessage, OLESTR("SetStatus"), OLESTR(""), OLESTR(""));
    }
}

}  // namespace corvane
