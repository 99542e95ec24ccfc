// The public printer listing: to the backend in use when it offers it
// (which hands on this computer's printers), else to the simulated
// network's own.  Built with SIM_BACKEND_DISPATCH, so the name here is the
// public one.
#include "calls.h"
#include "dispatch.h"

BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                          LPDWORD pcReturned)
{
    return sim::backend::DispatchOrSimulate<&sim::backend::PrintingCalls::EnumPrintersW>(
        sim::backend::Printing(), sim_EnumPrintersW, Flags, Name, Level, pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
}
