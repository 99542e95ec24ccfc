// Load time and peak memory of a large network description.
//
//   network-load-bench [--computers N] [--domains D] [--keep FILE]
//
// Generates the description with simnet-generate (next to this program),
// loads and installs it, asks the network a few questions so nothing is
// loaded lazily behind the measurement, and prints the figures.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/handles.h"
#include "platform/netapi.h"
#include "platform/sim/network.h"

namespace {

// The highest resident size this process has reached so far. It never falls, so the difference of
// two readings shows how far the peak rose between them, not what is still in use.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // kilobytes on Linux
}

// Resolves the running executable through /proc, so the generator is found beside it whatever the
// working directory is; if the link cannot be read, the current directory is used.
std::filesystem::path ProgramDirectory()
{
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned computers = 10000;
    unsigned domains = 8;
    std::string keep;
    // Arguments are taken in pairs of name and value. An unknown name is skipped together with its
    // value, and a last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        if (name == "--computers")
            computers = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (name == "--domains")
            domains = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (name == "--keep")
            keep = argv[i + 1];
    }
    // The process id in the temporary name keeps simultaneous runs from writing to the same file.
    std::filesystem::path file =
        keep.empty() ? std::filesystem::temp_directory_path() / ("network-load-" + std::to_string(getpid()) + ".json")
                     : std::filesystem::path(keep);
    // The seed is fixed, so runs with equal arguments ask for the same network and their figures
    // can be compared.
    std::string command = (ProgramDirectory() / "simnet-generate").string() + " --computers " +
                          std::to_string(computers) + " --domains " + std::to_string(domains) + " --seed 7 --out '" +
                          file.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "network-load-bench: %s failed\n", command.c_str());
        return 1;
    }
    const auto fileBytes = std::filesystem::file_size(file);

    // Read after the generator has finished. It ran as a child process, so its memory is not part
    // of RUSAGE_SELF.
    const long before = PeakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    std::string message = sim::LoadAndInstallNetwork(file.string());
    const auto loaded = std::chrono::steady_clock::now();
    // An empty message means the network was loaded and installed; otherwise it holds the reason.
    if (!message.empty()) {
        std::fprintf(stderr, "network-load-bench: %s\n", message.c_str());
        return 1;
    }
    // One full browser list, so the figures include a real answer.
    platform::NetBuffer<SERVER_INFO_101> servers;
    DWORD read = 0, total = 0;
    // MAX_PREFERRED_LENGTH asks for the whole list in one call. The call comes after the load time
    // was taken but before the second memory reading, so it counts towards memory and not towards
    // seconds.
    NetServerEnum(nullptr, 101, servers.put(), MAX_PREFERRED_LENGTH, &read, &total, SV_TYPE_ALL, nullptr, nullptr);
    const long after = PeakKilobytes();

    const double seconds = std::chrono::duration<double>(loaded - start).count();
    const double fileMb = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
    const double grownMb = static_cast<double>(after - before) / 1024.0;
    std::printf("computers            %u (%u domains)\n", computers, domains);
    std::printf("description          %.2f MB\n", fileMb);
    std::printf("load and validate    %.3f s (%.0f computers/s)\n", seconds, computers / seconds);
    std::printf("peak memory          %.2f MB (%.2f MB before loading)\n", after / 1024.0, before / 1024.0);
    // The factor relates memory to file size: a peak 30 MB higher for a 10 MB description prints
    // 3.00 x.
    std::printf("growth while loading %.2f MB = %.2f x the description\n", grownMb, grownMb / fileMb);
    std::printf("first browser list   %u computers\n", static_cast<unsigned>(read));
    // A file named with --keep stays for later use; only the temporary one is deleted.
    if (keep.empty()) std::filesystem::remove(file);
    return 0;
}
