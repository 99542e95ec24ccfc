// Where the rows of one EnumerationInfo step go: in database-file mode its
// table, opened once for the step; in host-recordset mode the host's
// rsSQLConnct recordset, found once for the step by the dispatch-pointer
// pattern (items "GetSecurity" and "GetSecurity-SharesInfo").
#pragma once

#include "corvane/database/my_database.h"
#include "corvane/framework/base_info.h"
#include "corvane/database/report_row.h"
#include "platform/ado.h"
#include "platform/com_ptr.h"

namespace corvane {

class EnumerationRows {
public:
    // `table` ("tblShares") is opened for the step in database-file mode;
    // a row it refuses is reported for `collector` under `area`.
    EnumerationRows(CBaseInfo& collector, const WString& table, const WString& area);
    ~EnumerationRows() { Close(); }
    EnumerationRows(const EnumerationRows&) = delete;
    EnumerationRows& operator=(const EnumerationRows&) = delete;

    // One row.  Raises E_POINTER when it cannot be written (a table that did
    // not open, no recordset), so the step ends through its handler with its
    // error row rather than read as done.  A row the open table refuses is
    // reported ("Couldn't write <item> to <table>") and the step goes on.
    void Add(const ReportRow& row, const WString& item);
    void Close();

private:
    CBaseInfo& m_collector;
    WString m_tableName;
    WString m_area;
    bool m_databaseFile;
    MyDatabase m_table;
    comrt::ComPtr<_Recordset> m_recordset;
};

}  // namespace corvane
