// Every step catches every exception itself and records it as
// "Exception in <operation>, Code(HEX) = <code>".  The code a caught
// exception carries:
//   - a raised COM error (comrt::ComError): its HRESULT;
//   - a system fault (comrt::SystemFault, e.g. an access violation the
//     platform layer raises): its exception code, 0xc0000005 and the like;
//   - std::bad_alloc: E_OUTOFMEMORY (0x8007000e);
//   - std::system_error: its error value;
//   - any other C++ exception: 0xe06d7363, the code Windows gives a C++
//     exception that reaches a structured handler.
#pragma once

#include <exception>

#include "platform/wintypes.h"

namespace corvane {

constexpr DWORD kCppExceptionCode = 0xE06D7363;

DWORD ExceptionCode(std::exception_ptr exception);

// "Exception in " + operation + ", Code(HEX) = " + the code in lower-case hex.
WString ExceptionText(const WString& operation, DWORD code);

// The text for the exception being handled (call inside a catch block).
inline WString CurrentExceptionText(const WString& operation)
{
    return ExceptionText(operation, ExceptionCode(std::current_exception()));
}

}  // namespace corvane
