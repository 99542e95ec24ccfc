/*
 * Answers the host's direct questions about one computer. The NetBIOS lookup asks first, connects
 * only after access denied and with the caller's permission, then asks a second time. Whichever
 * status comes last decides the result: success fills the names, another status its code and
 * message text, and an exception is logged instead of reaching the caller.
 */
#include "network_identity.h"

#include "corvane/framework/error_log.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/host_utils.h"
#include "corvane/server/module_settings.h"
#include "platform/handles.h"

namespace corvane {

namespace {

// The host's window (the WindowHWND setting) as owner of a connection prompt.
HWND HostWindow() { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(Settings().windowHWND)); }

WString TextOrEmpty(LPCWSTR text) { return text ? WString(text) : WString(); }

}  // namespace

WString OsNameOf(LPCWSTR computerName) { return GetOsName(computerName); }

NetbiosLookup LookUpNetbiosName(LPCWSTR serverName, LPCWSTR userName, LPCWSTR password, bool mayConnect)
{
    NetbiosLookup result;
    try {
        LMSTR server = const_cast<LMSTR>(serverName);
        platform::NetBuffer<WKSTA_INFO_100> record;
        DWORD status = NetWkstaGetInfo(server, 100, record.put());
        if (status == ERROR_ACCESS_DENIED && mayConnect) {
            DWORD connected = ConnectToComputer(serverName, userName, password, HostWindow());
            // A failed connection replaces the access-denied status and skips the second request:
            // wrong credentials give ERROR_LOGON_FAILURE, not ERROR_ACCESS_DENIED.
            status = connected != 0 ? connected : NetWkstaGetInfo(server, 100, record.put());
        }
        if (status == NERR_Success) {
            result.computerName = record ? TextOrEmpty(record->wki100_computername) : WString();
            result.domainName = record ? TextOrEmpty(record->wki100_langroup) : WString();
            result.errorCode = 0;
        } else {
            result.errorCode = static_cast<LONG>(status);
            GetErrorMessage(status, result.errorDescription);
        }
    } catch (...) {
        // The exception may come after computerName was filled, so the whole result is reset
        // before -1 is set.
        result = NetbiosLookup();
        result.errorCode = -1;
        CErrorLog().WriteError(0, CurrentExceptionText(OLESTR("GetNETBIOSName")), OLESTR("GetNETBIOSName"), WString(),
                               WString());
    }
    return result;
}

}  // namespace corvane
