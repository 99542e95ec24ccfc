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

#include "bench/common/report_rows.h"
#include "corvane/database/report_row.h"
#include "platform/ado/testing/ado_testing.h"
#include "platform/wtext.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using bench::RowTexts;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double Raw(const fs::path& path, int rows, const RowTexts& values)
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

double PerRow(const fs::path& path, int rows, const RowTexts& values)
{
    const WString dbName = FromUtf8(path.string());
    auto start = Clock::now();
    for (int row = 0; row < rows; ++row) {
        corvane::ReportRow row4;
        for (int column = 0; column < 4; ++column) row4.Text(bench::kBenchColumns[column], values.Wide(row, column));
        corvane::WriteDatabaseRow(dbName, u"Select * from tblBench where 1=2", row4);
    }
    return rows / Seconds(start);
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
    const RowTexts values = bench::MakeRowTexts();
    double raw = 0, once = 0, perRow = 0;
    fs::path onceFile, perRowFile;
    for (int run = 0; run < 3; ++run) {
        const std::string suffix = std::to_string(run) + ".db";
        raw = std::max(raw, Raw(bench::MakeBenchDatabase(dir, "raw-" + suffix), rows, values));
        onceFile = bench::MakeBenchDatabase(dir, "open-once-" + suffix);
        once = std::max(once, bench::OpenOnceRowsPerSecond(onceFile, rows, values));
        perRowFile = bench::MakeBenchDatabase(dir, "per-row-" + suffix);
        perRow = std::max(perRow, PerRow(perRowFile, perRowRows, values));
    }

    std::printf("report database, %d rows (%d for the per-row pattern), SQLite %s\n", rows, perRowRows,
                sqlite3_libversion());
    std::printf("  raw SQLite prepared insert, one transaction  %10.0f rows/s\n", raw);
    std::printf("  MyDatabase, table open once                  %10.0f rows/s  %5.1f%% of raw (goal 40%%)%s\n", once,
                100 * once / raw, once / raw >= 0.40 ? "" : "  BELOW GOAL");
    std::printf("  open, add, close per row                     %10.0f rows/s  %5.2f%% of raw (goal 5%%)%s\n", perRow,
                100 * perRow / raw, perRow / raw >= 0.05 ? "" : "  BELOW GOAL");
    std::printf("  rows stored: open once %ld of %d, per row %ld of %d\n",
                bench::CountRows(onceFile, bench::kBenchTable), rows, bench::CountRows(perRowFile, bench::kBenchTable),
                perRowRows);

    CoUninitialize();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
