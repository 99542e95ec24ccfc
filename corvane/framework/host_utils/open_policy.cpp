/*
 * Opens a computer's security policy and, when access is denied and the settings allow it,
 * connects to the computer with the current logon and tries exactly once more.
 */
#include "corvane/framework/host_utils.h"
#include "corvane/server/module_settings.h"
#include "platform/kernel.h"
#include "utility_exception.h"

namespace corvane {

namespace {

DWORD OpenOnce(LPCWSTR computerName, ACCESS_MASK access, PLSA_HANDLE policyHandle)
{
    LSA_UNICODE_STRING systemName = ToLsaStringView(computerName);
    // A name too long for the string would otherwise read as this computer.
    if (computerName && computerName[0] && !systemName.Buffer) return ERROR_INVALID_COMPUTERNAME;
    LSA_OBJECT_ATTRIBUTES attributes{};
    // The native status becomes a Windows code here, which is what lets OpenPolicy compare it with
    // ERROR_ACCESS_DENIED.
    return LsaNtStatusToWinError(LsaOpenPolicy(&systemName, &attributes, access, policyHandle));
}

}  // namespace

DWORD OpenPolicy(LPCWSTR computerName, ACCESS_MASK access, PLSA_HANDLE policyHandle, HWND ownerWindow)
{
    try {
        DWORD code = OpenOnce(computerName, access, policyHandle);
        // Success also leaves here, as does every failure that a new connection is not expected to
        // cure.
        if (code != ERROR_ACCESS_DENIED || !Settings().MayReconnect()) return code;

        DWORD connected = ConnectToComputer(computerName, nullptr, nullptr, ownerWindow);
        if (connected != 0) return connected;
        return OpenOnce(computerName, access, policyHandle);
    } catch (...) {
        // Read before the logging, whose own system calls could overwrite the thread's last error.
        DWORD lastError = GetLastError();
        return host_utils::StatusAfterException(lastError, host_utils::LogCaughtException(OLESTR("OpenPolicy")));
    }
}

}  // namespace corvane
