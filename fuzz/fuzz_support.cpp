/*
 * Writes a harness's seeds to a folder on request and ends a run that broke a rule. The
 * initializer looks for the request and exits with the writer's status, so fuzzing does not start.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

int WriteSeeds(const char* directory)
{
    std::error_code error;
    // The error is not looked at: a folder that could not be made shows when a seed cannot be
    // written.
    std::filesystem::create_directories(directory, error);
    for (const fuzz::Seed& seed : fuzz::Seeds()) {
        const std::filesystem::path path = std::filesystem::path(directory) / seed.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write corpus input %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

namespace fuzz {

void Broken(const std::string& what)
{
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzz

// libFuzzer calls this before it reads its own flags.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Stops one short of the end, because the flag needs a folder after it.
    for (int i = 1; i + 1 < *argc; ++i)
        if (std::strcmp((*argv)[i], "--write-seeds") == 0) std::exit(WriteSeeds((*argv)[i + 1]));
    return 0;
}
