// Where the rows of the folder and file reports go.  In database-file mode
// a walk keeps each of its tables open across the rows of one share (one
// open per table rather than one per object, which would cost more than
// the rows themselves) and closes it after every batch of rows, so the rows
// reach the file as the walk goes and what the open table holds stays
// small.  In host-recordset mode every row takes the host's recordset
// afresh.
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
    // item text for host-recordset mode.
    WalkTable(const WCHAR* table, VARIANT& hostSetting, const WCHAR* patternItem);
    WalkTable(const WalkTable&) = delete;
    WalkTable& operator=(const WalkTable&) = delete;
    ~WalkTable();

    // Writes one row in the current output mode (its values are handed
    // on: `row` is left without them).  In host-recordset mode a setting
    // without a recordset raises (E_POINTER), as the pattern does.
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
    VARIANT& m_hostSetting;
    PatternItems m_items;
    std::unique_ptr<MyDatabase> m_database;
    size_t m_rowsSinceOpen = 0;
};

// The four tables of the walks.
class WalkTables {
public:
    WalkTables();
    WalkTable folders;
    WalkTable folderSecurity;
    WalkTable files;
    WalkTable fileSecurity;
};

}  // namespace corvane

namespace corvane {

// The walk's tables when a walk is under way, otherwise tables of the
// caller's own for this one call.
class TablesInUse {
public:
    explicit TablesInUse(const std::unique_ptr<WalkTables>& walk)
        : m_own(walk ? nullptr : std::make_unique<WalkTables>()), m_tables(walk ? walk.get() : m_own.get())
    {
    }
    WalkTables* operator->() const { return m_tables; }
    WalkTables& operator*() const { return *m_tables; }

private:
    std::unique_ptr<WalkTables> m_own;
    WalkTables* m_tables;
};

}  // namespace corvane
