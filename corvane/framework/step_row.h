// One row of a report step into a table of the collector's database file,
// the table opened and closed around it, for the steps whose handler
// records a table that cannot be opened.
//
// A row the database refuses is reported ("Couldn't write <item> to
// <table>", as ReportRefusedRow) and the step goes on with its next row.  A
// table that does not open fails the row at Update, which raises E_POINTER
// to the calling step: its handler records the failure once, rather than
// one error row per row of the step.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class ReportRow;

// True when the row was stored.
bool WriteStepRow(CBaseInfo& collector, const WString& table, const ReportRow& row, const WString& item,
                  const WString& area);

}  // namespace corvane
