/*
 * Turns a failure in a collector into one error-log line and one error row. The reporters here all
 * end in SetErrorMessage, which marks the collector as failed, writes the log line and then stores
 * the row in the database file or the host recordset, depending on the isMDB setting. The two row
 * writers put a report row into a database table and send a refusal down the same path with code
 * 0. WriteReportedRow opens a database for a single row, while AddReportedRow works on one the
 * caller keeps open.
 */
#include "error_message.h"

#include "corvane/database/host_recordset.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/host_utils.h"
#include "corvane/server/module_settings.h"

namespace corvane {

namespace {

WString WithoutTrailingWhiteSpace(WString text)
{
    while (!text.empty() && (text.back() == OLESTR(' ') || text.back() == OLESTR('\t') || text.back() == OLESTR('\r') ||
                             text.back() == OLESTR('\n')))
        text.pop_back();
    return text;
}

// The source as error rows carry it: without a leading pair of backslashes,
// and naming the current host of a domain-wide loop.
WString ErrorSource(const CBaseInfo& collector)
{
    WString source = collector.m_strSource;
    // The name "\\SRV1" with current host "PC7" becomes "SRV1\PC7"; without a current host it is
    // just "SRV1".
    if (!source.empty() && source[0] == OLESTR('\\')) source.erase(0, 2);
    if (!collector.m_strCurrentHost.empty()) source += OLESTR("\\") + collector.m_strCurrentHost;
    return source;
}

}  // namespace

void SetErrorMessage(CBaseInfo& collector, DWORD code, const WString& item, const WString& step, int useDetail,
                     const WString& detail)
{
    try {
        // Set before anything that can throw, so the collector counts as failed even when neither
        // the log line nor the row can be written.
        collector.m_bErrorFlag = 1;

        WString message;
        if (code != 0) {
            GetErrorMessage(code, message);
            // GetErrorMessage removes only line feeds, so a carriage return can still end the
            // text; it must not get into the log line or the row.
            message = WithoutTrailingWhiteSpace(message);
        }
        // Built before the code 0 case below replaces the message, so that a report without a
        // status logs the item alone and not "item : item". With a status the line reads like
        // "Open key : Access is denied."
        WString lineText = message.empty() ? item : item + OLESTR(" : ") + message;
        WString source = ErrorSource(collector);

        // Without a status the row names the step as its item and carries the
        // caller's item as its message.
        WString rowItem = item;
        if (code == 0) {
            message = item;
            rowItem = step;
        }

        // The log line goes first, so a row that cannot be stored still leaves a trace in the log.
        collector.m_errorLog.WriteError(code, lineText, useDetail ? detail : step, source, collector.m_strReportType);

        ReportRow row;
        row.Text(OLESTR("Src"), source)
            .Text(OLESTR("ReportName"), collector.m_strReportType)
            .Integer(OLESTR("ErrorNumber"), static_cast<LONG>(code))
            .Text(OLESTR("ErrorItemName"), rowItem)
            .Text(OLESTR("ErrorMessage"), message);

        const ModuleSettings& settings = Settings();
        // The condition 1=2 matches no record: the recordset is opened only to append to, without
        // reading the existing errors.
        if (settings.isMDB)
            WriteDatabaseRow(collector.m_strDbName, OLESTR("select * from tblError where 1=2"), row);
        else
            WriteHostRow(settings.rsErrorInfo, PatternItems::Numbered(OLESTR("SetErrorMessage")), row);
    } catch (...) {
        // A failure while reporting goes to the log alone, through a fresh writer that needs
        // nothing from the collector. Calling SetErrorMessage again from here could fail the same
        // way without end.
        CErrorLog().WriteError(0, CurrentExceptionText(OLESTR("SetErrorMessage")), OLESTR("SetErrorMessage"),
                               OLESTR(""), OLESTR(""));
    }
}

void SetExceptionMessage(CBaseInfo& collector, const WString& operation, const WString& area)
{
    SetExceptionMessage(collector, operation, area, std::current_exception());
}

void SetExceptionMessage(CBaseInfo& collector, const WString& operation, const WString& area,
                         std::exception_ptr exception)
{
    // The text stays in the collector after the call. As the detail it reaches only the log line;
    // the row gets the area as its item and "Unspecified error." as its message.
    collector.m_strMessage = ExceptionText(operation, ExceptionCode(exception));
    SetErrorMessage(collector, 0, OLESTR("Unspecified error."), area, 1, collector.m_strMessage);
}

void ReportRefusedRow(CBaseInfo& collector, const WString& item, const WString& table, const WString& area)
{
    SetErrorMessage(collector, 0, OLESTR("Couldn't write ") + item + OLESTR(" to ") + table, area, 0, WString());
}

void ReportTableNotOpen(CBaseInfo& collector, const WString& table, const WString& area)
{
    SetErrorMessage(collector, 0, OLESTR("Couldn't open ") + table, area, 0, WString());
}

bool AddReportedRow(CBaseInfo& collector, MyDatabase& database, const WString& table, const ReportRow& row,
                    const WString& item, const WString& area)
{
    if (!database.IsOpen()) {
        ReportTableNotOpen(collector, table, area);
        return false;
    }
    if (AddDatabaseRow(database, row)) return true;
    ReportRefusedRow(collector, item, table, area);
    return false;
}

bool WriteReportedRow(CBaseInfo& collector, const WString& table, const ReportRow& row, const WString& item,
                      const WString& area)
{
    MyDatabase database;
    // The result of the open is not looked at here, because AddReportedRow tests IsOpen itself and
    // reports the table.
    database.Open(collector.m_strDbName, OLESTR("Select * from ") + table + OLESTR(" where 1=2"), FALSE);
    const bool stored = AddReportedRow(collector, database, table, row, item, area);
    database.Close();
    return stored;
}

}  // namespace corvane
