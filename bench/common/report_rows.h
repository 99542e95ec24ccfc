// The rows the report-database benchmark writes, and its open-once
// measurement: MyDatabase on a table of five text columns, per row AddNew,
// five Sets by name and Update.  The domain summary benchmark prints the
// same figure beside its own, from this one piece of code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/wtext.h"

namespace bench {

// The benchmark table's name and columns.
extern const char* const kBenchTable;
extern const WCHAR* const kBenchColumns[5];

// A new database file `dir`/`name` with every report table and the
// benchmark table; exits the program when it cannot be made.
std::filesystem::path MakeBenchDatabase(const std::filesystem::path& dir, const std::string& name);

// The texts of the rows, made before any timing starts, so only the way to
// the database is measured: narrow for SQLite, wide for the ADO paths.
struct RowTexts {
    static constexpr int kDistinct = 1000;
    std::vector<std::string> narrow;
    std::vector<WString> wide;
    const std::string& Narrow(int row, int column) const { return narrow[(row % kDistinct) * 5 + column]; }
    const WString& Wide(int row, int column) const { return wide[(row % kDistinct) * 5 + column]; }
};
RowTexts MakeRowTexts();

// Rows per second of `rows` rows written through MyDatabase with the table
// open once, into the benchmark table of `database`.
double OpenOnceRowsPerSecond(const std::filesystem::path& database, int rows, const RowTexts& texts);

// The best of `runs` open-once runs, each on a fresh file in `dir`: a busy
// moment of the machine should not decide the figure.
double BestOpenOnceRowsPerSecond(const std::filesystem::path& dir, int rows, int runs, const RowTexts& texts);

// The rows of `table` in the database file (-1 when it cannot be counted).
long CountRows(const std::filesystem::path& database, const std::string& table);

}  // namespace bench
