// One SQLite handle on one report database file, shared by every
// Connection of the process that opens the file (see database_pool.h).
//
// The handle is set up for many small writes that must never corrupt the
// file: WAL journal with synchronous=NORMAL (a commit costs no disk sync; a
// crash loses at most the commits not yet synced by the OS, never the
// file's consistency), a busy timeout for other processes, and defensive
// settings against a hostile database file.  Writes run in one transaction
// that begins with the first write and ends when a writing recordset closes.
//
// Thread use: every operation on the handle, its caches and the cursors on
// it holds Mutex().
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/ado/engine/sqlite_handle.h"
#include "platform/ado/engine/table_info.h"

namespace adosql {

struct SourcePlan;

class Database {
public:
    // Opens the existing file at `path`; it is never created.  Throws
    // AdoFailure (E_FAIL with SQLite's message) when the file cannot be
    // opened as a database.
    explicit Database(const std::string& path);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // Commits nothing: a transaction still open here belongs to a session
    // that was never closed, and is rolled back.
    ~Database();

    std::mutex& Mutex() { return m_mutex; }
    sqlite3* Handle() const { return m_db.get(); }
    const std::string& Path() const { return m_path; }

    // A prepared statement cached for the handle.  The pointer is valid until
    // the next Plan() call; holders that keep it longer compare
    // StatementEpoch() first.  Throws AdoFailure when SQLite refuses the text.
    sqlite3_stmt* Statement(const std::string& sql);
    uint64_t StatementEpoch() const { return m_statementEpoch; }

    // The table of that name (any letter case), cached; nullptr when none.
    std::shared_ptr<const TableInfo> Table(const std::string& name);

    // How a recordset source is served, cached by its text.  Also the moment
    // at which the caches are checked against the schema (another process
    // may have changed it) and trimmed.
    std::shared_ptr<const SourcePlan> Plan(const std::string& sql);

    // Begins the write transaction unless one is open; true when it began one.
    bool BeginWrite();
    // Commits the write transaction if one is open.
    void CommitWrites();
    bool InTransaction() const;

private:
    void Execute(const char* sql, const char* doing);
    std::string JournalMode(const char* doing);
    void CheckSchema();
    void DropCaches();

    std::mutex m_mutex;
    std::string m_path;
    SqliteHandle m_db;
    std::unordered_map<std::string, StatementHandle> m_statements;
    uint64_t m_statementEpoch = 0;
    std::unordered_map<std::string, std::shared_ptr<const TableInfo>> m_tables;  // by folded name
    std::unordered_map<std::string, std::shared_ptr<const SourcePlan>> m_plans;
    int64_t m_schemaVersion = -1;
};

}  // namespace adosql
