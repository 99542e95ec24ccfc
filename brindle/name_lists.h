// The texts in which Brindle exchanges sets of bits: task flags, week days
// and months.  A list written is the names of the bits present, in table
// order, each followed by " | ", with the last "|" removed (so a non-empty
// list ends with one blank); a list read is split at "|" and each token
// adds the bit of the last name of the table it contains.
#pragma once

#include <vector>

#include "platform/wintypes.h"

namespace brindle {

struct NamedBit {
    const WCHAR* name;
    DWORD bit;
};

// Week days in bit order (SUNDAY 0x01 ... SATURDAY 0x40).
const std::vector<NamedBit>& WeekDayNames();
// Months in calendar order (JANUARY 0x001 ... DECEMBER 0x800).
const std::vector<NamedBit>& MonthNames();

// Joins names followed by " | " and drops the last "|".
WString JoinNames(const std::vector<const WCHAR*>& names);
WString ListText(DWORD bits, const std::vector<NamedBit>& table);
// For each token, the bit of the last name in `searchOrder` that it contains.
DWORD ReadList(const WCHAR* text, const std::vector<NamedBit>& searchOrder);
// The parts of a text split at `separator` ("|" for the lists, ":" and "/"
// for times and dates): always at least one, empty parts kept; a null text
// is one empty part.
std::vector<WString> Tokens(const WCHAR* text, WCHAR separator = OLESTR('|'));

// Days are searched from MONDAY to SATURDAY, then SUNDAY.
const std::vector<NamedBit>& WeekDaySearchOrder();

}  // namespace brindle
