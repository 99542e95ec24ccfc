// The forms in which Brindle hands values to automation clients: 32-bit
// integers and texts in VARIANTs, lists as one-dimensional arrays of text
// VARIANTs (lower bound 0); and how it reads the optional arguments.
#pragma once

#include <optional>
#include <vector>

#include "platform/oleauto.h"

namespace brindle {

void PutNumber(LONG value, VARIANT* out);
HRESULT PutText(const WString& text, VARIANT* out);
// An element without a text stays an empty VARIANT.  E_OUTOFMEMORY with
// `out` unchanged when the array cannot be made.
HRESULT PutTextArray(const std::vector<std::optional<WString>>& texts, VARIANT* out);
// A new BSTR of `text` into *out; E_OUTOFMEMORY when it cannot be made.
HRESULT PutBstr(const WString& text, BSTR* out);

// An optional text: left out, null, empty or an empty text is not given.
std::optional<WString> OptionalText(const VARIANT& value);
// An optional number: not given (or not a number) gives `fallback`.
LONG OptionalNumber(const VARIANT& value, LONG fallback);

}  // namespace brindle
