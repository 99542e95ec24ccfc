// Conversions between the 16-bit wide texts of the Windows interfaces and
// UTF-8, and the letter-case rules Windows applies to names.
#pragma once

#include <string>
#include <string_view>

#include "wintypes.h"

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.  A null pointer is "".
std::string ToUtf8(const WCHAR* text);
std::string ToUtf8(const WCHAR* text, size_t length);
std::string ToUtf8(const WString& text);

// UTF-8 to UTF-16; malformed sequences become U+FFFD.
WString FromUtf8(std::string_view text);

// Length of a NUL-terminated wide text (0 for a null pointer).
size_t WideLength(const WCHAR* text);

// Case-insensitive comparison as Windows compares names (simple case folding
// of the Latin, Greek and Cyrillic letters); null pointers count as "".
int CompareNoCase(const WCHAR* a, const WCHAR* b);
inline bool EqualsNoCase(const WCHAR* a, const WCHAR* b) { return CompareNoCase(a, b) == 0; }
inline bool EqualsNoCase(const WString& a, const WString& b) { return CompareNoCase(a.c_str(), b.c_str()) == 0; }
WCHAR FoldCase(WCHAR c);
WString ToUpperText(WString text);
WString ToLowerText(WString text);
