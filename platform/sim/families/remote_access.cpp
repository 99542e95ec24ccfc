// Dial-up connections of this computer.  None are described yet.
#include "platform/ras.h"

DWORD WINAPI RasEnumConnectionsW(LPRASCONNW lpRasConn, LPDWORD lpcb, LPDWORD lpcConnections)
{
    if (!lpcb || !lpcConnections) return ERROR_INVALID_PARAMETER;
    if (lpRasConn && lpRasConn->dwSize != sizeof(RASCONNW)) return ERROR_INVALID_SIZE;
    *lpcConnections = 0;
    *lpcb = 0;
    return ERROR_SUCCESS;
}
