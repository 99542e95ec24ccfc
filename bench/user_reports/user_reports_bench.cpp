// The user reports over a large domain, as the reporting application runs
// them: a generated single-domain network whose controller answers for
// USERS user accounts and GROUPS groups is installed, and Corvane.MirelInfo,
// created by ProgID, is asked late bound for GetUserDetails(controller,
// "General" | "Groups", db, domain) into a fresh report database.  Both run
// first over a tenth of the accounts, then over all of them: rows per
// second that stay the same at ten times the size show that no step grows
// faster than its rows.  Printed beside them: the peak memory each report
// added and the report database's open-once rate measured in the same run.
//
//   user-reports-bench [USERS [GROUPS]]      (default 100000 5000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench/common/corvane_session.h"
#include "bench/common/peak_memory.h"
#include "bench/common/report_rows.h"
#include "network_generator.h"
#include "platform/ado/testing/ado_testing.h"
#include "platform/com/late_call.h"
#include "platform/sim/network.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const char* const kProgram = "user-reports-bench";
constexpr uint64_t kSeed = 7;
constexpr uint32_t kComputers = 8;
const char* const kDomain = "DOMAIN01";
const char* const kController = "DC000001";  // the generator's first computer
constexpr int kOpenOnceRows = 20000;
constexpr int kOpenOnceRuns = 3;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
double Megabytes(long kilobytes) { return kilobytes / 1024.0; }

struct Run {
    const char* report;
    double seconds = 0;
    long rows = 0;
    long errors = 0;
    long growthKilobytes = 0;
    HRESULT called = E_FAIL;
    double Rate() const { return rows > 0 && seconds > 0 ? rows / seconds : 0; }
};

struct Size {
    uint32_t users;
    uint32_t groups;
    double loadSeconds = 0;
    Run general{"General"};
    Run groupsReport{"Groups"};
};

void RunReport(bench::CorvaneSession& session, Run& run, const char* tables[], size_t tableCount)
{
    const long before = bench::ResidentKilobytes();
    const bool restarted = bench::RestartPeak();
    const long errorsBefore = bench::CountRows(session.Database(), "tblError");
    const auto start = Clock::now();
    run.called = session.Call(OLESTR("GetUserDetails"), {comrt::BstrArg(kController), comrt::BstrArg(run.report),
                                                         comrt::BstrArg(session.Database().string()),
                                                         comrt::BstrArg(kDomain)});
    run.seconds = Seconds(start);
    run.growthKilobytes = restarted ? bench::PeakResidentKilobytes() - before : -1;
    for (size_t i = 0; i < tableCount; ++i) run.rows += std::max(0L, bench::CountRows(session.Database(), tables[i]));
    run.errors = bench::CountRows(session.Database(), "tblError") - errorsBefore;
}

void Measure(Size& size, const fs::path& dir)
{
    const auto start = Clock::now();
    {
        std::ostringstream description;
        simnet::GeneratorOptions options{kComputers, 1, kSeed};
        options.users = size.users;
        options.groups = size.groups;
        simnet::WriteNetwork(description, options);
        try {
            sim::InstallNetwork(sim::ParseNetwork(description.view(), "generated network"));
        } catch (const sim::LoadError& error) {
            bench::Fail(kProgram, error.what());
        }
    }
    size.loadSeconds = Seconds(start);
    fs::create_directories(dir);
    bench::CorvaneSession session(CORVANE_MODULE, dir, kProgram);
    const char* general[] = {"tblUserMain"};
    const char* groups[] = {"tblUsers", "tblAllGroups", "tblGroups"};
    RunReport(session, size.general, general, 1);
    RunReport(session, size.groupsReport, groups, 3);
}

void Print(const Size& size, double openOnce)
{
    std::printf("%u users and %u groups at %s (network generated and installed in %.2f s)\n", size.users,
                size.groups, kController, size.loadSeconds);
    for (const Run* run : {&size.general, &size.groupsReport}) {
        std::printf("  %-8s %8ld rows in %7.2f s  %9.0f rows/s  %5.1f%% of open once  %ld error rows  "
                    "peak +%.1f MB  (HRESULT 0x%08X)\n",
                    run->report, run->rows, run->seconds, run->Rate(), openOnce > 0 ? 100 * run->Rate() / openOnce : 0,
                    run->errors, Megabytes(run->growthKilobytes), static_cast<unsigned>(run->called));
        if (run->rows <= 0) std::printf("  NO ROWS: the %s report wrote nothing\n", run->report);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const long users = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    const long groups = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 5000;
    if (users < 10 || users > 9999999 || groups < 0 || groups > 9999999)
        bench::Fail(kProgram, "usage: user-reports-bench [USERS [GROUPS]]  (users 10 to 9999999)");
    ado_testing::TempDirectory dir;
    ado_testing::ScopedAdoRegistry registry;  // COMRT_CLASS_REGISTRY: a temporary class registry
    const long peakAtStart = bench::PeakResidentKilobytes();

    Size tenth{static_cast<uint32_t>(users / 10), static_cast<uint32_t>(groups / 10)};
    Size full{static_cast<uint32_t>(users), static_cast<uint32_t>(groups)};
    Measure(tenth, fs::path(dir.Path()) / "tenth");
    Measure(full, fs::path(dir.Path()) / "full");

    const double openOnce =
        bench::BestOpenOnceRowsPerSecond(dir.Path(), kOpenOnceRows, kOpenOnceRuns, bench::MakeRowTexts());
    std::printf("user reports of GetUserDetails, one generated domain (seed %llu)\n",
                static_cast<unsigned long long>(kSeed));
    std::printf("  MyDatabase, table open once: %.0f rows/s (%d rows, best of %d)\n", openOnce, kOpenOnceRows,
                kOpenOnceRuns);
    Print(tenth, openOnce);
    Print(full, openOnce);
    for (auto [small, large] : {std::pair{&tenth.general, &full.general}, {&tenth.groupsReport, &full.groupsReport}})
        if (small->Rate() > 0)
            std::printf("  %-8s rows/s at ten times the size: %.2f of the rate at a tenth (1.00: linear)\n",
                        large->report, large->Rate() / small->Rate());
    std::printf("  peak memory (VmHWM) %.1f MB, %.1f MB at start\n", Megabytes(bench::PeakResidentKilobytes()),
                Megabytes(peakAtStart));
    return 0;
}
