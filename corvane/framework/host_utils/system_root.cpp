/*
 * Reads the SystemRoot value from a computer's registry, first connecting to its
 * HKEY_LOCAL_MACHINE and then opening the CurrentVersion key. The text argument is assigned only
 * after the value was read whole and proved to be a string type; on earlier exits it keeps what it
 * held.
 */
#include "corvane/framework/host_utils.h"
#include "platform/handles.h"
#include "utility_exception.h"

namespace corvane {

namespace {
constexpr DWORD kValueRoom = 260;  // bytes
}  // namespace

int GetSystemRoot(LPCWSTR computerName, WString& text)
{
    try {
        platform::RegKey machine;
        if (RegConnectRegistryW(computerName, HKEY_LOCAL_MACHINE, machine.put()) != ERROR_SUCCESS) return 1;
        platform::RegKey currentVersion;
        if (RegOpenKeyExW(machine.handle(), OLESTR("SOFTWARE\\MicroSoft\\Windows NT\\CurrentVersion"), 0, KEY_READ,
                          currentVersion.put()) != ERROR_SUCCESS)
            return 1;

        WCHAR value[kValueRoom / sizeof(WCHAR)] = {};
        DWORD type = REG_NONE;
        DWORD size = kValueRoom;
        // A value that does not fit (ERROR_MORE_DATA) is not taken: a cut
        // path would name the wrong folder.
        if (RegQueryValueExW(currentVersion.handle(), OLESTR("SystemRoot"), nullptr, &type,
                             reinterpret_cast<LPBYTE>(value), &size) != ERROR_SUCCESS)
            return 1;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return 1;
        // Registry strings need not end in a null, so the size bounds the scan too. With two-byte
        // characters, "C:\Windows" stored with its null is 22 bytes, and the count stops at 10.
        size_t characters = 0;
        while (characters < size / sizeof(WCHAR) && value[characters] != 0) ++characters;
        text.assign(value, characters);
    } catch (...) {
        host_utils::LogCaughtException(OLESTR("GetSystemRoot"));
    }
    return 1;
}

}  // namespace corvane
