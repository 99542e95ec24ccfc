// The text Windows has for a status code: from the system's message table
// or, for the network statuses (2100 and up), from netmsg.dll.
#pragma once

#include "platform/wintypes.h"

namespace pellmoor {

// The message in the system's default language, without its trailing line
// break; empty when neither table knows the code.
WString StatusText(DWORD status);

}  // namespace pellmoor
