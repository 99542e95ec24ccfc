#include "pellmoor/status_text.h"

#include "platform/handles.h"
#include "platform/kernel.h"

namespace pellmoor {
namespace {

constexpr DWORD kSystemDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);

// Inserts are left as written: the statuses come without their arguments.
WString MessageFrom(DWORD source, HMODULE module, DWORD status)
{
    platform::LocalMemory<WCHAR> text;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | source, module,
                                  status, kSystemDefaultLanguage, reinterpret_cast<LPWSTR>(text.put()), 0, nullptr);
    if (length == 0 || !text) return WString();
    return WString(text.get(), length);
}

}  // namespace

WString StatusText(DWORD status)
{
    WString text = MessageFrom(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, status);
    if (text.empty()) {
        platform::LibraryModule netmsg(LoadLibraryExW(OLESTR("netmsg.dll"), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        if (netmsg) text = MessageFrom(FORMAT_MESSAGE_FROM_HMODULE, static_cast<HMODULE>(netmsg.handle()), status);
    }
    // The tables end every message with a line break; a description does not want it.
    while (!text.empty() && (text.back() == OLESTR('\n') || text.back() == OLESTR('\r'))) text.pop_back();
    return text;
}

}  // namespace pellmoor
