// How every member of Brindle's three classes fails: COM error information
// naming JobScheduler (its ProgID) and IJobScheduler, with the system's
// text for the failure code, and the code with the bits 0x80040000.
#pragma once

#include <new>

#include "platform/wintypes.h"

namespace brindle {

extern const WCHAR* const kErrorSource;

// The code as a member returns it: 0x80040000 added unless it is a failing
// HRESULT already (0x8004130D and 0x80070005 stay as they are).
constexpr HRESULT FailureCode(DWORD code)
{
    return static_cast<HRESULT>((code & 0x80000000u) ? code : code | 0x80040000u);
}

// The description of `code`: the system's message text without its line
// break, or netmsg.dll's for a network status ("This Computer Name is
// Invalid" for 2351, in either form), empty when neither has one.
WString FailureText(DWORD code);

// Sets the error information for `code` (cleared when the description is
// empty) and answers FailureCode(code); E_FAIL when the report itself fails.
HRESULT ReportFailure(DWORD code) noexcept;
// A failure without a description (the schedule indexes, a task missing
// from an object): the error information is cleared.
HRESULT PlainFailure(HRESULT code) noexcept;

// Runs a member's work, turning what it throws into a reported failure:
// E_OUTOFMEMORY when memory ran out, E_FAIL for anything else.  Every COM
// member of the three classes runs its work through it, so no C++
// exception crosses the COM boundary.
template <class Work>
HRESULT Guarded(Work work) noexcept
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return ReportFailure(static_cast<DWORD>(E_OUTOFMEMORY));
    } catch (...) {
        return ReportFailure(static_cast<DWORD>(E_FAIL));
    }
}

}  // namespace brindle
