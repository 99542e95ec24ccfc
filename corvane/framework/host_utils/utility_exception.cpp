/*
 * Turns the exception being handled into an error-log line and a numeric code. LogCaughtException
 * reads std::current_exception, so it has to run while the catch block is active.
 */
#include "utility_exception.h"

#include "corvane/framework/error_log.h"
#include "corvane/framework/exception_text.h"

namespace corvane::host_utils {

DWORD LogCaughtException(const WString& name)
{
    DWORD code = ExceptionCode(std::current_exception());
    CErrorLog().WriteError(0, ExceptionText(name, code), name, WString(), WString());
    return code;
}

DWORD StatusAfterException(DWORD lastError, DWORD exceptionCode) { return lastError != 0 ? lastError : exceptionCode; }

}  // namespace corvane::host_utils
