// What every harness shares: its seed corpus, written by the harness itself
// (`HARNESS --write-seeds DIR`, before libFuzzer sees the command line), so
// the seeds always follow the formats as the readers know them today.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct Seed {
    std::string name;   // the file name in the corpus
    std::string bytes;
};

// Defined by each harness.
std::vector<Seed> Seeds();

// The bytes libFuzzer hands over, as text.
inline std::string_view Text(const uint8_t* data, size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Stops the run with a message: for a reader that broke its own promise
// (an answer it should not give), which libFuzzer then reports as a crash.
[[noreturn]] void Broken(const std::string& what);

}  // namespace fuzz
