// How a recordset source is served.  Only one SELECT statement is accepted
// (nothing that could change the database, nothing after it).  A source of
// the form "select * from <table> [where ... | order by ... | limit ...]"
// over a table with row keys is updatable: its rows are read as keys and
// loaded one at a time, and edits go to the table by key.  Any other
// SELECT is read-only and its rows are read whole when it opens.
#pragma once

#include <memory>
#include <string>

#include "platform/ado/engine/table_info.h"

namespace adosql {

class Database;

struct SourcePlan {
    std::string sql;  // the statement as given
    int parameterCount = 0;

    // Updatable sources.
    std::shared_ptr<const TableInfo> table;
    std::string keysSql;  // the source's row keys, in the source's order
    std::string rowSql;   // one row by key (?1)

    // Read-only sources: the result's columns.
    ColumnSet result;

    bool Updatable() const { return table != nullptr; }
    const ColumnSet& Columns() const { return table ? static_cast<const ColumnSet&>(*table) : result; }
};

// Checks `sql` and works out its plan.  Throws AdoFailure when the text is
// not one SELECT statement or SQLite refuses it (a missing table, a syntax
// error: E_FAIL with SQLite's message).
std::shared_ptr<const SourcePlan> MakeSourcePlan(Database& db, const std::string& sql);

// The number of placeholders of the source `sql`, which is checked as for
// opening it (and its plan cached).  Takes the database's lock.  Throws
// AdoFailure as MakeSourcePlan.
int PlaceholderCount(Database& db, const std::string& sql);

}  // namespace adosql
