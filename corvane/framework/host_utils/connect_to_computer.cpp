#include "corvane/framework/host_utils.h"
#include "platform/kernel.h"
#include "platform/mpr.h"
#include "utility_exception.h"

namespace corvane {

WString IpcShareName(LPCWSTR computerName)
{
    WString name;
    EnsureLeadingSlash(computerName, name);
    return name + OLESTR("\\IPC$");
}

NETRESOURCEW IpcShareResource(WString& remoteName)
{
    NETRESOURCEW resource{};
    resource.dwScope = RESOURCE_GLOBALNET;
    resource.dwType = RESOURCETYPE_ANY;
    resource.dwDisplayType = RESOURCEDISPLAYTYPE_SERVER;
    resource.dwUsage = RESOURCEUSAGE_CONNECTABLE;
    resource.lpRemoteName = remoteName.data();
    return resource;
}

DWORD ConnectToComputer(LPCWSTR computerName, LPCWSTR userName, LPCWSTR password, HWND ownerWindow)
{
    try {
        WString remoteName = IpcShareName(computerName);

        // A connection made earlier (perhaps with other credentials) would
        // make the new one fail with a credential conflict.
        WNetCancelConnection2W(remoteName.c_str(), 0, TRUE);

        NETRESOURCEW resource = IpcShareResource(remoteName);

        bool withCredentials = userName && userName[0] && password && password[0];
        if (withCredentials)
            return WNetAddConnection3W(ownerWindow, &resource, password, userName,
                                       CONNECT_PROMPT | CONNECT_UPDATE_PROFILE);
        // Half a credential is no credential: the current logon, and the
        // system may ask the user.
        return WNetAddConnection3W(ownerWindow, &resource, nullptr, nullptr,
                                   CONNECT_INTERACTIVE | CONNECT_UPDATE_PROFILE);
    } catch (...) {
        DWORD lastError = GetLastError();
        return host_utils::StatusAfterException(lastError, host_utils::LogCaughtException(OLESTR("ConnectToComputer")));
    }
}

}  // namespace corvane
