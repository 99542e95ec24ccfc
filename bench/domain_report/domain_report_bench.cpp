/*
 * Runs one domain-wide report within this process and prints its figures. The order matters: the
 * network is installed before the report reads it, the module is registered before the object is
 * created, and the object is released before the tables are counted. Memory is read between the
 * phases, so the report's growth can be told from the network's. The open-once rate is measured
 * last, and the report's rate is set against it.
 */
#include "bench/domain_report/domain_report_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/common/corvane_object.h"
#include "bench/common/peak_memory.h"
#include "bench/common/report_rows.h"
#include "corvane/database/report_schema.h"
#include "platform/ado/testing/ado_testing.h"
#include "platform/com.h"
#include "platform/com/late_call.h"
#include "platform/com/server_modules.h"
#include "platform/com_ptr.h"
#include "platform/handles.h"
#include "platform/netapi.h"
#include "platform/oleauto.h"
#include "platform/sim/network.h"
#include "platform/wtext.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const char* const kDomain = "DOMAIN01";  // the generator's first domain
constexpr int kOpenOnceRows = 20000;
constexpr int kOpenOnceRuns = 3;
constexpr LONG kAllServers = 0;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
double Megabytes(long kilobytes) { return kilobytes / 1024.0; }

// Set at the start of RunDomainReportBench, so that Fail can name the program.
const char* g_program = "bench";

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", g_program, what.c_str());
    std::exit(1);
}

// The computers the domain's browser lists: the summary's host list.
DWORD ListedComputers()
{
    platform::NetBuffer<SERVER_INFO_101> servers;
    DWORD read = 0, total = 0;
    const WString domain = FromUtf8(kDomain);
    // MAX_PREFERRED_LENGTH asks for all entries in one call, so no resume handle is passed.
    // `servers` holds the buffer the call allocates, though only the count is used.
    NetServerEnum(nullptr, 101, servers.put(), MAX_PREFERRED_LENGTH, &read, &total, SV_TYPE_ALL, domain.c_str(),
                  nullptr);
    return read;
}

}  // namespace

namespace bench {

int RunDomainReportBench(const DomainReportBench& setup)
{
    g_program = setup.program;
    const long computers = setup.network.computers;
    ado_testing::TempDirectory dir;
    ado_testing::ScopedAdoRegistry registry;  // COMRT_CLASS_REGISTRY: a temporary class registry
    const long peakAtStart = bench::PeakResidentKilobytes();

    // The network is generated in memory and parsed as a file would be.
    auto start = Clock::now();
    {
        // The stream lives in this block alone, so its text is no longer held while the report
        // runs. The peak read after loading still includes it, because a peak does not fall by
        // itself.
        std::ostringstream description;
        simnet::WriteNetwork(description, setup.network);
        try {
            sim::InstallNetwork(sim::ParseNetwork(description.view(), "generated network"));
        } catch (const sim::LoadError& error) {
            Fail(error.what());
        }
    }
    const double loadSeconds = Seconds(start);
    const DWORD listed = ListedComputers();
    const long peakAfterLoad = bench::PeakResidentKilobytes();

    if (HRESULT hr = comrt::CallServerExport(CORVANE_MODULE, "DllRegisterServer"); FAILED(hr))
        Fail("registering " + std::string(CORVANE_MODULE) + " failed");
    const fs::path database = fs::path(dir.Path()) / "report.mdb";
    const fs::path errorLog = fs::path(dir.Path()) / "corvane.log";
    ado_testing::CreateDatabase(database.string(), corvane::ReportSchemaSql());
    if (FAILED(CoInitialize(nullptr))) Fail("CoInitialize failed");

    HRESULT called = E_FAIL;
    double reportSeconds = 0;
    long residentBeforeReport = 0, peakOfReport = 0;
    bool peakRestarted = false;
    {
        std::string failure;
        comrt::ComPtr<IDispatch> info = bench::CreateCorvaneInfo(errorLog, failure);
        if (!info) Fail(failure);

        // The peak of the report alone, not of the network's loading before it.
        residentBeforeReport = bench::ResidentKilobytes();
        peakRestarted = bench::RestartPeak();
        start = Clock::now();
        called = bench::CallByName(
            info.Get(), OLESTR("GetDomainDetails"), DISPATCH_METHOD,
            {comrt::BstrArg(kDomain), comrt::BstrArg(""), comrt::BstrArg(""), comrt::BstrArg(setup.reportType),
             comrt::BstrArg(database.string()), comrt::I4Arg(kAllServers), comrt::BstrArg("")});
        reportSeconds = Seconds(start);
        // Read at once, before the counting and the open-once runs below can raise the peak.
        peakOfReport = bench::PeakResidentKilobytes();
    }
    long rows = bench::CountRows(database, setup.table);
    std::string counted = setup.table;
    for (const std::string& more : setup.moreTables) {
        const long moreRows = bench::CountRows(database, more.c_str());
        // One table that cannot be counted makes the whole total -1, and it stays so: 500 rows,
        // then -1, then 20 gives -1, not a partial sum.
        rows = rows < 0 || moreRows < 0 ? -1 : rows + moreRows;
        counted += " + " + more;
    }
    const long errorRows = bench::CountRows(database, "tblError");
    const long statusRows = bench::CountRows(database, "tblStatus");

    // The open-once rate of the report database, on this machine, now.
    const double openOnce =
        bench::BestOpenOnceRowsPerSecond(dir.Path(), kOpenOnceRows, kOpenOnceRuns, bench::MakeRowTexts());
    // COM is closed only after the open-once runs, whose rows take the ADO path.
    CoUninitialize();

    // An empty or uncountable table gives a rate of 0, and the comparison with the open-once rate
    // is then left out.
    const double rate = rows > 0 ? rows / reportSeconds : 0;
    std::printf("%s, %ld computers in one domain (%u listed by the browser), seed %llu\n", setup.title, computers,
                static_cast<unsigned>(listed), static_cast<unsigned long long>(setup.network.seed));
    std::printf("  network generated and installed     %8.3f s\n", loadSeconds);
    // The quoted report name is padded to 19 places, which puts the seconds under those of the
    // line above.
    std::printf("  GetDomainDetails %-19s%8.3f s  (HRESULT 0x%08X)\n",
                ("\"" + std::string(setup.reportType) + "\"").c_str(), reportSeconds, static_cast<unsigned>(called));
    std::printf("  rows in %-28s%8ld    %10.0f rows/s  %.1f per computer\n", counted.c_str(), rows, rate,
                static_cast<double>(rows) / computers);
    std::printf("  rows in tblError / tblStatus        %8ld / %ld\n", errorRows, statusRows);
    std::printf("  MyDatabase, table open once                    %10.0f rows/s  (%d rows, best of %d)\n", openOnce,
                kOpenOnceRows, kOpenOnceRuns);
    if (rows > 0) std::printf("  report rows/s against open once                %9.1f%%\n", 100 * rate / openOnce);
    // After a restart the report's peak no longer covers the loading, so the larger of the two
    // readings stands for the run.
    std::printf(
        "  peak memory (VmHWM)                 %8.1f MB  (%.1f MB at start, %.1f MB after loading the network)\n",
        Megabytes(std::max(peakOfReport, peakAfterLoad)), Megabytes(peakAtStart), Megabytes(peakAfterLoad));
    // With a restarted peak, growth is counted from the resident size: a peak of 180 MB over 150
    // MB resident gives 30 MB. Without the restart only what rises above the loading peak can
    // show, so a report that stays below it adds nothing.
    if (peakRestarted)
        std::printf(
            "  growth during the report            %8.1f MB  (its peak %.1f MB over %.1f MB resident before it)\n",
            Megabytes(peakOfReport - residentBeforeReport), Megabytes(peakOfReport), Megabytes(residentBeforeReport));
    else
        std::printf(
            "  growth during the report            %8.1f MB  (the peak could not be restarted: a lower bound)\n",
            Megabytes(peakOfReport - peakAfterLoad));
    // Both 0 and -1 land here; the words in brackets tell an empty table from one that could not
    // be counted.
    if (rows <= 0)
        std::printf("  NO ROWS: the report wrote nothing to %s (%s)\n", setup.table,
                    rows < 0 ? "the table cannot be counted" : setup.missingHint);
    return 0;
}

}  // namespace bench
