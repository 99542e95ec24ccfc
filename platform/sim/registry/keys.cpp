// Connecting to a computer's registry, opening and closing keys.
#include "open_keys.h"
#include "platform/sim/gate.h"
#include "platform/sim/handle_table.h"
#include "platform/sim/names.h"

namespace {

using namespace sim;

// The components of a subkey path; false for a path that cannot name a key.
bool SplitPath(const WCHAR* text, std::vector<WString>& parts)
{
    std::u16string_view path = View(text);
    if (!path.empty() && path[0] == u'\\') return false;
    while (!path.empty()) {
        size_t slash = path.find(u'\\');
        parts.emplace_back(path.substr(0, slash));
        if (slash == std::u16string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return true;
}

HKEY AddKey(OpenKey key)
{
    return AddHandleAs<HKEY>(HandleKind::RegistryKey, std::make_shared<OpenKey>(std::move(key)));
}

}  // namespace

LSTATUS WINAPI RegConnectRegistryW(LPCWSTR lpMachineName, HKEY hKey, PHKEY phkResult)
{
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    RegistryRoot root;
    if (!PredefinedRoot(hKey, root)) return ERROR_INVALID_HANDLE;
    Target target;
    if (DWORD status = Reach(lpMachineName, "RegConnectRegistryW", target)) return static_cast<LSTATUS>(status);
    OpenKey key;
    key.network = target.network;
    key.computer = target.computer;
    key.root = root;
    key.key = RootOf(*target.computer, root, target.local);
    // Another computer offers the roots its registry holds (HKLM and HKU always).
    if (!key.key) return ERROR_INVALID_HANDLE;
    *phkResult = AddKey(std::move(key));
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    (void)ulOptions;
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    if ((samDesired & KEY_WOW64_32KEY) && (samDesired & KEY_WOW64_64KEY)) return ERROR_INVALID_PARAMETER;
    OpenKey base;
    if (DWORD status = ResolveHandle(hKey, base)) return static_cast<LSTATUS>(status);
    if (DWORD status = InjectedFault(*base.computer, "RegOpenKeyExW")) return static_cast<LSTATUS>(status);
    std::vector<WString> below;
    if (!SplitPath(lpSubKey, below)) return ERROR_BAD_PATHNAME;

    OpenKey key = base;
    key.path.insert(key.path.end(), below.begin(), below.end());
    // A 32-bit computer has one view; on a 64-bit one the flags choose, and
    // without one the handle keeps the view it was opened in.
    if (base.computer->Is64Bit()) {
        if (samDesired & KEY_WOW64_32KEY) key.view32 = true;
        if (samDesired & KEY_WOW64_64KEY) key.view32 = false;
    }
    key.key = Walk(key, key.path, key.view32);
    if (!key.key) return ERROR_FILE_NOT_FOUND;
    if (key.key->denied) return ERROR_ACCESS_DENIED;
    *phkResult = AddKey(std::move(key));
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY hKey)
{
    RegistryRoot root;
    if (PredefinedRoot(hKey, root)) return ERROR_SUCCESS;
    return RemoveHandle(reinterpret_cast<uintptr_t>(hKey), HandleKind::RegistryKey) ? ERROR_SUCCESS
                                                                                    : ERROR_INVALID_HANDLE;
}
