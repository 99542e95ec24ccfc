/*
 * Reads memory figures from Linux's /proc, scanning the status file afresh on each call, and
 * restarts the peak by a write to clear_refs.
 */
#include "peak_memory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

namespace {

long StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + field.size(), nullptr, 10);  // "VmHWM:     1234 kB"
    return -1;
}

}  // namespace

long PeakResidentKilobytes() { return StatusKilobytes("VmHWM:"); }

long ResidentKilobytes() { return StatusKilobytes("VmRSS:"); }

bool RestartPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5\n";  // 5: reset the peak resident size to the present one
    // The write is buffered, so a refusal by the kernel shows in the stream's state only after
    // this flush.
    clear.flush();
    return static_cast<bool>(clear);
}

}  // namespace bench
