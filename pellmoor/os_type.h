// Pellmoor's operating-system types: one bit per Windows version and role,
// from the version and server-type bits the browser reports for a computer.
// These are Pellmoor's own values; from Windows 7 (6.1) on they differ from
// the ones the Corvane collector stores.
#pragma once

#include "platform/wintypes.h"

namespace pellmoor {

// The bits a computer's OS type can carry (0 means "none of these").
constexpr DWORD kNt4Server = 0x0001;
constexpr DWORD kNt4Workstation = 0x0002;
constexpr DWORD k2000Server = 0x0004;
constexpr DWORD k2000Professional = 0x0008;
constexpr DWORD kXp = 0x0010;
constexpr DWORD k2003Server = 0x0020;
constexpr DWORD kVista = 0x0040;
constexpr DWORD k2008Server = 0x0080;
constexpr DWORD kWindows7 = 0x0100;
constexpr DWORD k2008R2Server = 0x0200;
constexpr DWORD kWindows8 = 0x0400;
constexpr DWORD k2012Server = 0x0800;
constexpr DWORD kWindows81 = 0x1000;
constexpr DWORD k2012R2Server = 0x2000;

// A filter with this bit set is refused: no OS type uses it, and to an
// automation client such a filter reads as a negative number.
constexpr DWORD kReservedFilterBit = 0x80000000;

// The OS type of a computer of version major.minor with the server-type
// bits `type` (SV_TYPE_*); 0 for versions and roles without a bit.
DWORD OsTypeOf(DWORD major, DWORD minor, DWORD type);

// Whether a computer of OS type `osType` is listed under `filter`: every
// computer when the filter is 0, otherwise those sharing a bit with it.
inline bool PassesFilter(DWORD osType, DWORD filter) { return filter == 0 || (osType & filter) != 0; }

}  // namespace pellmoor
