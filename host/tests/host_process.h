// Runs the built corvane-host as a separate process, the way users and
// the reporting application's scripts do, with a class registry of the
// test's own.
#pragma once

#include <string>
#include <vector>

namespace host_test {

struct HostRun {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// `registry` becomes COMRT_CLASS_REGISTRY of the child; `input` its stdin.
HostRun RunHost(const std::vector<std::string>& args, const std::string& registry, const std::string& input = "");

// A fresh temporary directory, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` to File(name) and answers its path.
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

}  // namespace host_test
