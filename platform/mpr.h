// Network connections (MPR): connecting to and disconnecting from a
// computer's share, chiefly "\\COMPUTER\IPC$", which gives the later calls to
// that computer the connection's credentials.  Connections last for the
// process until cancelled.
#pragma once

#include "platform_api.h"
#include "winerror.h"

#ifdef _WIN32
#include <winnetwk.h>
#else

#define RESOURCE_CONNECTED 0x00000001
#define RESOURCE_GLOBALNET 0x00000002
#define RESOURCE_REMEMBERED 0x00000003
#define RESOURCE_RECENT 0x00000004
#define RESOURCE_CONTEXT 0x00000005

#define RESOURCETYPE_ANY 0x00000000
#define RESOURCETYPE_DISK 0x00000001
#define RESOURCETYPE_PRINT 0x00000002

#define RESOURCEDISPLAYTYPE_GENERIC 0x00000000
#define RESOURCEDISPLAYTYPE_DOMAIN 0x00000001
#define RESOURCEDISPLAYTYPE_SERVER 0x00000002
#define RESOURCEDISPLAYTYPE_SHARE 0x00000003

#define RESOURCEUSAGE_CONNECTABLE 0x00000001
#define RESOURCEUSAGE_CONTAINER 0x00000002

#define CONNECT_UPDATE_PROFILE 0x00000001
#define CONNECT_UPDATE_RECENT 0x00000002
#define CONNECT_TEMPORARY 0x00000004
#define CONNECT_INTERACTIVE 0x00000008
#define CONNECT_PROMPT 0x00000010
#define CONNECT_REDIRECT 0x00000080
#define CONNECT_COMMANDLINE 0x00000800
#define CONNECT_CMD_SAVECRED 0x00001000

struct NETRESOURCEW {
    DWORD dwScope;
    DWORD dwType;
    DWORD dwDisplayType;
    DWORD dwUsage;
    LPWSTR lpLocalName;
    LPWSTR lpRemoteName;
    LPWSTR lpComment;
    LPWSTR lpProvider;
};
typedef NETRESOURCEW* LPNETRESOURCEW;

// Connects to lpRemoteName ("\\COMPUTER\SHARE").  A null password or user
// means the current logon's.  With CONNECT_INTERACTIVE the system may prompt
// for credentials when the current logon is refused (CONNECT_PROMPT: prompt
// without trying it); a declined prompt gives ERROR_CANCELLED.  Results:
// 0; ERROR_BAD_NETPATH (computer unknown or unreachable); ERROR_BAD_NET_NAME
// (no such share, or a malformed name); ERROR_LOGON_FAILURE (credentials
// refused); ERROR_SESSION_CREDENTIAL_CONFLICT (already connected to the
// computer as another user); ERROR_BAD_DEVICE (a local device name).
PLATFORM_API DWORD WINAPI WNetAddConnection3W(HWND hwndOwner, LPNETRESOURCEW lpNetResource, LPCWSTR lpPassword,
                                              LPCWSTR lpUserName, DWORD dwFlags);
PLATFORM_API DWORD WINAPI WNetAddConnection2W(LPNETRESOURCEW lpNetResource, LPCWSTR lpPassword, LPCWSTR lpUserName,
                                              DWORD dwFlags);
// Removes the connection to lpName; ERROR_NOT_CONNECTED when there is none.
PLATFORM_API DWORD WINAPI WNetCancelConnection2W(LPCWSTR lpName, DWORD dwFlags, BOOL fForce);

#endif  // _WIN32
