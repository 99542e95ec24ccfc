// The event-log report over a large log, as the reporting application runs
// it: a log file in the event-log format with RECORDS records of five
// sources (written record by record, so the file's size costs no memory)
// and the message DLLs of their descriptions and categories are written to
// a temporary folder; a network holding them is installed, the Corvane
// module and the ADO component are registered in a temporary class
// registry, and Corvane.MirelInfo, created by ProgID, is asked late bound
// for GetEventDetails(SRV, "System", db, "") into a fresh report database.
//
// It runs twice in one process, over a tenth of the records and over all
// of them, and prints for each the rows and rows per second, and the peak
// memory of the report alone: the two peaks are about the same and so are
// the two rates (memory does not grow with the records, no step is
// quadratic).  Beside them, raw SQLite inserts of the same rows (prepared,
// one transaction) measured in the same run, and the ratio.
//
//   event-log-bench [RECORDS]      (default 1000000)
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/corvane_object.h"
#include "bench/common/peak_memory.h"
#include "corvane/database/report_schema.h"
#include "platform/ado/testing/ado_testing.h"
#include "platform/com.h"
#include "platform/com/late_call.h"
#include "platform/com/server_modules.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"
#include "platform/sim/network.h"
#include "platform/sim/testing/evt_writer.h"
#include "platform/sim/testing/message_dll_writer.h"
#include "platform/wtext.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Caps the memory taken by the comparison: with 1000000 report rows, each held row is inserted ten
// times.
constexpr int kRawRowsHeld = 100000;  // distinct rows the raw insert cycles through

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
double Megabytes(long kilobytes) { return kilobytes / 1024.0; }

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "event-log-bench: %s\n", what.c_str());
    std::exit(1);
}

std::u16string Number(uint32_t value) { return FromUtf8(std::to_string(value)); }

// Record `i` of the log: five sources in turn, most with descriptions and
// categories in the message DLLs, one without a registered message file.
simtest::EvtRecord MakeRecord(uint32_t i)
{
    static const std::string system = simtest::SidBytes(5, {18});
    static const std::string user = simtest::SidBytes(5, {21, 1001, 2002, 3003, 1105});
    static const std::u16string services[] = {u"Telnet", u"DNS Client", u"Print Spooler", u"Windows Time"};
    simtest::EvtRecord record;
    // Numbers start at 1 while `i` starts at 0, and the time moves on one second per record.
    record.number = i + 1;
    record.generated = 1370246400 + i;
    record.written = record.generated;
    record.computer = u"SRV";
    // Which source a record gets depends on `i` alone, so a log of a given length has the same
    // records each time. For example, i = 7 gives 7 % 5 = 2, a Ledger record with category 1 + 7 %
    // 2 = 2 and the strings "batch 7" and "7%".
    switch (i % 5) {
        case 0:
            record.source = u"Service Control Manager";
            // The full 32-bit value, severity bits included, has to equal a key of the message
            // table in WriteFiles, or no description is found. Its low 16 bits, 0x1B7C, are the
            // event number 7036. The same holds for the Tcpip, Ledger and Disk values below.
            record.eventId = 0x40001B7C;
            record.category = 3;
            record.sid = system;
            // Dividing by 5 first moves the service on by one with each record of this source: i =
            // 15 gives 15 / 5 = 3, "Windows Time", and, being odd, "running".
            record.strings = {services[(i / 5) % 4], i % 2 ? u"running" : u"stopped"};
            break;
        case 1:
            record.source = u"Tcpip";
            record.eventId = 0xC0001068;
            record.type = 1;
            record.strings = {u"10.0.0." + Number(i % 250), u"00-11-22-33-44-" + Number(i % 90 + 10)};
            break;
        case 2:
            record.source = u"Ledger";
            record.eventId = 0x40000064;
            record.category = 1 + i % 2;
            record.sid = user;
            record.strings = {u"batch " + Number(i), Number(i % 1000) + u"%"};
            break;
        case 3:
            record.source = u"Disk";
            record.eventId = 0xC0000A01;
            record.type = 2;
            record.strings = {u"\\Device\\Harddisk" + Number(i % 4)};
            break;
        default:
            record.source = u"Backup Agent";  // no message file: the listed strings
            record.eventId = 0x0000C350;
            record.strings = {u"job " + Number(i), u"done"};
            break;
    }
    return record;
}

// Paths on the real disk, as WriteFiles made them. InstallNetwork ties the names used on the
// simulated computer to these.
struct Files {
    std::string log;
    std::string netevent;
    std::string ledger;
    std::string ledgerCategories;
};

// The log's name carries the record count, so logs of different lengths do not collide. The DLLs
// have fixed names and contents, and each pass simply writes them again.
Files WriteFiles(const fs::path& dir, uint32_t records)
{
    Files files{(dir / ("System-" + std::to_string(records) + ".evt")).string(), (dir / "netevent.dll").string(),
                (dir / "ledgermsg.dll").string(), (dir / "ledgercat.dll").string()};
    simtest::EvtFileWriter writer(files.log);
    for (uint32_t i = 0; i < records; ++i) writer.Add(MakeRecord(i));
    if (!writer.Finish()) Fail("cannot write " + files.log);
    // Messages are filed under language 1033, US English. %1 and %2 take a record's strings in
    // order, and %n breaks the line. Entry 3 is no event text but the category of the Service
    // Control Manager records, which is why InstallNetwork names netevent.dll as that source's
    // category file too.
    simtest::WriteBytes(files.netevent,
                        simtest::MessageDllBytes({{1033,
                                                   {{0x40001B7C, u"The %1 service entered the %2 state.\r\n"},
                                                    {0xC0001068, u"The address %1 is in use by %2.%nCheck it.\r\n"},
                                                    {0xC0000A01, u"The device %1 has a bad block.\r\n"},
                                                    {3, u"Service State\r\n"}}}}));
    simtest::WriteBytes(files.ledger,
                        simtest::MessageDllBytes({{1033, {{0x40000064, u"Ledger posted %1 (%2 of the day).\r\n"}}}}));
    // Keys 1 and 2 are the two values that 1 + i % 2 can take in the Ledger records.
    simtest::WriteBytes(files.ledgerCategories,
                        simtest::MessageDllBytes({{1033, {{1, u"Posting\r\n"}, {2, u"Audit\r\n"}}}}));
    return files;
}

// Lays out the chain a description is found by: a source's key under EventLog\System names its
// DLLs, and MessageFile leads from each DLL name to a file on disk. A source name here must match
// the one in MakeRecord. Backup Agent is given no key on purpose of its case there, a record with
// nothing but its strings.
void InstallNetwork(const Files& files)
{
    const std::string eventLog = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\System\\";
    sim::NetworkBuilder builder;
    builder.Workgroup("WORK").Computer("HERE");
    // The account's 1105 repeats the last part of the user SID in MakeRecord; change the two
    // together.
    builder.Computer("SRV", {.major = 5, .minor = 2}).StandardKeys().LocalAccount("ledger", 1105);
    builder.Key(eventLog + "Service Control Manager")
        .ExpandValue("EventMessageFile", "%SystemRoot%\\System32\\netevent.dll")
        .ExpandValue("CategoryMessageFile", "%SystemRoot%\\System32\\netevent.dll");
    builder.Key(eventLog + "Tcpip").ExpandValue("EventMessageFile", "%SystemRoot%\\System32\\netevent.dll");
    // Two DLLs, parted by a semicolon. No call below maps iologmsg.dll to a file, and the Disk
    // message is in netevent.dll, so the search has to go on to the second name.
    builder.Key(eventLog + "Disk")
        .ExpandValue("EventMessageFile", "%SystemRoot%\\System32\\iologmsg.dll;%SystemRoot%\\System32\\netevent.dll");
    builder.Key(eventLog + "Ledger")
        .ExpandValue("EventMessageFile", "C:\\Ledger\\ledgermsg.dll")
        .ExpandValue("CategoryMessageFile", "C:\\Ledger\\ledgercat.dll");
    builder.MessageFile("%SystemRoot%\\System32\\netevent.dll", files.netevent)
        .MessageFile("C:\\Ledger\\ledgermsg.dll", files.ledger)
        .MessageFile("C:\\Ledger\\ledgercat.dll", files.ledgerCategories);
    builder.EventLog("System").LogFile(files.log);
    try {
        builder.Install();
    } catch (const sim::LoadError& error) {
        Fail(error.what());
    }
}

// Gives -1 unless the open, the prepare and the step all succeed, so a missing table can be told
// from an empty one, which gives 0. The name is put into the SQL text because a placeholder cannot
// stand for a table.
long CountRows(const fs::path& database, const char* table)
{
    sqlite3* db = nullptr;
    long count = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = std::string("select count(*) from \"") + table + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// The figures of one pass, with memory in kilobytes. `rows` and `errors` are -1 when their table
// could not be counted. `database` is kept because the raw inserts later read their rows from that
// file.
struct Run {
    uint32_t records = 0;
    long rows = 0;
    long errors = 0;
    double writeSeconds = 0;
    double loadSeconds = 0;
    double reportSeconds = 0;
    long residentBefore = 0;
    long peak = 0;
    bool peakRestarted = false;
    HRESULT called = E_FAIL;
    fs::path database;
};

// One whole pass: write the log, install the network, run the report, count, clean up. Writing and
// loading are timed apart from the report, so the rows per second cover the GetEventDetails call
// alone.
Run Report(const fs::path& dir, uint32_t records)
{
    Run run;
    run.records = records;
    auto start = Clock::now();
    const Files files = WriteFiles(dir, records);
    run.writeSeconds = Seconds(start);
    start = Clock::now();
    InstallNetwork(files);  // the log file is checked record by record here
    run.loadSeconds = Seconds(start);

    run.database = dir / ("report-" + std::to_string(records) + ".mdb");
    ado_testing::CreateDatabase(run.database.string(), corvane::ReportSchemaSql());
    const fs::path errorLog = dir / "corvane.log";
    {
        std::string failure;
        comrt::ComPtr<IDispatch> info = bench::CreateCorvaneInfo(errorLog, failure);
        if (!info) Fail(failure);
        // The network is loaded and the object created by now, so both belong to the base and not
        // to the report's growth.
        run.residentBefore = bench::ResidentKilobytes();
        run.peakRestarted = bench::RestartPeak();
        start = Clock::now();
        run.called = bench::CallByName(info.Get(), OLESTR("GetEventDetails"), DISPATCH_METHOD,
                                       {comrt::BstrArg("SRV"), comrt::BstrArg("System"),
                                        comrt::BstrArg(run.database.string()), comrt::BstrArg("")});
        run.reportSeconds = Seconds(start);
        // Taken before the object is released and before the counting opens the database, so
        // neither can add to the peak.
        run.peak = bench::PeakResidentKilobytes();
    }
    run.rows = CountRows(run.database, "tblSystem");
    run.errors = CountRows(run.database, "tblError");
    // The network goes first, since it refers to the log file deleted next. The following pass
    // installs its own.
    sim::ResetNetwork();
    fs::remove(files.log);
    return run;
}

// Rows per second of `rows` raw SQLite inserts of the report's own rows
// (the first ones held in memory, cycled), prepared, in one transaction.
double RawInsertRowsPerSecond(const fs::path& report, const fs::path& dir, long rows)
{
    // One list serves both the select and the create table, so the raw table has the same ten
    // columns in the same order. The loops to 10 and the ten placeholders below have to change
    // with it.
    const char* const columns =
        "\"Host Name\", \"Event Date\", \"Event Time\", \"Event ID\", \"Event Type\", "
        "\"Source Name\", \"Computer Name\", \"User Name\", Description, Category";
    std::vector<std::vector<std::string>> held;
    sqlite3* source = nullptr;
    if (sqlite3_open_v2(report.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) Fail("cannot read rows");
    sqlite3_stmt* select = nullptr;
    const std::string query =
        std::string("select ") + columns + " from tblSystem limit " + std::to_string(kRawRowsHeld);
    if (sqlite3_prepare_v2(source, query.c_str(), -1, &select, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(source));
    while (sqlite3_step(select) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < 10; ++c) {
            const auto* text = sqlite3_column_text(select, c);
            // SQLite returns null for a NULL column, which is held as an empty string. The text is
            // copied because SQLite's own buffer lasts only until the next step.
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        held.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    sqlite3_close(source);
    // With nothing held, the remainder in the insert loop would divide by zero. The 0 makes main
    // leave out the comparison.
    if (held.empty()) return 0;

    const fs::path path = dir / "raw.db";
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const std::string create = std::string("create table raw (") + columns + ")";
    sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    const std::string sql = std::string("insert into raw values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
    const auto start = Clock::now();
    // One transaction spans all the inserts. Without it SQLite would commit after every row, and
    // the figure would mostly show the cost of commits.
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    for (long i = 0; i < rows; ++i) {
        // Wraps round when the report has more rows than are held: with 100000 held, i = 250000
        // takes row 50000.
        const std::vector<std::string>& row = held[static_cast<size_t>(i) % held.size()];
        // Parameters count from 1, hence c + 1. SQLITE_STATIC lets SQLite read the text in place
        // without a copy, which requires that `held` stays unchanged while the statement uses it.
        for (int c = 0; c < 10; ++c)
            sqlite3_bind_text(insert, c + 1, row[c].data(), static_cast<int>(row[c].size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    // The commit is timed as well, since the writing to the file is completed there.
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    const double seconds = Seconds(start);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    fs::remove(path);
    return rows / seconds;
}

// Growth is the peak less what was resident before the call. If the peak could not be restarted,
// it may come from an earlier phase, and the line then marks it as a bound.
void Print(const Run& run)
{
    std::printf("  %8u records: log file written %6.2f s, network loaded %6.2f s, report %7.2f s (HRESULT 0x%08X)\n",
                run.records, run.writeSeconds, run.loadSeconds, run.reportSeconds, static_cast<unsigned>(run.called));
    std::printf(
        "            rows %ld (errors %ld)  %8.0f rows/s   peak %.1f MB, %.1f MB over the %.1f MB resident "
        "before%s\n",
        run.rows, run.errors, run.rows / run.reportSeconds, Megabytes(run.peak),
        Megabytes(run.peak - run.residentBefore), Megabytes(run.residentBefore),
        run.peakRestarted ? "" : " (peak not restartable: a bound)");
}

}  // namespace

int main(int argc, char** argv)
{
    const long records = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    // The lower limit leaves the first pass, which takes records / 10, at least one record. Text
    // that is not a number comes out of strtol as 0 and is refused here too.
    if (records < 10 || records > 20000000) Fail("usage: event-log-bench [RECORDS]  (10 to 20000000)");
    ado_testing::TempDirectory dir;
    // Has to stand before the registration, which is meant for this temporary registry, and stays
    // in place until main returns.
    ado_testing::ScopedAdoRegistry registry;
    if (FAILED(comrt::CallServerExport(CORVANE_MODULE, "DllRegisterServer"))) Fail("registering Corvane failed");
    if (FAILED(CoInitialize(nullptr))) Fail("CoInitialize failed");

    std::printf("event-log report (GetEventDetails, System) over a log file with descriptions and categories\n");
    // The smaller pass goes first: memory that a large pass leaves with the allocator would raise
    // the next one's starting size and could hide its growth.
    const Run small = Report(dir.Path(), static_cast<uint32_t>(records / 10));
    Print(small);
    const Run large = Report(dir.Path(), static_cast<uint32_t>(records));
    Print(large);
    const double raw = RawInsertRowsPerSecond(large.database, dir.Path(), large.rows);
    CoUninitialize();

    const double rate = large.rows / large.reportSeconds;
    std::printf("  raw SQLite inserts of the same rows (prepared, one transaction)  %10.0f rows/s\n", raw);
    if (raw > 0)
        std::printf("  report rows/s against raw inserts                                 %9.2f%%\n", 100 * rate / raw);
    // For example, 1000000 rows in 50 s against 100000 in 5 s are both 20000 rows/s, a ratio of
    // 1.00. Were the time to grow with the square of the records, the ratio would be near 0.10.
    std::printf("  rows/s, all records against a tenth                               %9.2f  (1.00: linear)\n",
                rate / (small.rows / small.reportSeconds));
    // Compares growth, not peaks, so a different starting size does not count: 12 MB against 11 MB
    // prints +1.0. The sign is printed because the larger pass may also grow less.
    std::printf("  memory the report took, all records against a tenth               %+8.1f MB\n",
                Megabytes((large.peak - large.residentBefore) - (small.peak - small.residentBefore)));
    // Uses the same whole-number division that sized the first pass, so rounding is not taken for
    // a loss: 1005 records expect 100 rows there.
    if (large.rows != records || small.rows != records / 10)
        std::printf("  ROWS MISSING: %ld of %ld and %ld of %ld stored\n", large.rows, records, small.rows,
                    records / 10);
    return 0;
}
