// NTSTATUS values and the Windows statuses they stand for.
#pragma once

#include "platform/security.h"

namespace sim {

// A Windows status as the security authority answers it (statuses without
// an NTSTATUS of their own travel as 0xC0070000 | status).
NTSTATUS NtStatusFromWin32(DWORD status);

}  // namespace sim
