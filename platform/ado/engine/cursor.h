// An open recordset: its rows, the current position, the pending edit and
// the filter.  Updatable sources keep only their rows' keys and load the
// current row when it is read, so a session that adds many rows holds a few
// bytes per row; read-only sources hold their rows whole.
//
// A Cursor is used from any thread; each operation locks the cursor, and
// the database while it works on the engine.  Failures throw AdoFailure.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ado.h"
#include "platform/ado/engine/database_pool.h"
#include "platform/ado/engine/source_plan.h"
#include "platform/ado/filter/criteria.h"

namespace adosql {

class Cursor {
public:
    struct Options {
        CursorTypeEnum cursorType = adOpenForwardOnly;
        LockTypeEnum lockType = adLockReadOnly;
    };

    // Opens the source `sql` (see source_plan.h) with `parameters` bound to
    // its placeholders and reads its rows (or their keys).  A source opened
    // for writing takes the file's write lock as it opens: the reads of the
    // open and the writes that follow then run in one transaction, so the
    // open-add-close pattern costs one transaction per row.
    Cursor(DatabaseLease lease, const std::string& sql, const std::vector<Cell>& parameters, Options options);
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    ~Cursor();

    bool IsOpen();
    // Fails while an edit is pending (Update or CancelUpdate it first).
    // Closing a writing cursor commits everything written on the file.
    void Close();
    // Closes with any pending edit dropped: the recordset is released or
    // its connection closes.
    void Abandon() noexcept;

    bool Updatable() const { return m_updatable; }
    const Options& Settings() const { return m_options; }
    const ColumnSet& Columns() const { return m_plan->Columns(); }

    bool AtBOF();
    bool AtEOF();
    void MoveFirst();
    void MoveNext();

    void AddNew();
    void Update();
    void CancelUpdate();
    EditModeEnum EditMode();

    // Criteria text, or adFilterNone / "" to show every row again.
    void SetFilter(const VARIANT& criteria);
    void GetFilter(VARIANT* criteria);

    void GetValue(int column, VARIANT* value);
    void PutValue(int column, const VARIANT& value);

private:
    using Guard = std::unique_lock<std::mutex>;

    Guard LockOpen();
    std::unique_lock<std::mutex> LockEngine() { return std::unique_lock<std::mutex>(m_database->Mutex()); }

    size_t RowCount() const { return m_filtered ? m_filtered->size() : (m_keyed ? m_keys.size() : m_rows.size()); }
    size_t RowAt(size_t position) const { return m_filtered ? (*m_filtered)[position] : position; }
    bool HasCurrentRow() const { return m_position < RowCount(); }
    void RequireCurrentRow() const;
    void MovedTo(size_t position);

    void ReadRows(const std::vector<Cell>& parameters);
    const std::vector<Cell>& CurrentRow();
    void LoadRow(int64_t key, std::vector<Cell>& row);
    sqlite3_stmt* CachedStatement(const std::string& sql, sqlite3_stmt*& cached, uint64_t& epoch);

    void BeginEdit();
    void SaveEdit();
    void InsertRow();
    void UpdateRow();
    void DropEdit();
    void Finish();

    std::shared_ptr<Database> m_database;  // what m_lease leases; its mutex outlives the lease
    DatabaseLease m_lease;
    std::shared_ptr<const SourcePlan> m_plan;
    Options m_options;
    bool m_updatable = false;
    bool m_keyed = false;

    std::mutex m_mutex;
    std::atomic<bool> m_open{true};  // written under m_mutex; read without it by IsOpen

    std::vector<int64_t> m_keys;            // updatable sources
    std::vector<std::vector<Cell>> m_rows;  // read-only sources
    std::optional<std::vector<size_t>> m_filtered;
    std::optional<WString> m_filterText;
    size_t m_position = 0;

    std::vector<Cell> m_current;  // the current row of an updatable source, once loaded
    bool m_currentLoaded = false;

    EditModeEnum m_editMode = adEditNone;
    std::vector<Cell> m_pending;
    std::vector<std::string> m_written;  // the pending row's texts as bound (UTF-8), one per column
    std::vector<uint8_t> m_changed;
    size_t m_changedCount = 0;
    size_t m_positionBeforeAdd = 0;

    // The statements of the last edits, valid while the database's
    // statement epoch stays the same.
    std::string m_insertMask, m_updateMask;
    sqlite3_stmt* m_insertStatement = nullptr;
    sqlite3_stmt* m_updateStatement = nullptr;
    sqlite3_stmt* m_rowStatement = nullptr;
    uint64_t m_insertEpoch = 0, m_updateEpoch = 0, m_rowEpoch = 0;
    std::string m_insertSql, m_updateSql;
};

}  // namespace adosql
