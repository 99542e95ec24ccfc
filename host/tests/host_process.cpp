/*
 * Starts the built host as a child process and collects its exit status and what it printed.
 * RunHost writes the input into a fresh directory, StartHost spawns the child with its standard
 * streams opened on files there, and WaitHost waits for it before the output is read. Because
 * these are files and not pipes, the parent need not read while the child runs, however much it
 * prints.
 */
#include "host_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace host_test {
namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TempDir::TempDir()
{
    // mkdtemp replaces the X's in place, so the template has to sit in a writable string.
    path_ = (std::filesystem::temp_directory_path() / "corvane-host-e2e-XXXXXX").string();
    if (!mkdtemp(path_.data())) throw std::runtime_error("mkdtemp failed");
}

TempDir::~TempDir()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const
{
    std::ofstream(File(name), std::ios::binary) << text;
    return File(name);
}

pid_t StartHost(const std::vector<std::string>& args, const std::string& registry, const HostFiles& files,
                const std::vector<std::string>& prefix)
{
    std::vector<std::string> argStore(prefix);
    argStore.push_back(CORVANE_HOST_EXE);
    argStore.insert(argStore.end(), args.begin(), args.end());
    // The pointers are taken once argStore is complete, since growing it could move the strings
    // they point to.
    std::vector<char*> argv;
    for (std::string& arg : argStore) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    // Leaves out an inherited setting so that the child sees just the one added below. 21 is the
    // length of the name with its '='.
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "COMRT_CLASS_REGISTRY=", 21) != 0) envStore.emplace_back(*entry);
    envStore.push_back("COMRT_CLASS_REGISTRY=" + registry);
    std::vector<char*> envp;
    for (std::string& entry : envStore) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, files.in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, files.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, files.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn returns the error number and does not search PATH, so a prefix has to begin with
    // a program's path.
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned));
    return pid;
}

int WaitHost(pid_t pid)
{
    int wait = 0;
    while (waitpid(pid, &wait, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
}

HostRun RunHost(const std::vector<std::string>& args, const std::string& registry, const std::string& input,
                const std::vector<std::string>& prefix)
{
    TempDir io;
    const HostFiles files{io.Write("stdin", input), io.File("stdout"), io.File("stderr")};
    HostRun run;
    run.status = WaitHost(StartHost(args, registry, files, prefix));
    run.out = ReadAll(files.out);
    run.err = ReadAll(files.err);
    return run;
}

}  // namespace host_test
