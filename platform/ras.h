// Remote access (RASAPI32): the local computer's active dial-up connections.
#pragma once

#include "kernel.h"

#ifdef _WIN32
#include <ras.h>
#include <raserror.h>
#include <windows.h>
#else

#define RAS_MaxEntryName 256
#define RAS_MaxDeviceType 16
#define RAS_MaxDeviceName 128

#define RASBASE 600
#define ERROR_BUFFER_TOO_SMALL 603L
#define ERROR_INVALID_SIZE 632L

typedef struct HRASCONN__* HRASCONN;

// The connection record in its first form (entry, device type and device
// name); dwSize must be sizeof(RASCONNW).
struct RASCONNW {
    DWORD dwSize;
    HRASCONN hrasconn;
    WCHAR szEntryName[RAS_MaxEntryName + 1];
    WCHAR szDeviceType[RAS_MaxDeviceType + 1];
    WCHAR szDeviceName[RAS_MaxDeviceName + 1];
};
typedef RASCONNW* LPRASCONNW;

// *lpcb: in, the buffer's bytes; out, the bytes needed (ERROR_BUFFER_TOO_SMALL
// when they exceed it) or used.  A null lpRasConn asks for the size only.
PLATFORM_API DWORD WINAPI RasEnumConnectionsW(LPRASCONNW lpRasConn, LPDWORD lpcb, LPDWORD lpcConnections);

#endif  // _WIN32
