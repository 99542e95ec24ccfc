// A report table kept open across the rows of a step.  In database-file
// mode the table is opened when the first row needs it and stays open for
// the rows that follow (one open per table rather than one per row, which
// would cost more than the rows themselves); it is closed after every batch
// of rows, so the rows reach the file as the step goes and what the open
// table holds stays small.  In host-recordset mode every row takes the
// host's recordset afresh through the dispatch-pointer pattern.
#pragma once

#include <memory>

#include "corvane/database/host_recordset.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"

namespace corvane {

enum class RowOutcome { Written, TableNotOpen, Refused };

class WalkTable {
public:
    // `table` ("tblFolders"), the host's recordset setting and the pattern's
    // item text (the same five times) for host-recordset mode.
    WalkTable(const WCHAR* table, VARIANT& hostSetting, const WCHAR* patternItem);
    // The same with the pattern's five item texts given one by one.
    WalkTable(const WCHAR* table, VARIANT& hostSetting, PatternItems patternItems);
    // A table always written to the database file, whatever the output
    // mode (the event logs), opened with `query`.
    WalkTable(const WString& table, const WString& query);
    WalkTable(const WalkTable&) = delete;
    WalkTable& operator=(const WalkTable&) = delete;
    ~WalkTable();

    // Writes one row in the current output mode (its values are handed
    // on: `row` is left without them).  In host-recordset mode a setting
    // without a recordset raises (E_POINTER), as the pattern does.  A table
    // made without a host setting always takes its rows to the file.
    RowOutcome Write(const WString& dbName, ReportRow& row);
    // In database-file mode: the table open for the next row (opened when
    // needed); false when it cannot be opened.
    bool Open(const WString& dbName);
    void Close();

    const WString& Name() const { return m_table; }

    // Rows written through one open of the table.
    static constexpr size_t kBatchRows = 5000;

private:
    WString m_table;
    WString m_query;
    VARIANT* m_hostSetting;  // none for a table always written to the file
    PatternItems m_items;
    std::unique_ptr<MyDatabase> m_database;
    size_t m_rowsSinceOpen = 0;
};

}  // namespace corvane
