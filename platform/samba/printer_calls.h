// The printers of other computers as the samba backend answers them, with
// EnumPrintersW's Windows signature, for net_table.cpp.
#pragma once

#include "platform/printing.h"

namespace samba {

BOOL WINAPI EnumPrintersOf(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                           LPDWORD pcReturned);

}  // namespace samba
