/*
 * Turns hour:minute and month/day/year texts into WORD fields, and such fields back into text. The
 * readers split the text with Tokens, read the parts leniently through Number and then check
 * ranges, so a part without digits is refused only where 0 is out of range. The writers share
 * Format.
 */
#include "brindle/time_date.h"

#include <cstdio>
#include <vector>

#include "brindle/name_lists.h"
#include "platform/wtext.h"

namespace brindle {
namespace {

// A part read as a decimal number from its leading digits (after blanks and
// a sign), as the C runtime reads one; a part without digits reads 0.
long Number(const WString& part)
{
    size_t at = 0;
    while (at < part.size() && (part[at] == OLESTR(' ') || part[at] == OLESTR('\t'))) ++at;
    bool negative = false;
    if (at < part.size() && (part[at] == OLESTR('-') || part[at] == OLESTR('+'))) negative = part[at++] == OLESTR('-');
    long value = 0;
    // Reading stops once the value reaches 1000000, so a long run of digits cannot overflow:
    // 12345678 gives 1234567, still beyond the ranges checked below.
    while (at < part.size() && part[at] >= OLESTR('0') && part[at] <= OLESTR('9') && value < 1000000)
        value = value * 10 + (part[at++] - OLESTR('0'));
    return negative ? -value : value;
}

WString Format(const char* format, unsigned a, unsigned b, unsigned c = 0, unsigned d = 0, unsigned e = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c, d, e);
    return FromUtf8(text);
}

}  // namespace

bool ReadTime(const WCHAR* text, WORD& hour, WORD& minute)
{
    std::vector<WString> parts = Tokens(text, OLESTR(':'));
    if (parts.size() < 2) return false;
    const long h = Number(parts[0]), m = Number(parts[1]);
    if (h < 0 || h > 24 || m < 0 || m > 60) return false;
    // Written only after both checks pass, so a refused text leaves the caller's values alone.
    hour = static_cast<WORD>(h);
    minute = static_cast<WORD>(m);
    return true;
}

bool ReadDate(const WCHAR* text, WORD& month, WORD& day, WORD& year)
{
    std::vector<WString> parts = Tokens(text, OLESTR('/'));
    // Missing parts become empty, read as 0 and fail the range checks: 5/6 has year 0.
    parts.resize(3);
    const long m = Number(parts[0]), d = Number(parts[1]), y = Number(parts[2]);
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1000 || y > 0xFFFF) return false;
    month = static_cast<WORD>(m);
    day = static_cast<WORD>(d);
    year = static_cast<WORD>(y);
    return true;
}

WString TimeText(WORD hour, WORD minute)
{
    // Hours 0 and 12 both show as 12, and 13:05 becomes 1:05 PM.
    const unsigned twelve = hour % 12 == 0 ? 12 : hour % 12;
    return Format(hour < 12 ? "%u:%02u AM" : "%u:%02u PM", twelve, minute);
}

WString DateText(WORD month, WORD day, WORD year) { return Format("%u/%u/%u", month, day, year); }

WString RunTimeText(const SYSTEMTIME& time)
{
    return Format("%u/%u/%u\t%u:%02u", time.wMonth, time.wDay, time.wYear, time.wHour, time.wMinute);
}

}  // namespace brindle
