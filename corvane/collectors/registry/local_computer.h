// The name of the computer the module runs on, as the registry readers ask
// it to tell a local target from a remote one.
#pragma once

#include "platform/wintypes.h"

namespace corvane {

// GetComputerNameW with room for 200 characters; empty when it fails.
WString LocalComputerName();
// Whether `name` (bare or "\\NAME") names this computer, letter case ignored.
bool IsThisComputer(const WString& name);

}  // namespace corvane
