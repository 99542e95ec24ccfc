// What the engine knows about a table or a result: its columns in order
// (name, what values each accepts, whether it may be written), the lookup
// by name, and for tables the name under which its rows' keys are read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/engine/cell.h"
#include "platform/ado/engine/folded_name_index.h"

struct sqlite3;

namespace adosql {

struct ColumnInfo {
    WString name;
    std::string quotedName;  // for SQL text
    WString declaredType;
    ColumnKind kind = ColumnKind::Any;
    bool notNull = false;
    bool writable = true;  // generated columns are computed, never written
};

struct ColumnSet {
    std::vector<ColumnInfo> columns;
    FoldedNameIndex index;

    void BuildIndex();
};

struct TableInfo : ColumnSet {
    std::string name;        // as the schema spells it
    std::string quotedName;  // for SQL text
    // The name that reads a row's key (rowid, or an alias a column does not
    // hide); empty for tables without row keys, which are read-only here.
    std::string keyName;
};

// The column kind a declared type gives: STRICT's INTEGER/INT, REAL, TEXT
// and ANY/BLOB, and for other tables SQLite's affinity rules.
ColumnKind KindOfDeclaredType(std::string_view declared);

// Reads the table's definition; nullptr when there is no table of that name
// (views and missing tables alike).  Throws AdoFailure on engine failures.
std::shared_ptr<const TableInfo> LoadTableInfo(sqlite3* db, const std::string& name);

}  // namespace adosql
