/*
 * Decides how a SELECT text is served as a recordset. MakeSourcePlan has SQLite compile the text
 * to check it, then looks at its tokens: a plain select over one table goes to PlanTable, which
 * derives one query for the row keys and one for a single row by its key. When that does not work
 * out, PlanResult describes the compiled statement's own columns, none of them writable.
 * Database::Plan caches the finished plan by its text.
 */
#include "platform/ado/engine/source_plan.h"

#include "platform/ado/engine/ado_failure.h"
#include "platform/ado/engine/database.h"
#include "platform/ado/engine/sql_tokens.h"
#include "platform/ado/engine/sqlite_handle.h"
#include "platform/wtext.h"

namespace adosql {

namespace {

const char kOnlySelect[] = "Only one SELECT statement can be opened as a recordset";

bool OnlySeparators(const std::vector<SqlToken>& tokens)
{
    for (const SqlToken& token : tokens)
        if (!token.IsSymbol(";")) return false;
    return true;
}

// The position of the table name in "select * from <name> [where | order
// | limit ...]", or 0 when the source has another shape.
size_t SingleTableName(const std::vector<SqlToken>& tokens)
{
    if (tokens.size() < 4 || !tokens[0].IsWord("select") || !tokens[1].IsSymbol("*") || !tokens[2].IsWord("from") ||
        !tokens[3].IsName())
        return 0;
    if (tokens.size() == 4) return 3;
    const SqlToken& next = tokens[4];
    if (!(next.IsSymbol(";") || next.IsWord("where") || next.IsWord("order") || next.IsWord("limit"))) return 0;
    // Clauses that combine or group rows make the result something other
    // than the table's own rows.
    int depth = 0;
    // Only words outside parentheses count: in "where id in (select a from t union select b from
    // u)" the union sits at depth 1 and merely feeds the condition, so the rows are still the
    // table's own.
    for (size_t i = 4; i < tokens.size(); ++i) {
        const SqlToken& token = tokens[i];
        if (token.IsSymbol("(")) ++depth;
        if (token.IsSymbol(")")) --depth;
        if (depth == 0 && (token.IsWord("union") || token.IsWord("intersect") || token.IsWord("except") ||
                           token.IsWord("group") || token.IsWord("having") || token.IsWord("window")))
            return 0;
    }
    return 3;
}

void PlanTable(Database& db, SourcePlan& plan, const std::vector<SqlToken>& tokens, size_t nameAt, int columnCount)
{
    std::shared_ptr<const TableInfo> table = db.Table(tokens[nameAt].Name());
    // The plan's fields are set only after the last check has passed, so each early return leaves
    // it untouched for PlanResult.
    if (!table || table->keyName.empty() || static_cast<int>(table->columns.size()) != columnCount) return;
    std::string keysSql = "SELECT " + table->keyName + " FROM " + table->quotedName + " ";
    // Keeps the source's text after the table name, so the placeholders there keep their order and
    // the same parameters fit the key query.
    keysSql += plan.sql.substr(tokens[nameAt].end);
    try {
        db.Statement(keysSql);
    } catch (const AdoFailure&) {
        return;  // served read-only
    }
    plan.keysSql = std::move(keysSql);
    plan.rowSql = "SELECT * FROM " + table->quotedName + " WHERE " + table->keyName + " = ?1";
    plan.table = std::move(table);
}

void PlanResult(SourcePlan& plan, sqlite3_stmt* statement)
{
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        ColumnInfo column;
        const char* name = sqlite3_column_name(statement, i);
        // Null for an expression such as count(*), which has no declared type; the text is then
        // empty.
        const char* type = sqlite3_column_decltype(statement, i);
        column.name = FromUtf8(name ? name : "");
        column.quotedName = QuoteIdentifier(name ? name : "");
        column.declaredType = FromUtf8(type ? type : "");
        column.kind = KindOfDeclaredType(type ? type : "");
        column.writable = false;
        plan.result.columns.push_back(std::move(column));
    }
    plan.result.BuildIndex();
}

}  // namespace

std::shared_ptr<const SourcePlan> MakeSourcePlan(Database& db, const std::string& sql)
{
    auto plan = std::make_shared<SourcePlan>();
    plan->sql = sql;
    const std::vector<SqlToken> tokens = TokenizeSql(sql);
    if (tokens.empty() || !tokens[0].IsWord("select")) Fail(E_FAIL, kOnlySelect);

    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    StatementHandle statement(raw);
    if (rc != SQLITE_OK || !raw) FailEngine(db.Handle(), "Opening \"" + sql + "\"");
    const size_t tailAt = tail ? static_cast<size_t>(tail - sql.data()) : sql.size();
    if (!OnlySeparators(TokenizeSql(std::string_view(sql).substr(tailAt))) || !sqlite3_stmt_readonly(raw) ||
        sqlite3_stmt_isexplain(raw) || sqlite3_column_count(raw) == 0)
        Fail(E_FAIL, kOnlySelect);
    plan->parameterCount = sqlite3_bind_parameter_count(raw);

    // The tokens of the first statement only.
    std::vector<SqlToken> first;
    // In "select * from T;" the semicolon is at offset 15 and the tail begins at 16, so it stays
    // in; SingleTableName accepts it after the name.
    for (const SqlToken& token : tokens)
        if (token.offset < tailAt) first.push_back(token);
    if (const size_t nameAt = SingleTableName(first)) PlanTable(db, *plan, first, nameAt, sqlite3_column_count(raw));
    if (!plan->Updatable()) PlanResult(*plan, raw);
    return plan;
}

// Takes the database's mutex itself, so a caller must not already hold it: std::mutex is not
// recursive. MakeSourcePlan takes no lock and relies on its caller's.
int PlaceholderCount(Database& db, const std::string& sql)
{
    std::lock_guard<std::mutex> guard(db.Mutex());
    return db.Plan(sql)->parameterCount;
}

}  // namespace adosql
