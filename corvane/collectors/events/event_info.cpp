#include "corvane/collectors/events/event_info.h"

#include "corvane/database/my_database.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

const WString kSavedLogs = OLESTR("Saved Logs");

// Characters a table name of the report database cannot hold (the Jet
// engine's rule), so a name with none of them quotes safely as [name].
bool IsTableNameCharacter(WCHAR c)
{
    return c >= 0x20 && c != OLESTR('[') && c != OLESTR(']') && c != OLESTR('.') && c != OLESTR('!') &&
           c != OLESTR('`');
}

constexpr size_t kMaxTableName = 64;

// The columns every event-log table has.
constexpr LPCWSTR kEventColumns[] = {
    OLESTR("Host Name"),   OLESTR("Event Date"),    OLESTR("Event Time"), OLESTR("Event ID"),    OLESTR("Event Type"),
    OLESTR("Source Name"), OLESTR("Computer Name"), OLESTR("User Name"),  OLESTR("Description"), OLESTR("Category")};

}  // namespace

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
    GatherEventDetails();
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

bool EventInfo::IsSavedLog() const { return EqualsNoCase(m_strReportType, kSavedLogs); }

WString EventInfo::ReportTableName() const { return OLESTR("tbl") + (IsSavedLog() ? kSavedLogs : m_strReportType); }

bool EventInfo::ReportTableNameIsValid() const
{
    const WString name = ReportTableName();
    if (name.size() > kMaxTableName || name.back() == OLESTR(' ')) return false;
    for (WCHAR c : name)
        if (!IsTableNameCharacter(c)) return false;
    return true;
}

WString EventInfo::ReportTableQuery() const
{
    // Jet takes a name it does not know for a parameter without a value and
    // SQLite refuses it: either way the open fails on a table without them.
    WString query = OLESTR("Select * from [") + ReportTableName() + OLESTR("] where 1=2");
    for (LPCWSTR column : kEventColumns) query += OLESTR(" and [") + WString(column) + OLESTR("] is null");
    return query;
}

bool EventInfo::ReportTableAccepted()
{
    // The log's name makes the table's: one no table can be named after
    // reads nothing, rather than every record failing its row.
    if (!ReportTableNameIsValid()) {
        SetErrorMessage(*this, ERROR_INVALID_NAME, ReportTableName(), OLESTR("GatherEventDetails"), 0, WString());
        return false;
    }
    m_pTable = std::make_unique<WalkTable>(ReportTableName(), ReportTableQuery());
    m_bTableMissing = false;
    if (m_pTable->Open(m_strDbName)) return true;
    // The caller names the log, and so the table: a table of the name
    // without the event columns is another report's (tblError, tblStatus),
    // and no record may go there.
    MyDatabase existing;
    existing.Open(m_strDbName, OLESTR("Select * from [") + ReportTableName() + OLESTR("] where 1=2"), FALSE);
    const bool otherTable = existing.IsOpen();
    existing.Close();
    if (otherTable) {
        SetErrorMessage(*this, 0, ReportTableName() + OLESTR(" is not an event log table"),
                        OLESTR("GatherEventDetails"), 0, WString());
        return false;
    }
    // No table yet: a log without records needs none, and the first record
    // reports it.
    m_bTableMissing = true;
    return true;
}

const EVENTLOGRECORD* EventInfo::CurrentRecord() const
{
    if (!m_dwBytesInBuffer) return nullptr;
    return reinterpret_cast<const EVENTLOGRECORD*>(m_recordBuffer.data() + m_dwRecordOffset);
}

void EventInfo::GatherEventDetails()
{
    try {
        m_strMessage = OLESTR("Collecting data for ") + m_strReportType + OLESTR(" Events for '") + m_strServerName +
                       OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        if (ReportTableAccepted() && LoadEventLog()) ReadRecords();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GatherEventDetails"), kArea);
    }
    m_hEventLog.reset();
    m_pTable.reset();
    m_categoryModules.Free();
    m_messageModules.Free();
    m_bCategoryIsMessage = false;
    m_strLoadedMessageFile.clear();
    m_strLoadedCategoryFile.clear();
    m_recordBuffer = std::vector<BYTE>();
    m_dwRecordBufferSize = 0;
    m_dwBytesInBuffer = 0;
    m_dwRecordOffset = 0;
}

void EventInfo::ReadRecords()
{
    m_pProgressDlg->EnableCancel(TRUE);
    if (!GetEventRecordCount() || !m_bRunning || m_dwRecordCount == 0) return;
    m_pProgressDlg->SetRange(static_cast<LONG>(m_dwRecordCount));
    m_dwRecordIndex = 0;
    DWORD bound = m_dwRecordCount;
    for (;;) {
        while (m_bRunning && m_dwRecordIndex <= bound) {
            if (!ReadNextRecord()) break;
            if (m_bRunning) GatherDetails();
            if (m_bRunning) m_pProgressDlg->SetPos(static_cast<LONG>(m_dwRecordIndex + 1));
            if (m_bRunning) ++m_dwRecordIndex;
            if (m_bTableFailed) break;
        }
        // Records written to the log meanwhile are read as well.
        if (!m_bRunning || m_bTableFailed || !GetEventRecordCount() || m_dwRecordCount == bound) break;
        bound = m_dwRecordCount;
        m_pProgressDlg->SetRange(static_cast<LONG>(bound));
        m_pProgressDlg->SetPos(static_cast<LONG>(m_dwRecordIndex));
    }
}

}  // namespace corvane
