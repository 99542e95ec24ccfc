/*
 * Reads a table's layout out of SQLite's schema into a TableInfo. LoadTableInfo first finds the
 * table under its stored spelling, then turns its visible columns into ColumnInfo entries whose
 * kind follows from the declared type, and last looks for a name that reads the row keys. The name
 * index has to be built between the last two steps, because the key search asks it which names the
 * columns already take.
 */
#include "platform/ado/engine/table_info.h"

#include <algorithm>

#include "platform/ado/engine/ado_failure.h"
#include "platform/ado/engine/sql_tokens.h"
#include "platform/ado/engine/sqlite_handle.h"
#include "platform/wtext.h"

namespace adosql {

namespace {

std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (auto& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

StatementHandle Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* raw = nullptr;
    // On failure SQLite leaves raw null, so no statement is left to finalize.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) FailEngine(db, "Reading the table layout");
    return StatementHandle(raw);
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    // The text is fetched before its byte count, which then describes the UTF-8 form. A NULL value
    // gives a null pointer and becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

// A table without row keys cannot be asked for them.
bool HasRowKeys(sqlite3* db, const std::string& quotedTable, const std::string& keyName)
{
    sqlite3_stmt* raw = nullptr;
    // The key name goes in unquoted: SQLite may take an unresolved name in double quotes for a
    // text literal, and the probe would then succeed for a table without row keys. Preparing is
    // enough; the statement is never stepped.
    const std::string sql = "SELECT " + keyName + " FROM " + quotedTable + " LIMIT 0";
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    StatementHandle statement(raw);
    return rc == SQLITE_OK;
}

}  // namespace

// Names are indexed in column order, so a position found by name also selects the entry in
// columns. Has to run again whenever columns changes.
void ColumnSet::BuildIndex()
{
    std::vector<WString> names;
    names.reserve(columns.size());
    for (const ColumnInfo& column : columns) names.push_back(column.name);
    index = FoldedNameIndex(names);
}

ColumnKind KindOfDeclaredType(std::string_view declared)
{
    const std::string type = Upper(declared);
    // The order of the tests decides: INT comes first, so "FLOATING POINT" is an Integer because
    // of its last word, while "VARCHAR(20)" is Text and "DECIMAL(10,2)" falls through to Any.
    if (type.find("INT") != std::string::npos) return ColumnKind::Integer;
    if (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
        type.find("TEXT") != std::string::npos)
        return ColumnKind::Text;
    if (type.empty() || type.find("BLOB") != std::string::npos || type == "ANY") return ColumnKind::Any;
    if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
        type.find("DOUB") != std::string::npos)
        return ColumnKind::Real;
    return ColumnKind::Any;  // NUMERIC affinity holds numbers and texts alike
}

std::shared_ptr<const TableInfo> LoadTableInfo(sqlite3* db, const std::string& name)
{
    auto table = std::make_shared<TableInfo>();
    {
        StatementHandle find =
            Prepare(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
        // SQLITE_STATIC makes no copy, so name must stay unchanged while the statement uses it.
        sqlite3_bind_text(find.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(find.get());
        if (rc == SQLITE_DONE) return nullptr;
        if (rc != SQLITE_ROW) FailEngine(db, "Reading the table layout");
        table->name = ColumnText(find.get(), 0);
        table->quotedName = QuoteIdentifier(table->name);
    }

    StatementHandle columns = Prepare(db, "SELECT name, type, \"notnull\", hidden FROM pragma_table_xinfo(?1)");
    sqlite3_bind_text(columns.get(), 1, table->name.data(), static_cast<int>(table->name.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const int hidden = sqlite3_column_int(columns.get(), 3);
        if (hidden == 1) continue;  // hidden columns of virtual tables are not part of "*"
        ColumnInfo column;
        const std::string columnName = ColumnText(columns.get(), 0);
        const std::string type = ColumnText(columns.get(), 1);
        column.name = FromUtf8(columnName);
        column.quotedName = QuoteIdentifier(columnName);
        column.declaredType = FromUtf8(type);
        column.kind = KindOfDeclaredType(type);
        column.notNull = sqlite3_column_int(columns.get(), 2) != 0;
        // Generated columns are reported with hidden values 2 and 3; they stay in the layout but
        // refuse writes.
        column.writable = hidden == 0;
        table->columns.push_back(std::move(column));
    }
    // The loop also ends on an error, and a half-read layout must not pass for a whole one.
    if (rc != SQLITE_DONE) FailEngine(db, "Reading the table layout");
    table->BuildIndex();

    for (const char* candidate : {"rowid", "_rowid_", "oid"}) {
        // A column with this name would be read instead of the row key, so the next alias is
        // tried: a table with a column called rowid gets _rowid_. If columns take all three names,
        // keyName stays empty.
        if (table->index.Find(FromUtf8(candidate)) >= 0) continue;
        if (HasRowKeys(db, table->quotedName, candidate)) table->keyName = candidate;
        // One probe settles it, because the aliases all stand for the same key.
        break;
    }
    return table;
}

}  // namespace adosql
