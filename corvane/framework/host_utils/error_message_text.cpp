#include <cstdio>

#include "corvane/framework/host_utils.h"
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/wtext.h"
#include "utility_exception.h"

namespace corvane {

namespace {

constexpr DWORD kSystemDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);  // 0x0800

// The text of `code` in one message table (the system's when `module` is
// null); empty when that table has none.  Inserts are left as written: the
// caller has nothing to put in them.
WString MessageFrom(HMODULE module, DWORD code)
{
    DWORD source = module ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM;
    platform::LocalMemory<WCHAR> message;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | source, module, code,
                                  kSystemDefaultLanguage, reinterpret_cast<LPWSTR>(message.put()), 0, nullptr);
    if (length == 0 || !message) return WString();
    return WString(message.get(), length);
}

WString NetworkMessage(DWORD code)
{
    platform::LibraryModule netmsg(LoadLibraryExW(OLESTR("netmsg.dll"), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!netmsg) return WString();
    return MessageFrom(netmsg.handle(), code);
}

}  // namespace

void GetErrorMessage(DWORD code, WString& text)
{
    try {
        WString message = MessageFrom(nullptr, code);
        if (message.empty()) message = NetworkMessage(code);
        while (!message.empty() && message.back() == OLESTR('\n')) message.pop_back();
        if (message.empty()) {
            char number[32];
            std::snprintf(number, sizeof number, "Error Number : 0x%X", static_cast<unsigned>(code));
            message = FromUtf8(number);
        }
        text = std::move(message);
    } catch (...) {
        host_utils::LogCaughtException(OLESTR("GetErrorMessage"));
    }
}

}  // namespace corvane
