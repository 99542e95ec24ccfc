// The text Windows has for a status code, the one lookup the three servers
// share: the system's message table in the system's default language
// (0x0800) or, when that has none, the message table of netmsg.dll (loaded
// as a data file), which holds the network statuses (NERR_*, 2100 and up).
// Inserts are left as written: a status comes without its arguments.
#pragma once

#include "platform/wintypes.h"

namespace status_text {

// The message as the table holds it, its closing line break ("\r\n")
// included; empty when neither table knows the code.
WString MessageText(DWORD status);

// The same without the closing line break: the form a description takes.
WString StatusText(DWORD status);

}  // namespace status_text
