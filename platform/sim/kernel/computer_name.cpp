// This computer's name and Windows directory, from the network's local
// computer.
#include <cstring>

#include "platform/kernel.h"
#include "platform/sim/installation.h"
#include "platform/wtext.h"

namespace {

// Copies `text` when it fits `size` characters with its terminator; returns
// the length, or the size needed with the terminator.
template <typename Char>
UINT CopyOrSize(const std::basic_string<Char>& text, Char* buffer, UINT size)
{
    if (!buffer || size < text.size() + 1) return static_cast<UINT>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(Char));
    return static_cast<UINT>(text.size());
}

}  // namespace

BOOL WINAPI GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize)
{
    if (!nSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const WString& name = sim::CurrentNetwork()->Local().name;
    if (!lpBuffer || *nSize < name.size() + 1) {
        *nSize = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(lpBuffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *nSize = static_cast<DWORD>(name.size());
    return TRUE;
}

UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize)
{
    return CopyOrSize(*sim::CurrentNetwork()->Local().systemRoot, lpBuffer, uSize);
}

UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize)
{
    return CopyOrSize(ToUtf8(*sim::CurrentNetwork()->Local().systemRoot), lpBuffer, uSize);
}

UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize)
{
    return CopyOrSize(*sim::CurrentNetwork()->Local().systemRoot + u"\\system32", lpBuffer, uSize);
}
