// Synthetic network descriptions for load and scale runs: simnet-generate
// writes them to a file, the benchmarks generate them in memory.  The same
// options always give the same text.
#pragma once

#include <cstdint>
#include <ostream>

namespace simnet {

struct GeneratorOptions {
    uint32_t computers = 100;  // 1 to 9,999,999
    uint32_t domains = 3;      // 1 to 999; no more than the computers
    uint64_t seed = 1;
    // Per computer: uninstall entries (a third of them in the 32-bit view
    // of a 64-bit computer) and services beyond the summary's; 0 to 10,000.
    uint32_t applications = 0;
    uint32_t services = 0;
    // User accounts and groups of the first domain (its controller answers
    // for them): 0 to 9,999,999 each.
    uint32_t users = 0;
    uint32_t groups = 0;
    // Shares of every computer beyond the administrative ones: disk shares
    // with remarks, uses and (most of them) access lists, now and then a
    // printer, a device or a temporary share; 0 to 1,000.
    uint32_t shares = 0;
    // With files > 0: one more computer, the file server FILESRV of the
    // first domain, shares "Data" (D:\Data) holding a generated tree of
    // that many folders and files, `breadth` sub-folders per folder down to
    // `depth` levels; `differing` percent of them have access lists of
    // their own, the others repeat their folder's.
    uint64_t files = 0;  // 0 to 1,000,000,000
    uint32_t breadth = 10;
    uint32_t depth = 4;
    uint32_t differing = 10;
};

// D domains, each with a primary controller, a backup controller per 500 of
// its computers and a trust to the next domain; computers of every Windows
// version from NT 4 to 8.1 spread over them, a few unreachable, unlisted,
// wanting credentials or refusing registry connections.  Every computer has
// the standard keys with an install date, a product name and a firmware
// text of its own; some servers and a few workstations run the web, FTP,
// mail and telnet services.  On request each computer also holds its
// installed applications and a service control manager full of services
// and drivers, the first domain that many user accounts and groups
// (account_generator.h), and a file server shares a generated folder tree.
void WriteNetwork(std::ostream& out, const GeneratorOptions& options);

}  // namespace simnet
