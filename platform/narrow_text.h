// Wide texts in the process's narrow character set, for the plain-text
// files the servers write (the error log): UTF-8 here, the ANSI code page
// on Windows, where the applications that read such files expect it.
// Characters the code page lacks become its default character.
#pragma once

#include <string>

#include "platform/wintypes.h"
#include "platform/wtext.h"

namespace platform {

inline std::string ToNarrowText(const WString& text)
{
#ifdef _WIN32
    if (text.empty()) return std::string();
    const int length = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
#else
    return ToUtf8(text);
#endif
}

}  // namespace platform
