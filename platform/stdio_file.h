// C stdio streams on files named by wide paths: the name goes to the system
// as it is spelt, UTF-8 here and UTF-16 through _wfopen on Windows, so a
// name in any script opens on both (fopen on Windows would take the ANSI
// code page).
#pragma once

#include <cstdio>
#include <memory>

#include "platform/wintypes.h"
#include "platform/wtext.h"

namespace platform {

struct StdioFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

// `mode` as for fopen ("r", "a", "w", "rb" ...); null when it cannot open.
inline StdioFile OpenStdioFile(const WString& path, const char* mode)
{
#ifdef _WIN32
    WString wideMode;
    for (const char* c = mode; *c; ++c) wideMode.push_back(static_cast<WCHAR>(*c));
    return StdioFile(_wfopen(path.c_str(), wideMode.c_str()));
#else
    return StdioFile(std::fopen(ToUtf8(path).c_str(), mode));
#endif
}

}  // namespace platform
