/*
 * Sorts a caught exception into a numeric code by rethrowing it and letting the handlers pick by
 * type, then puts such a code into the common message wording.
 */
#include "exception_text.h"

#include <cstdio>
#include <new>
#include <system_error>

#include "platform/com_error.h"
#include "platform/fault.h"
#include "platform/wtext.h"

namespace corvane {

DWORD ExceptionCode(std::exception_ptr exception)
{
    try {
        // A null pointer skips the rethrow and reaches the final return, giving 0.
        if (exception) std::rethrow_exception(exception);
    } catch (const comrt::ComError& e) {
        return static_cast<DWORD>(e.Error());
    } catch (const comrt::SystemFault& e) {
        return e.Code();
    } catch (const std::bad_alloc&) {
        return static_cast<DWORD>(E_OUTOFMEMORY);
    } catch (const std::system_error& e) {
        return static_cast<DWORD>(e.code().value());
    } catch (...) {
        return kCppExceptionCode;
    }
    return 0;
}

WString ExceptionText(const WString& operation, DWORD code)
{
    char hex[16];
    // A 32-bit code needs at most eight digits and the terminator, so 16 bytes are enough.
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
    return OLESTR("Exception in ") + operation + OLESTR(", Code(HEX) = ") + FromUtf8(hex);
}

}  // namespace corvane
