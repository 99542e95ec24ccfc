/*
 * Looks a status up in the system's messages, then in netmsg.dll's, and gives empty text when both
 * lack it; StatusText trims the line breaks off that result.
 */
#include "status_text/status_text.h"

#include "platform/handles.h"
#include "platform/kernel.h"

namespace status_text {
namespace {

constexpr DWORD kSystemDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);  // 0x0800

// The text of `status` in one message table (the system's when `module` is
// null); empty when that table has none.
WString MessageFrom(HMODULE module, DWORD status)
{
    const DWORD source = module ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM;
    platform::LocalMemory<WCHAR> text;
    // With ALLOCATE_BUFFER the call stores a pointer to its own buffer, hence the cast, and `text`
    // frees it. IGNORE_INSERTS is needed because no arguments are passed.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | source, module, status,
                       kSystemDefaultLanguage, reinterpret_cast<LPWSTR>(text.put()), 0, nullptr);
    if (length == 0 || !text) return WString();
    return WString(text.get(), length);
}

}  // namespace

WString MessageText(DWORD status)
{
    WString text = MessageFrom(nullptr, status);
    if (!text.empty()) return text;
    // Loaded only after the system's table fails; the text is copied out before the module is
    // released.
    platform::LibraryModule netmsg(LoadLibraryExW(OLESTR("netmsg.dll"), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!netmsg) return WString();
    return MessageFrom(static_cast<HMODULE>(netmsg.handle()), status);
}

WString StatusText(DWORD status)
{
    WString text = MessageText(status);
    while (!text.empty() && (text.back() == OLESTR('\n') || text.back() == OLESTR('\r'))) text.pop_back();
    return text;
}

}  // namespace status_text
