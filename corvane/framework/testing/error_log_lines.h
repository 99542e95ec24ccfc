// Reading an error log back in tests: its lines after the four header
// lines, as the file holds them.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvane_test {

inline std::vector<std::string> ErrorLogLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= 4) lines.erase(lines.begin(), lines.begin() + 4);
    return lines;
}

}  // namespace corvane_test
