// System faults as C++ exceptions.  On Windows an access violation or a
// similar fault inside a call reaches the caller's structured handler with
// an exception code (0xC0000005 and the like).  Here the platform layer
// raises a SystemFault carrying that code instead, so the same handlers
// catch it and report the same code.
#pragma once

#include <exception>

#include "wintypes.h"

namespace comrt {

constexpr DWORD kAccessViolation = 0xC0000005;

class SystemFault : public std::exception {
public:
    explicit SystemFault(DWORD code) : m_code(code) {}
    DWORD Code() const noexcept { return m_code; }
    const char* what() const noexcept override { return "system fault"; }

private:
    DWORD m_code;
};

}  // namespace comrt
