// Runs the built corvane-host as a separate process, the way users and
// the reporting application's scripts do, with a class registry of the
// test's own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace host_test {

struct HostRun {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// `registry` becomes COMRT_CLASS_REGISTRY of the child; `input` its stdin.
// `prefix`, when given, is a program that runs the host (a shell setting a
// limit first, say): the host's path and `args` follow it.
HostRun RunHost(const std::vector<std::string>& args, const std::string& registry, const std::string& input = "",
                const std::vector<std::string>& prefix = {});

// The same without waiting: the child's standard files are these.
struct HostFiles {
    std::string in;
    std::string out;
    std::string err;
};
pid_t StartHost(const std::vector<std::string>& args, const std::string& registry, const HostFiles& files,
                const std::vector<std::string>& prefix = {});
// The exit status of a started host; -1 when it did not exit normally.
int WaitHost(pid_t pid);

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
