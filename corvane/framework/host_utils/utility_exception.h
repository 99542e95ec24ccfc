// How the host utilities record an exception they caught.
#pragma once

#include "platform/wintypes.h"

namespace corvane::host_utils {

// Writes "Exception in <name>, Code(HEX) = <code>" through a local error-log
// writer, with code 0, <name> as step and no item or prefix.  Call inside a
// catch block; answers the exception's code.
DWORD LogCaughtException(const WString& name);

// The status a utility answers after an exception: the thread's last error
// as it was when the exception was caught, or the exception's code when no
// error was pending, so that the failure never reads as success.
DWORD StatusAfterException(DWORD lastError, DWORD exceptionCode);

}  // namespace corvane::host_utils
