// The report schema compares text as Jet does: every text column of every
// report table matches a value in any letter case (ASCII letters), so the
// collectors' plain "= ?" selections find what the reporting application
// stored in another case.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "corvane/database/report_schema.h"

namespace {

using Database = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

std::string Quoted(const std::string& name, char quote)
{
    std::string text(1, quote);
    for (char c : name) text += c == quote ? std::string(2, c) : std::string(1, c);
    return text + quote;
}

// One column of text per row of `sql`.
std::vector<std::string> Texts(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> texts;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // A statement that failed to prepare is null, so the loop is skipped and the caller gets an
    // empty list next to the failure recorded above.
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return texts;
}

int Count(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> counts = Texts(db, sql);
    // -1 stands for a query without rows; count(*) never gives it, so it cannot match an expected
    // 0 or 1.
    return counts.empty() ? -1 : std::stoi(counts.front());
}

TEST(ReportSchema, EveryTextColumnComparesWithoutLetterCase)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    Database db(raw, sqlite3_close);
    ASSERT_EQ(sqlite3_exec(db.get(), corvane::ReportSchemaSql(), nullptr, nullptr, nullptr), SQLITE_OK);

    size_t textColumns = 0;
    // Texts reads the whole list and finalizes its statement before the loop starts, so no select
    // is still open on the schema while the body inserts and deletes.
    for (const std::string& table :
         Texts(db.get(), "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'")) {
        const std::string name = Quoted(table, '"');
        for (const std::string& column :
             Texts(db.get(), "SELECT name FROM pragma_table_info(" + Quoted(table, '\'') + ") WHERE type = 'TEXT'")) {
            SCOPED_TRACE(table + "." + column);
            ++textColumns;
            const std::string quoted = Quoted(column, '"');
            // Only the tested column is given a value, which works as long as the table's other
            // columns may be left out of an insert.
            ASSERT_EQ(sqlite3_exec(db.get(), ("INSERT INTO " + name + " (" + quoted + ") VALUES ('Corp-Ab')").c_str(),
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            // Each letter has its case flipped, so only a comparison that ignores case finds the
            // row; the next check changes the last letter to make sure that different text still
            // differs.
            EXPECT_EQ(Count(db.get(), "SELECT count(*) FROM " + name + " WHERE " + quoted + " = 'cORP-aB'"), 1);
            EXPECT_EQ(Count(db.get(), "SELECT count(*) FROM " + name + " WHERE " + quoted + " = 'Corp-Ac'"), 0);
            // The table is emptied for its next column, whose counts must see one row only.
            ASSERT_EQ(sqlite3_exec(db.get(), ("DELETE FROM " + name).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }
    // Without this, a schema query that found no columns would let the test pass with nothing
    // compared.
    EXPECT_GT(textColumns, 200u) << "the schema's text columns were all looked at";
}

}  // namespace
