// Where a module was loaded from: what self-registration records as its
// InprocServer32 and where its type library is read from.
#include <vector>

#include "platform/atl.h"

namespace comrt {

WString ModulePath(const void* address)
{
    HMODULE module = nullptr;
    if (!address ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return WString();
    // GetModuleFileNameW truncates silently when the buffer is too small, so
    // a path that fills it is read again into a larger one.
    std::vector<WCHAR> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return WString();
        if (length < buffer.size()) return WString(buffer.data(), length);
        if (buffer.size() >= 32768) return WString();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace comrt
