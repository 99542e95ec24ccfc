// The process's open report databases: one Database per file (by device and
// inode, so two spellings of a path share it), handed out as leases.  A file
// whose last lease ends stays open for a short while, so the pattern of
// opening a table, adding one row and closing again does not reopen the file
// for every row; idle files are closed on later pool activity and when the
// module unloads.
#pragma once

#include <memory>
#include <string>

#include "platform/ado/engine/database.h"

namespace adosql {

class PoolState;

// A share in an open Database.  Copies are further shares; the last one to
// end makes the file idle.
class DatabaseLease {
public:
    DatabaseLease() = default;
    DatabaseLease(const DatabaseLease& other);
    DatabaseLease& operator=(DatabaseLease other) noexcept;
    DatabaseLease(DatabaseLease&& other) noexcept = default;
    ~DatabaseLease();

    Database* operator->() const { return m_database.get(); }
    Database& operator*() const { return *m_database; }
    explicit operator bool() const { return m_database != nullptr; }
    const std::shared_ptr<Database>& Shared() const { return m_database; }
    void Reset();

private:
    friend class PoolState;
    DatabaseLease(std::shared_ptr<PoolState> pool, std::shared_ptr<Database> database);

    std::shared_ptr<PoolState> m_pool;
    std::shared_ptr<Database> m_database;
};

// A lease on the database file at `path`.  Throws AdoFailure (E_FAIL) when
// the file does not exist or is not a database; a missing file is never
// created.
DatabaseLease AcquireDatabase(const std::string& path);

}  // namespace adosql
