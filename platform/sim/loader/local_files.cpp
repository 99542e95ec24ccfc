// Files on this machine's disk that a description names (log files,
// message DLLs): relative names start from the description's folder.
#include <filesystem>

#include "sections.h"

namespace sim::loader {

std::string LocalFileName(const Node& node, const Build& build)
{
    const std::string name = node.Utf8();
    if (name.empty()) node.Fail("expected a file name, found \"\"");
    std::filesystem::path path(name);
    if (path.is_relative()) path = std::filesystem::path(build.directory) / path;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) node.Fail("no such file: \"" + path.string() + "\"");
    return path.string();
}

}  // namespace sim::loader
