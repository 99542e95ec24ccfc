/*
 * Makes SQLite files holding the report schema and a five-column text table, fills that table
 * through MyDatabase against the clock, and counts rows. The texts are passed in ready-made, so
 * building them stays outside the timing. BestOpenOnceRowsPerSecond gives each run its own file
 * and keeps the highest rate.
 */
#include "report_rows.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "corvane/database/my_database.h"
#include "corvane/database/report_schema.h"

namespace bench {

namespace fs = std::filesystem;

const char* const kBenchTable = "tblBench";
const WCHAR* const kBenchColumns[5] = {u"Src", u"Host Name", u"Item", u"Value", u"Note"};

namespace {

const char* const kCreateBenchTable =
    R"(CREATE TABLE "tblBench" ("Src" TEXT, "Host Name" TEXT, "Item" TEXT, "Value" TEXT, "Note" TEXT) STRICT)";

}  // namespace

fs::path MakeBenchDatabase(const fs::path& dir, const std::string& name)
{
    fs::path path = dir / name;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, corvane::ReportSchemaSql(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kCreateBenchTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot make %s: %s\n", path.c_str(), sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_close(db);
    return path;
}

RowTexts MakeRowTexts()
{
    RowTexts texts;
    // Five texts per row, appended row by row, so row r and column c land at index r * 5 + c, as
    // Narrow and Wide expect: row 1002, column 3 wraps to row 2 and reads index 13.
    for (int row = 0; row < RowTexts::kDistinct; ++row)
        for (int column = 0; column < 5; ++column) {
            texts.narrow.push_back("value " + std::to_string(row) + "/" + std::to_string(column) +
                                   " of a typical report column");
            texts.wide.push_back(FromUtf8(texts.narrow.back()));
        }
    return texts;
}

double OpenOnceRowsPerSecond(const fs::path& database, int rows, const RowTexts& texts)
{
    const auto start = std::chrono::steady_clock::now();
    corvane::MyDatabase table;
    // The condition 1=2 matches no row, so the table opens for adding without bringing back
    // existing ones.
    table.Open(FromUtf8(database.string()), u"Select * from tblBench where 1=2", FALSE);
    if (!table.IsOpen()) {
        std::fprintf(stderr, "MyDatabase did not open %s\n", database.c_str());
        std::exit(1);
    }
    for (int row = 0; row < rows; ++row) {
        table.AddNew();
        for (int column = 0; column < 5; ++column) {
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_BSTR;
            const WString& text = texts.Wide(row, column);
            value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            table.Set(kBenchColumns[column], value);
        }
        table.Update();
    }
    // Close lies inside the timed span, so work put off until then counts too.
    table.Close();
    return rows / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BestOpenOnceRowsPerSecond(const fs::path& dir, int rows, int runs, const RowTexts& texts)
{
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        // The run number keeps the files apart; CREATE TABLE would fail on a file that already has
        // the table.
        fs::path file = MakeBenchDatabase(dir, "open-once-best-" + std::to_string(run) + ".db");
        best = std::max(best, OpenOnceRowsPerSecond(file, rows, texts));
    }
    return best;
}

long CountRows(const fs::path& database, const std::string& table)
{
    sqlite3* db = nullptr;
    long rows = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* count = nullptr;
        const std::string sql = "SELECT count(*) FROM \"" + table + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr) == SQLITE_OK && sqlite3_step(count) == SQLITE_ROW)
            rows = static_cast<long>(sqlite3_column_int64(count, 0));
        sqlite3_finalize(count);
    }
    // SQLite can hand back a handle even when the open fails, so the close stands outside the
    // check; closing null does nothing.
    sqlite3_close(db);
    return rows;
}

}  // namespace bench
