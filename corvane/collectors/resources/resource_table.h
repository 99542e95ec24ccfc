// The table of a resource report written in either output mode (the
// printers, the current sessions, the open files).  In database-file mode
// the table is opened by the first row that needs it and stays open until
// Close; in host-recordset mode the rows go into the host's rsSQLConnct,
// taken when the step says (TakeRecordset, through the dispatch-pointer
// pattern with the step's five item texts).
//
// A row the database refuses is reported and the rows after it go on; a
// table that does not open is reported once and Write answers false, since
// no row of the step can be stored any more.  In host-recordset mode a
// setting without a recordset raises E_POINTER, which the step's handler
// reports.
#pragma once

#include "corvane/database/host_recordset.h"
#include "corvane/database/walk_table.h"
#include "corvane/framework/base_info.h"

namespace corvane {

class ResourceTable {
public:
    // `table` ("tblPrinter"), the base of the pattern's item texts
    // ("GetPrinterInfo": "GetPrinterInfo1" to "GetPrinterInfo5") and the
    // step's area for its error rows.
    ResourceTable(CBaseInfo& collector, const WCHAR* table, const WCHAR* patternBase, const WString& area);
    ResourceTable(const ResourceTable&) = delete;
    ResourceTable& operator=(const ResourceTable&) = delete;

    // Host-recordset mode: rsSQLConnct for the rows that follow; nothing
    // in database-file mode.
    void TakeRecordset();
    // One row (its values are handed on); `item` names it in a report of a
    // refused row.  False once the table could not be opened.
    bool Write(ReportRow& row, const WString& item);
    // The table closed, or the recordset given back.
    void Close();

private:
    CBaseInfo& m_collector;
    WalkTable m_file;
    PatternItems m_items;
    WString m_area;
    comrt::ComPtr<_Recordset> m_recordset;
};

}  // namespace corvane
