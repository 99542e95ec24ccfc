// Prints, in one run, how fast report rows reach a report database:
//   raw        a SQLite prepared insert of five texts per row, one transaction;
//   open once  MyDatabase on the table, per row AddNew, five text Sets, Update;
//   per row    Open, AddNew, four text Sets, Update, Close for every row, as
//              the status and error rows are written;
// and the two ratios to raw, against the goals (40% and 5%).
//
//   report-database-bench [ROWS]      (default 100000; per row uses ROWS / 10)
// Each figure is the best of three runs.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/database/report_schema.h"
#include "platform/ado/testing/ado_testing.h"
#include "platform/wtext.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const char* const kBenchTable =
    R"(CREATE TABLE "tblBench" ("Src" TEXT, "Host Name" TEXT, "Item" TEXT, "Value" TEXT, "Note" TEXT) STRICT)";
const WCHAR* const kColumns[] = {u"Src", u"Host Name", u"Item", u"Value", u"Note"};

fs::path MakeDatabase(const fs::path& dir, const char* name)
{
    fs::path path = dir / name;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, corvane::ReportSchemaSql(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kBenchTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot make %s: %s\n", path.c_str(), sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_close(db);
    return path;
}

// The texts of the rows, made before any timing starts, so only the way to
// the database is measured: narrow for SQLite, wide for the ADO paths.
struct Values {
    std::vector<std::string> narrow;
    std::vector<WString> wide;
    const std::string& Narrow(int row, int column) const { return narrow[(row % kDistinct) * 5 + column]; }
    const WString& Wide(int row, int column) const { return wide[(row % kDistinct) * 5 + column]; }
    static constexpr int kDistinct = 1000;
};

Values MakeValues()
{
    Values values;
    for (int row = 0; row < Values::kDistinct; ++row)
        for (int column = 0; column < 5; ++column) {
            values.narrow.push_back("value " + std::to_string(row) + "/" + std::to_string(column) +
                                    " of a typical report column");
            values.wide.push_back(FromUtf8(values.narrow.back()));
        }
    return values;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double Raw(const fs::path& path, int rows, const Values& values)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* insert = nullptr;
    auto start = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, R"(INSERT INTO "tblBench" VALUES (?, ?, ?, ?, ?))", -1, &insert, nullptr);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 5; ++column) {
            const std::string& text = values.Narrow(row, column);
            sqlite3_bind_text(insert, column + 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    double seconds = Seconds(start);
    sqlite3_close(db);
    return rows / seconds;
}

double OpenOnce(const fs::path& path, int rows, const Values& values)
{
    auto start = Clock::now();
    corvane::MyDatabase database;
    database.Open(FromUtf8(path.string()), u"Select * from tblBench where 1=2", FALSE);
    if (!database.IsOpen()) {
        std::fprintf(stderr, "MyDatabase did not open %s\n", path.c_str());
        std::exit(1);
    }
    for (int row = 0; row < rows; ++row) {
        database.AddNew();
        for (int column = 0; column < 5; ++column) {
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_BSTR;
            const WString& text = values.Wide(row, column);
            value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            database.Set(kColumns[column], value);
        }
        database.Update();
    }
    database.Close();
    return rows / Seconds(start);
}

double PerRow(const fs::path& path, int rows, const Values& values)
{
    const WString dbName = FromUtf8(path.string());
    auto start = Clock::now();
    for (int row = 0; row < rows; ++row) {
        corvane::ReportRow row4;
        for (int column = 0; column < 4; ++column) row4.Text(kColumns[column], values.Wide(row, column));
        corvane::WriteDatabaseRow(dbName, u"Select * from tblBench where 1=2", row4);
    }
    return rows / Seconds(start);
}

long CountRows(const fs::path& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM tblBench", -1, &count, nullptr);
    long rows = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
    sqlite3_finalize(count);
    sqlite3_close(db);
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int perRowRows = rows / 10 > 0 ? rows / 10 : 1;
    fs::path dir = fs::temp_directory_path() / ("report-database-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ado_testing::ScopedAdoRegistry registry;
    CoInitialize(nullptr);

    // Each figure is the best of three runs on fresh files, so that a busy
    // moment of the machine does not decide the ratios.
    const Values values = MakeValues();
    double raw = 0, once = 0, perRow = 0;
    fs::path onceFile, perRowFile;
    for (int run = 0; run < 3; ++run) {
        const std::string suffix = std::to_string(run) + ".db";
        raw = std::max(raw, Raw(MakeDatabase(dir, ("raw-" + suffix).c_str()), rows, values));
        onceFile = MakeDatabase(dir, ("open-once-" + suffix).c_str());
        once = std::max(once, OpenOnce(onceFile, rows, values));
        perRowFile = MakeDatabase(dir, ("per-row-" + suffix).c_str());
        perRow = std::max(perRow, PerRow(perRowFile, perRowRows, values));
    }

    std::printf("report database, %d rows (%d for the per-row pattern), SQLite %s\n", rows, perRowRows,
                sqlite3_libversion());
    std::printf("  raw SQLite prepared insert, one transaction  %10.0f rows/s\n", raw);
    std::printf("  MyDatabase, table open once                  %10.0f rows/s  %5.1f%% of raw (goal 40%%)%s\n", once,
                100 * once / raw, once / raw >= 0.40 ? "" : "  BELOW GOAL");
    std::printf("  open, add, close per row                     %10.0f rows/s  %5.2f%% of raw (goal 5%%)%s\n", perRow,
                100 * perRow / raw, perRow / raw >= 0.05 ? "" : "  BELOW GOAL");
    std::printf("  rows stored: open once %ld of %d, per row %ld of %d\n", CountRows(onceFile), rows,
                CountRows(perRowFile), perRowRows);

    CoUninitialize();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
