// Recording a report error: one error-log line through the collector's own
// writer and one tblError row in the current output mode.  The progress
// dialog offers it for its linked collector; it uses nothing of the dialog.
#pragma once

#include <exception>

#include "corvane/framework/base_info.h"

namespace corvane {

// `code` 0 means "no system status": the row then carries the step as its
// item and the caller's item as its message.  With `useDetail` non-zero the
// log line names `detail` instead of `step` (collectors pass the exception
// text of the step there).
void SetErrorMessage(CBaseInfo& collector, DWORD code, const WString& item, const WString& step, int useDetail,
                     const WString& detail);

// The exception being handled (call inside a catch block), recorded by the
// collectors' convention: the message text becomes "Exception in
// <operation>, Code(HEX) = <code>", reported with code 0, the item
// "Unspecified error.", `area` as step and the message as detail.
void SetExceptionMessage(CBaseInfo& collector, const WString& operation, const WString& area);
// The same for an exception caught elsewhere and handed on (a reporter
// interface that receives it).
void SetExceptionMessage(CBaseInfo& collector, const WString& operation, const WString& area,
                         std::exception_ptr exception);

class MyDatabase;
class ReportRow;

// A row the database refused: "Couldn't write <item> to <table>", reported
// with code 0 and `area` as the step, as the folder and file walks report
// theirs (so the report does not read as complete).
void ReportRefusedRow(CBaseInfo& collector, const WString& item, const WString& table, const WString& area);
// A report table that did not open: "Couldn't open <table>", reported alike.
void ReportTableNotOpen(CBaseInfo& collector, const WString& table, const WString& area);

// One row into `table` of the collector's database file ("Select * from
// <table> where 1=2", opened and closed around the row), the table that did
// not open or the refused row reported as above.  True when stored.
bool WriteReportedRow(CBaseInfo& collector, const WString& table, const ReportRow& row, const WString& item,
                      const WString& area);
// One row into `database`, kept open across rows on `table`, with the same
// two reports: a table that never opened is reported here rather than
// raised at Update.  True when stored.
bool AddReportedRow(CBaseInfo& collector, MyDatabase& database, const WString& table, const ReportRow& row,
                    const WString& item, const WString& area);

}  // namespace corvane
