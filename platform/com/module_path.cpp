// Where a module was loaded from: what self-registration records as its
// InprocServer32.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/atl.h"
#include "platform/wtext.h"

namespace comrt {

namespace {

struct FreeDeleter {
    void operator()(char* p) const { ::free(p); }
};

// realpath resolves symbolic links and relative parts, so the registry
// records the file itself, valid from any working directory.
std::string Canonical(const std::string& path)
{
    std::unique_ptr<char, FreeDeleter> resolved(::realpath(path.c_str(), nullptr));
    return resolved ? std::string(resolved.get()) : path;
}

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace

WString ModulePath(const void* address)
{
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0) return WString();
    // The main program is reported by the name it was started with, or none.
    std::string path = info.dli_fname && *info.dli_fname ? info.dli_fname : ExecutablePath();
    if (path.empty()) return WString();
    return FromUtf8(Canonical(path));
}

}  // namespace comrt
