// How Pellmoor's members fail: an HRESULT for the code, and COM error
// information naming the class (by its ProgID) and IScanProfileHelper, with
// a description for the client to show.
#pragma once

#include "platform/wintypes.h"

namespace pellmoor {

// The source every error-information object of Pellmoor names: the class's
// ProgID as its CLSID key records it (the version it was registered with).
extern const WCHAR* const kErrorSource;

// The code as a member returns it.  A system or network status gets the
// bits 0x80040000, so that 6118 becomes the failing HRESULT 0x800417E6; a
// code that is a failing HRESULT already (E_INVALIDARG, E_POINTER) stays as
// it is.
constexpr HRESULT FailureCode(DWORD code)
{
    return static_cast<HRESULT>((code & 0x80000000u) ? code : code | 0x80040000u);
}

// Reports `code` (a status or a failing HRESULT): the description is `text` when one is given, else the
// system's text for the code.  With a description the thread's error
// information is set; without one it is cleared, so a client never reads an
// earlier call's.  Answers FailureCode(code), or E_FAIL when the report
// itself fails.
HRESULT ReportFailure(DWORD code, const WCHAR* text = nullptr) noexcept;

}  // namespace pellmoor
