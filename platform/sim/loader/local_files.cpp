// Files and folders on this machine's disk that a description names (log
// files, message DLLs, job files, a Tasks folder): relative names start
// from the description's folder.
#include <filesystem>

#include "sections.h"

namespace sim::loader {

namespace {

std::filesystem::path LocalPath(const Node& node, const Build& build, const char* what)
{
    const std::string name = node.Utf8();
    if (name.empty()) node.Fail(std::string("expected a ") + what + " name, found \"\"");
    std::filesystem::path path(name);
    if (path.is_relative()) path = std::filesystem::path(build.directory) / path;
    return path;
}

}  // namespace

std::string LocalFileName(const Node& node, const Build& build)
{
    const std::filesystem::path path = LocalPath(node, build, "file");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) node.Fail("no such file: \"" + path.string() + "\"");
    return path.string();
}

std::string LocalFolderName(const Node& node, const Build& build)
{
    const std::filesystem::path path = LocalPath(node, build, "folder");
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) node.Fail("no such folder: \"" + path.string() + "\"");
    return path.string();
}

}  // namespace sim::loader
