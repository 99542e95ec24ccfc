/*
 * Reads a computer's level 101 record and, when access is denied or the logon fails, connects to
 * it and asks once more. The status of the last step taken is returned. The record belongs to the
 * caller, who frees it with NetApiBufferFree.
 */
#include "corvane/framework/host_utils.h"
#include "platform/kernel.h"
#include "utility_exception.h"

namespace corvane {

namespace {

void Release(LPBYTE* record)
{
    if (*record) NetApiBufferFree(*record);
    *record = nullptr;
}

}  // namespace

DWORD GetServerInfoWithReconnect(LPCWSTR computerName, LPBYTE* record, HWND ownerWindow)
{
    if (!record) return static_cast<DWORD>(E_INVALIDARG);
    try {
        *record = nullptr;
        LMSTR name = const_cast<LMSTR>(computerName);
        NET_API_STATUS status = NetServerGetInfo(name, 101, record);
        if (status != ERROR_ACCESS_DENIED && status != ERROR_LOGON_FAILURE) return status;

        // This reader reconnects whatever bstrInteractive says.  A failed
        // connection's status is the last one, as in the other reconnects.
        DWORD connected = ConnectToComputer(computerName, nullptr, nullptr, ownerWindow);
        if (connected != 0) return connected;
        // The repeat overwrites the pointer, so anything the refused call left there is freed
        // first.
        Release(record);
        return NetServerGetInfo(name, 101, record);
    } catch (...) {
        // Read before logging, whose own calls could change the thread's last error.
        DWORD lastError = GetLastError();
        DWORD code = host_utils::LogCaughtException(OLESTR("GetServerInfoWithReconnect"));
        return host_utils::StatusAfterException(lastError, code);
    }
}

}  // namespace corvane
