// Reading an open key: its counts, subkeys, values and security.
#include <algorithm>
#include <cstring>

#include "open_keys.h"
#include "platform/sim/descriptor.h"
#include "platform/sim/gate.h"
#include "platform/sim/names.h"

namespace {

using namespace sim;

// The common start of the calls below. The handle is resolved first because the fault is looked up
// on the computer that owns the key, which may be a remote one.
DWORD Open(HKEY handle, const char* operation, OpenKey& key)
{
    if (DWORD status = ResolveHandle(handle, key)) return status;
    return InjectedFault(*key.computer, operation);
}

void SetTime(PFILETIME time, uint64_t ticks)
{
    // FILETIME holds the 64-bit count as two halves: 0x0000000100000002 becomes low 2, high 1.
    if (time) *time = FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

// A name into a caller's buffer of *room characters (terminator included).
LSTATUS CopyName(const WString& name, LPWSTR buffer, LPDWORD room)
{
    if (!buffer || !room) return ERROR_INVALID_PARAMETER;
    // Room must include the terminator, but the length written back leaves it out: a 5-character
    // name needs 6 and reports 5. On failure room keeps its old value, so the caller isn't told
    // the size needed.
    if (*room < name.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *room = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Value data: the size only, the data, or ERROR_MORE_DATA with the size.
LSTATUS CopyData(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    // Without a size there is no telling how much the buffer holds.
    if (data && !size) return ERROR_INVALID_PARAMETER;
    // Written before the size checks, so the caller learns the type even when the data does not
    // fit.
    if (type) *type = value.type;
    if (!size) return ERROR_SUCCESS;
    const DWORD bytes = static_cast<DWORD>(value.data->size());
    if (!data) {
        *size = bytes;
        return ERROR_SUCCESS;
    }
    // Nothing is copied in part: for 10 bytes of data and a size of 4, the buffer stays untouched
    // and size becomes 10.
    if (*size < bytes) {
        *size = bytes;
        return ERROR_MORE_DATA;
    }
    // Copies the stored bytes as they are; no terminator is added to text values.
    std::memcpy(data, value.data->data(), bytes);
    *size = bytes;
    return ERROR_SUCCESS;
}

// The reference points into the network's table and is valid only while something, such as the key
// passed in, keeps that network alive.
const std::string& Descriptor(const OpenKey& key) { return key.network->descriptors[key.key->security]; }

}  // namespace

// Gathers counts and maximum lengths in one pass over the direct subkeys and values. Output
// pointers are optional, and those for the maxima let a caller size its buffers before
// enumerating.
LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                                LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                                LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                PFILETIME lpftLastWriteTime)
{
    (void)lpReserved;
    OpenKey key;
    if (DWORD status = Open(hKey, "RegQueryInfoKeyW", key)) return static_cast<LSTATUS>(status);
    const RegistryKey& node = *key.key;
    if (lpClass) {
        // The class is reported as empty, yet the terminator still needs one character. This test
        // comes before the outputs are written, so a failure leaves them untouched.
        if (!lpcchClass || *lpcchClass < 1) return ERROR_MORE_DATA;
        lpClass[0] = 0;
    }
    if (lpcchClass) *lpcchClass = 0;
    // The name maxima count characters without the terminator, while the data maximum counts
    // bytes. They stay 0 for a key with no subkeys or values.
    DWORD longestSubkey = 0, longestName = 0, longestData = 0;
    for (const RegistryKey& subkey : node.subkeys)
        longestSubkey = std::max(longestSubkey, static_cast<DWORD>(subkey.name->size()));
    for (const RegistryValue& value : node.values) {
        longestName = std::max(longestName, static_cast<DWORD>(value.name->size()));
        longestData = std::max(longestData, static_cast<DWORD>(value.data->size()));
    }
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(node.subkeys.size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = longestSubkey;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(node.values.size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = longestName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = longestData;
    // This is the size of the full descriptor, whereas RegGetKeySecurity measures only the parts
    // asked for.
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = static_cast<DWORD>(Descriptor(key).size());
    SetTime(lpftLastWriteTime, node.written);
    return ERROR_SUCCESS;
}

// Callers raise the index from 0 until ERROR_NO_MORE_ITEMS. The view needs no handling here, since
// the node was already chosen by Walk when the key was opened.
LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                             LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    (void)lpReserved;
    OpenKey key;
    if (DWORD status = Open(hKey, "RegEnumKeyExW", key)) return static_cast<LSTATUS>(status);
    // In the 32-bit view, HKLM\SOFTWARE lists its Wow6432Node branch.
    const RegistryKey& node = *key.key;
    // Indexes are zero-based: with 3 subkeys, 0 to 2 are valid and 3 ends the enumeration.
    if (dwIndex >= node.subkeys.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryKey& subkey = node.subkeys[dwIndex];
    if (LSTATUS status = CopyName(*subkey.name, lpName, lpcchName)) return status;
    if (lpClass) {
        if (!lpcchClass || *lpcchClass < 1) return ERROR_MORE_DATA;
        lpClass[0] = 0;
    }
    if (lpcchClass) *lpcchClass = 0;
    // The time is that of the subkey listed, not of the open key.
    SetTime(lpftLastWriteTime, subkey.written);
    return ERROR_SUCCESS;
}

// Name and data have separate buffers and sizes, and the name is handled first.
LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                             LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    (void)lpReserved;
    OpenKey key;
    if (DWORD status = Open(hKey, "RegEnumValueW", key)) return static_cast<LSTATUS>(status);
    if (dwIndex >= key.key->values.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = key.key->values[dwIndex];
    // If the name does not fit, type and data size are not reported. If only the data does not
    // fit, the name length has already been overwritten: a room of 6 for a 5-character name is now
    // 5, so a caller must restore it before trying again.
    if (LSTATUS status = CopyName(*value.name, lpValueName, lpcchValueName)) return status;
    return CopyData(value, lpType, lpData, lpcbData);
}

LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData)
{
    (void)lpReserved;
    OpenKey key;
    if (DWORD status = Open(hKey, "RegQueryValueExW", key)) return static_cast<LSTATUS>(status);
    // A missing value and a missing key share the status ERROR_FILE_NOT_FOUND, but here the key is
    // already open, so it can only mean the value.
    const RegistryValue* value = key.key->FindValue(View(lpValueName));
    if (!value) return ERROR_FILE_NOT_FOUND;
    return CopyData(*value, lpType, lpData, lpcbData);
}

// Uses the caller's size both ways: the room on entry, the bytes needed or written on return.
LSTATUS WINAPI RegGetKeySecurity(HKEY hKey, SECURITY_INFORMATION SecurityInformation,
                                 PSECURITY_DESCRIPTOR pSecurityDescriptor, LPDWORD lpcbSecurityDescriptor)
{
    if (!lpcbSecurityDescriptor) return ERROR_INVALID_PARAMETER;
    OpenKey key;
    if (DWORD status = Open(hKey, "RegGetKeySecurity", key)) return static_cast<LSTATUS>(status);
    // The selection is made before measuring, so the size depends on which parts were requested.
    std::string selected = SelectParts(Descriptor(key), SecurityInformation);
    // A null buffer counts as too small. Asking for the size alone therefore returns
    // ERROR_INSUFFICIENT_BUFFER, while the same question about value data in CopyData returns
    // success.
    if (!pSecurityDescriptor || *lpcbSecurityDescriptor < selected.size()) {
        *lpcbSecurityDescriptor = static_cast<DWORD>(selected.size());
        return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(pSecurityDescriptor, selected.data(), selected.size());
    *lpcbSecurityDescriptor = static_cast<DWORD>(selected.size());
    return ERROR_SUCCESS;
}
