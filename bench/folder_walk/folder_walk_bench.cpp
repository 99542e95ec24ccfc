// The file report over a generated share, as the reporting application runs
// it: a network whose file server FILESRV shares "Data", a generated tree of
// OBJECTS folders and files with three access entries each (a tenth of them
// their own, the rest inherited), is installed; Corvane.MirelInfo, created
// by ProgID, is asked late bound for GetFileDetails over that share into a
// fresh report database.  Beside the report's time, rows per second and
// peak memory it measures, in the same run, what it cannot do with less:
// enumerating the same tree through the platform calls and inserting the
// same rows with raw SQLite; and it runs a tree a tenth of the size first,
// so the two peaks show whether memory follows the tree's size.  Each size
// runs in a process of its own (the benchmark starts itself again with
// --single), so one run's memory cannot hide in the other's; each time is
// the best of two, so a busy moment of the machine does not decide the
// ratio.
//
//   folder-walk-bench [OBJECTS] [--breadth B] [--depth D]   (default 1000000, 10, 4)
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/corvane_object.h"
#include "bench/common/peak_memory.h"
#include "bench/common/report_rows.h"
#include "corvane/database/report_schema.h"
#include "network_generator.h"
#include "platform/ado/testing/ado_testing.h"
#include "platform/com.h"
#include "platform/com/late_call.h"
#include "platform/com/server_modules.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"
#include "platform/sim/network.h"
#include "platform/wtext.h"
#include "tree_baseline.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr uint64_t kSeed = 11;
constexpr double kGoalRatio = 2.0;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
double Megabytes(long kilobytes) { return kilobytes / 1024.0; }

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "folder-walk-bench: %s\n", what.c_str());
    std::exit(1);
}

struct Run {
    uint64_t objects = 0;
    double reportSeconds = 0;
    HRESULT called = E_FAIL;
    long rows = 0, errorRows = 0;
    long residentBefore = 0, peak = 0;
    bool peakRestarted = false;
    bench::Enumeration enumeration;
    double insertSeconds = 0;
    uint64_t insertedRows = 0;

    double Baseline() const { return enumeration.seconds + insertSeconds; }
    double Ratio() const { return reportSeconds / Baseline(); }
};

constexpr int kTries = 2;

Run Measure(uint64_t objects, uint32_t breadth, uint32_t depth, const fs::path& dir, IDispatch* info)
{
    Run run;
    run.objects = objects;
    {
        simnet::GeneratorOptions options;
        options.computers = 2;
        options.domains = 1;
        options.seed = kSeed;
        options.files = objects;
        options.breadth = breadth;
        options.depth = depth;
        std::ostringstream description;
        simnet::WriteNetwork(description, options);
        try {
            sim::InstallNetwork(sim::ParseNetwork(description.view(), "generated network"));
        } catch (const sim::LoadError& error) {
            Fail(error.what());
        }
    }
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const fs::path database = dir / ("report-" + std::to_string(objects) + ".mdb");
        ado_testing::CreateDatabase(database.string(), corvane::ReportSchemaSql());

        const long residentBefore = bench::ResidentKilobytes();
        run.peakRestarted = bench::RestartPeak();
        auto start = Clock::now();
        run.called = bench::CallByName(
            info, OLESTR("GetFileDetails"), DISPATCH_METHOD,
            {comrt::BstrArg("FILESRV"), comrt::BstrArg("Files"), comrt::BstrArg("Data|\\\\FILESRV\\Data"),
             comrt::I4Arg(1), comrt::I4Arg(0), comrt::I4Arg(0), comrt::BstrArg(database.string())});
        const double seconds = Seconds(start);
        if (attempt == 0 || seconds < run.reportSeconds) run.reportSeconds = seconds;
        // The first attempt's peak: later ones start over memory the
        // baseline measurements left to the process.
        if (attempt == 0) {
            run.peak = bench::PeakResidentKilobytes();
            run.residentBefore = residentBefore;
        }
        run.rows = bench::CountRows(database, "tblFiles") + bench::CountRows(database, "tblFileSecurity");
        run.errorRows = bench::CountRows(database, "tblError");

        const bench::Enumeration enumeration = bench::EnumerateTree(OLESTR("\\\\FILESRV\\Data"), OLESTR("\\\\FILESRV"));
        if (attempt == 0 || enumeration.seconds < run.enumeration.seconds) run.enumeration = enumeration;
        const fs::path copy = dir / ("raw-" + std::to_string(objects) + ".db");
        ado_testing::CreateDatabase(copy.string(), corvane::ReportSchemaSql());
        const double inserts = bench::InsertSameRows(database, copy, run.insertedRows);
        if (attempt == 0 || inserts < run.insertSeconds) run.insertSeconds = inserts;
        fs::remove(database);
        fs::remove(copy);
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::remove(database.string() + suffix);
            fs::remove(copy.string() + suffix);
        }
    }
    return run;
}

void Print(const Run& run)
{
    std::printf("  %9llu objects: report %7.2f s (HRESULT 0x%08X), %8ld rows, %9.0f rows/s, %8.0f objects/s\n",
                static_cast<unsigned long long>(run.objects), run.reportSeconds, static_cast<unsigned>(run.called),
                run.rows, run.rows / run.reportSeconds, run.objects / run.reportSeconds);
    std::printf("  %9s          enumeration %6.2f s (%llu objects, %llu entries), raw inserts %5.2f s (%llu rows)\n",
                "", run.enumeration.seconds, static_cast<unsigned long long>(run.enumeration.objects),
                static_cast<unsigned long long>(run.enumeration.entries), run.insertSeconds,
                static_cast<unsigned long long>(run.insertedRows));
    std::printf("  %9s          ratio report / (enumeration + raw inserts) %5.2f (goal <= %.1f)%s\n", "", run.Ratio(),
                kGoalRatio, run.Ratio() <= kGoalRatio ? "" : "  ABOVE GOAL");
    std::printf("  %9s          peak memory %7.1f MB (%.1f MB resident before the report)%s\n", "", Megabytes(run.peak),
                Megabytes(run.residentBefore),
                run.peakRestarted ? "" : " (the peak could not be restarted: since start)");
    if (run.errorRows) std::printf("  %9s          %ld ERROR ROWS\n", "", run.errorRows);
}

// One size in this process: the measured figures on one line for the parent.
int RunSingle(uint64_t objects, uint32_t breadth, uint32_t depth)
{
    ado_testing::TempDirectory dir;
    ado_testing::ScopedAdoRegistry registry;
    if (FAILED(comrt::CallServerExport(CORVANE_MODULE, "DllRegisterServer")))
        Fail("registering " + std::string(CORVANE_MODULE) + " failed");
    if (FAILED(CoInitialize(nullptr))) Fail("CoInitialize failed");
    Run run;
    {
        std::string failure;
        comrt::ComPtr<IDispatch> info = bench::CreateCorvaneInfo(fs::path(dir.Path()) / "corvane.log", failure);
        if (!info) Fail(failure);
        run = Measure(objects, breadth, depth, dir.Path(), info.Get());
    }
    CoUninitialize();
    std::printf("RESULT %" PRIu64 " %.6f %u %ld %ld %ld %ld %d %.6f %" PRIu64 " %" PRIu64 " %.6f %" PRIu64 "\n",
                run.objects, run.reportSeconds, static_cast<unsigned>(run.called), run.rows, run.errorRows,
                run.residentBefore, run.peak, run.peakRestarted ? 1 : 0, run.enumeration.seconds,
                run.enumeration.objects, run.enumeration.entries, run.insertSeconds, run.insertedRows);
    return 0;
}

// Starts this program again for one size and reads its figures back.
Run RunChild(const char* program, uint64_t objects, uint32_t breadth, uint32_t depth)
{
    const std::string command = std::string("'") + program + "' --single " + std::to_string(objects) + " --breadth " +
                                std::to_string(breadth) + " --depth " + std::to_string(depth);
    FILE* child = popen(command.c_str(), "r");
    if (!child) Fail("cannot start " + command);
    Run run;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, child)) {
        unsigned called = 0;
        int restarted = 0;
        if (std::sscanf(line, "RESULT %" SCNu64 " %lf %u %ld %ld %ld %ld %d %lf %" SCNu64 " %" SCNu64 " %lf %" SCNu64,
                        &run.objects, &run.reportSeconds, &called, &run.rows, &run.errorRows, &run.residentBefore,
                        &run.peak, &restarted, &run.enumeration.seconds, &run.enumeration.objects,
                        &run.enumeration.entries, &run.insertSeconds, &run.insertedRows) == 13) {
            run.called = static_cast<HRESULT>(called);
            run.peakRestarted = restarted != 0;
            found = true;
        } else {
            std::fputs(line, stderr);
        }
    }
    if (pclose(child) != 0 || !found) Fail("the run of " + std::to_string(objects) + " objects failed");
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    uint64_t objects = 1000000;
    uint32_t breadth = 10, depth = 4;
    bool single = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--breadth" && i + 1 < argc)
            breadth = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--depth" && i + 1 < argc)
            depth = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--single")
            single = true;
        else
            objects = std::strtoull(arg.c_str(), nullptr, 10);
    }
    if (objects < 100 || objects > 1000000000 || breadth < 1 || depth < 1)
        Fail("usage: folder-walk-bench [OBJECTS] [--breadth B] [--depth D]  (OBJECTS 1000 to 1000000000)");
    if (single) return RunSingle(objects, breadth, depth);

    std::vector<Run> runs;
    for (uint64_t size : {objects / 10, objects}) runs.push_back(RunChild(argv[0], size, breadth, depth));
    std::printf("file report (GetFileDetails) over a generated share, breadth %u, depth %u, 3 entries per object\n",
                breadth, depth);
    for (const Run& run : runs) Print(run);
    const double growth = Megabytes(runs[1].peak - runs[0].peak);
    std::printf("  peak memory of the larger tree against the smaller: %+.1f MB for %" PRIu64 " times the objects%s\n",
                growth, runs[1].objects / runs[0].objects, growth <= 4.0 ? "" : "  NOT FLAT");
    return 0;
}
