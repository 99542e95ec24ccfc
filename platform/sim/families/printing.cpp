// Printers of a print server.  Printers come with their own section of the
// description; until then a server offers none.
#include "platform/printing.h"
#include "platform/sim/gate.h"

BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                          LPDWORD pcReturned)
{
    (void)pPrinterEnum;
    (void)cbBuf;
    if (!pcbNeeded || !pcReturned) {
        SetLastError(RPC_X_NULL_REF_POINTER);
        return FALSE;
    }
    *pcbNeeded = 0;
    *pcReturned = 0;
    if (Level != 1 && Level != 2 && Level != 4 && Level != 5) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    sim::Target target;
    const WCHAR* server = (Flags & PRINTER_ENUM_NAME) ? Name : nullptr;
    if (DWORD status = sim::Reach(server, "EnumPrintersW", target)) {
        SetLastError(status == ERROR_BAD_NETPATH ? ERROR_INVALID_NAME : status);
        return FALSE;
    }
    return TRUE;
}
