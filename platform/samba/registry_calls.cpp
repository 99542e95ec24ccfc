// The registry calls of registry_calls.h.  A remote key's HKEY is the
// address of its RegistryKey, remembered here, so a handle this backend
// did not hand out goes to the simulated network.
#include "registry_calls.h"

#include <cstring>

#include "handle_table.h"
#include "platform/sim/backend/calls.h"
#include "platform/wtext.h"
#include "winreg_client.h"

namespace samba {

namespace {

// The remote keys handed out and not yet closed: ConnectRegistry and OpenKey add them, CloseKey
// takes them out, and the other calls only look them up.
HandleTable<HKEY, RegistryKeyPtr> g_keys;

// Null for a handle that is not in the table, on which the callers pass their arguments unchanged
// to the simulated call.
RegistryKey* Ours(HKEY key) { return g_keys.Find(key); }
HKEY Remember(RegistryKeyPtr key) { return g_keys.Add(std::move(key)); }

// The cast keeps the low 32 bits and the shift brings down the high ones: 0x0000000100000002 gives
// a low part of 2 and a high part of 1.
FILETIME FileTime(uint64_t ticks)
{
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// A name into a caller's buffer of *room characters (with the terminator).
LSTATUS PutName(const std::string& text, LPWSTR buffer, LPDWORD room)
{
    // Converted before it is measured, since the room counts wide characters and not UTF-8 bytes:
    // "é" is two bytes in text but one character here.
    const WString name = FromUtf8(text);
    if (!buffer || !room) return ERROR_INVALID_PARAMETER;
    // "abc" fits a room of 4; a room of 3 is answered with 4 and ERROR_MORE_DATA, and the buffer
    // stays untouched.
    if (*room < name.size() + 1) {
        *room = static_cast<DWORD>(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::copy(name.begin(), name.end(), buffer);
    // The terminator is written but not counted on success: after "abc" the caller finds 3 in
    // *room, though a short buffer is told 4.
    buffer[name.size()] = 0;
    *room = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Value data into a caller's buffer of *room bytes (null buffer: the size only).
LSTATUS PutData(const std::vector<uint8_t>& data, LPBYTE buffer, LPDWORD room)
{
    // Without a size the data can be neither bounded nor measured for the caller, so a buffer
    // alone is an error; with neither pointer the data was not asked for, which succeeds.
    if (!room) return buffer ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(data.size());
    if (!buffer) {
        *room = needed;
        return ERROR_SUCCESS;
    }
    // 12 bytes of data against a room of 8 answer 12 and ERROR_MORE_DATA, with nothing copied.
    if (*room < needed) {
        *room = needed;
        return ERROR_MORE_DATA;
    }
    // The data pointer of an empty vector may be null, which memcpy need not accept even for a
    // length of zero.
    if (needed) std::memcpy(buffer, data.data(), needed);
    *room = needed;
    return ERROR_SUCCESS;
}

}  // namespace

LSTATUS WINAPI ConnectRegistry(LPCWSTR lpMachineName, HKEY hKey, PHKEY phkResult)
{
    // "\\SRV" and "SRV" reach the same server, and a name of backslashes alone counts as empty.
    // The simulated call gets the name as the caller wrote it.
    std::string server = ToUtf8(lpMachineName);
    while (!server.empty() && server.front() == '\\') server.erase(0, 1);
    // This computer's own registry stays the simulated one.
    if (server.empty() || (hKey != HKEY_LOCAL_MACHINE && hKey != HKEY_USERS))
        return sim_RegConnectRegistryW(lpMachineName, hKey, phkResult);
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    RegistryKeyPtr key;
    // An overload of this function's own name, told apart by its arguments. The flag is true for
    // HKEY_USERS and false for HKEY_LOCAL_MACHINE, the two roots the test above lets through; on
    // failure the caller keeps the null written before.
    if (const uint32_t status = ::samba::ConnectRegistry(server, hKey == HKEY_USERS, key)) return status;
    *phkResult = Remember(std::move(key));
    return ERROR_SUCCESS;
}

LSTATUS WINAPI OpenKey(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    RegistryKey* parent = Ours(hKey);
    if (!parent) return sim_RegOpenKeyExW(hKey, lpSubKey, ulOptions, samDesired, phkResult);
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    RegistryKeyPtr key;
    // The view flags choose among a 64-bit computer's views; the server
    // shows its own.
    const DWORD access = samDesired & ~static_cast<DWORD>(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    // KEY_READ | KEY_WOW64_64KEY reaches the server as KEY_READ alone; ulOptions is not sent on.
    // The new key gets a table entry beside its parent's, so each handle needs its own CloseKey.
    if (const uint32_t status = OpenRegistryKey(*parent, ToUtf8(lpSubKey), access, key)) return status;
    *phkResult = Remember(std::move(key));
    return ERROR_SUCCESS;
}

LSTATUS WINAPI QueryInfoKey(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                            LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                            LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                            PFILETIME lpftLastWriteTime)
{
    RegistryKey* key = Ours(hKey);
    if (!key)
        return sim_RegQueryInfoKeyW(hKey, lpClass, lpcchClass, lpReserved, lpcSubKeys, lpcbMaxSubKeyLen,
                                    lpcbMaxClassLen, lpcValues, lpcbMaxValueNameLen, lpcbMaxValueLen,
                                    lpcbSecurityDescriptor, lpftLastWriteTime);
    RegistryKeyInfo info;
    if (const uint32_t status = QueryRegistryKeyInfo(*key, info)) return status;
    // The class is answered as an empty text, which still takes one character for its terminator;
    // without room for that the call ends before any figure is written.
    if (lpClass && lpcchClass) {
        if (*lpcchClass < 1) return ERROR_MORE_DATA;
        lpClass[0] = 0;
    }
    if (lpcchClass) *lpcchClass = 0;
    // The wire gives the name lengths in bytes; Windows hands out characters.
    if (lpcSubKeys) *lpcSubKeys = info.subkeys;
    // With a two-byte WCHAR, a longest name of 20 bytes is handed out as 10 characters.
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = info.maxSubkeyLength / sizeof(WCHAR);
    if (lpcbMaxClassLen) *lpcbMaxClassLen = info.maxClassLength / sizeof(WCHAR);
    if (lpcValues) *lpcValues = info.values;
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = info.maxValueNameLength / sizeof(WCHAR);
    // Value data is counted in bytes on both sides, so this length is not divided, nor is the
    // descriptor's.
    if (lpcbMaxValueLen) *lpcbMaxValueLen = info.maxValueLength;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = info.securityLength;
    if (lpftLastWriteTime) *lpftLastWriteTime = FileTime(info.written);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI EnumKey(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
                       LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    RegistryKey* key = Ours(hKey);
    if (!key)
        return sim_RegEnumKeyExW(hKey, dwIndex, lpName, lpcchName, lpReserved, lpClass, lpcchClass,
                                 lpftLastWriteTime);
    std::string name;
    uint64_t written = 0;
    // The server's status is returned as it came, which is how a caller raising dwIndex learns
    // that the walk is over.
    if (const uint32_t status = EnumRegistryKey(*key, dwIndex, name, written)) return status;
    // A buffer too small for the name ends the call before the class and the time are touched; the
    // same index can be asked again with more room.
    if (const LSTATUS status = PutName(name, lpName, lpcchName)) return status;
    if (lpClass && lpcchClass && *lpcchClass > 0) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FileTime(written);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI EnumValue(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                         LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    RegistryKey* key = Ours(hKey);
    if (!key)
        return sim_RegEnumValueW(hKey, dwIndex, lpValueName, lpcchValueName, lpReserved, lpType, lpData, lpcbData);
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // Name, type and data are fetched anew on each call, so a retry with larger buffers may meet a
    // value that has changed in size.
    if (const uint32_t status = EnumRegistryValue(*key, dwIndex, name, type, data)) return status;
    // ERROR_MORE_DATA can come from either buffer: a short name buffer leaves type and data alone,
    // while a short data buffer is found with name and type already written.
    if (const LSTATUS status = PutName(name, lpValueName, lpcchValueName)) return status;
    if (lpType) *lpType = type;
    return PutData(data, lpData, lpcbData);
}

LSTATUS WINAPI QueryValue(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                          LPDWORD lpcbData)
{
    RegistryKey* key = Ours(hKey);
    if (!key) return sim_RegQueryValueExW(hKey, lpValueName, lpReserved, lpType, lpData, lpcbData);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (const uint32_t status = QueryRegistryValue(*key, ToUtf8(lpValueName), type, data)) return status;
    // Written before the data is measured, so a caller with a null or short buffer still learns
    // the type.
    if (lpType) *lpType = type;
    return PutData(data, lpData, lpcbData);
}

LSTATUS WINAPI GetKeySecurity(HKEY hKey, SECURITY_INFORMATION SecurityInformation,
                              PSECURITY_DESCRIPTOR pSecurityDescriptor, LPDWORD lpcbSecurityDescriptor)
{
    RegistryKey* key = Ours(hKey);
    if (!key) return sim_RegGetKeySecurity(hKey, SecurityInformation, pSecurityDescriptor, lpcbSecurityDescriptor);
    if (!lpcbSecurityDescriptor) return ERROR_INVALID_PARAMETER;
    std::vector<uint8_t> descriptor;
    if (const uint32_t status = GetRegistryKeySecurity(*key, SecurityInformation, descriptor)) return status;
    // A null buffer is treated as one too small: asking for the size alone gives it together with
    // a failure status, where PutData would answer success.
    if (!pSecurityDescriptor || *lpcbSecurityDescriptor < descriptor.size()) {
        *lpcbSecurityDescriptor = static_cast<DWORD>(descriptor.size());
        return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(pSecurityDescriptor, descriptor.data(), descriptor.size());
    *lpcbSecurityDescriptor = static_cast<DWORD>(descriptor.size());
    return ERROR_SUCCESS;
}

LSTATUS WINAPI CloseKey(HKEY hKey)
{
    // Leaves the table before it is closed, so no later lookup finds a key that is being closed.
    RegistryKeyPtr key = g_keys.Take(hKey);
    if (!key) return sim_RegCloseKey(hKey);
    // The caller is told of success whatever comes of the close, as its handle is already gone
    // from the table.
    CloseRegistryKey(std::move(key));
    return ERROR_SUCCESS;
}

}  // namespace samba
