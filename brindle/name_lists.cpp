/*
 * Turns sets of bits into readable lists of names and back. ListText walks a table in order and
 * hands the names it finds to JoinNames; ReadList cuts a text with Tokens and looks each part up
 * in a table. MonthNames can serve both directions, while the week days have a second table for
 * reading, since there the order decides which of two names in one token wins.
 */
#include "brindle/name_lists.h"

namespace brindle {

const std::vector<NamedBit>& WeekDayNames()
{
    static const std::vector<NamedBit> names = {
        {OLESTR("SUNDAY"), 0x01},   {OLESTR("MONDAY"), 0x02}, {OLESTR("TUESDAY"), 0x04},  {OLESTR("WEDNESDAY"), 0x08},
        {OLESTR("THURSDAY"), 0x10}, {OLESTR("FRIDAY"), 0x20}, {OLESTR("SATURDAY"), 0x40},
    };
    return names;
}

const std::vector<NamedBit>& WeekDaySearchOrder()
{
    static const std::vector<NamedBit> names = {
        {OLESTR("MONDAY"), 0x02}, {OLESTR("TUESDAY"), 0x04},  {OLESTR("WEDNESDAY"), 0x08}, {OLESTR("THURSDAY"), 0x10},
        {OLESTR("FRIDAY"), 0x20}, {OLESTR("SATURDAY"), 0x40}, {OLESTR("SUNDAY"), 0x01},
    };
    return names;
}

const std::vector<NamedBit>& MonthNames()
{
    static const std::vector<NamedBit> names = {
        {OLESTR("JANUARY"), 0x001}, {OLESTR("FEBRUARY"), 0x002}, {OLESTR("MARCH"), 0x004},
        {OLESTR("APRIL"), 0x008},   {OLESTR("MAY"), 0x010},      {OLESTR("JUNE"), 0x020},
        {OLESTR("JULY"), 0x040},    {OLESTR("AUGUST"), 0x080},   {OLESTR("SEPTEMBER"), 0x100},
        {OLESTR("OCTOBER"), 0x200}, {OLESTR("NOVEMBER"), 0x400}, {OLESTR("DECEMBER"), 0x800},
    };
    return names;
}

WString JoinNames(const std::vector<const WCHAR*>& names)
{
    WString text;
    for (const WCHAR* name : names) {
        text += name;
        text += OLESTR(" | ");
    }
    // Cut at the last bar: "SUNDAY | MONDAY | " reads "SUNDAY | MONDAY ".
    const size_t bar = text.find_last_of(OLESTR('|'));
    // With no names there is no bar to cut, and the text stays empty.
    if (bar != WString::npos) text.erase(bar);
    return text;
}

WString ListText(DWORD bits, const std::vector<NamedBit>& table)
{
    std::vector<const WCHAR*> names;
    for (const NamedBit& entry : table)
        if (bits & entry.bit) names.push_back(entry.name);
    return JoinNames(names);
}

std::vector<WString> Tokens(const WCHAR* text, WCHAR separator)
{
    // Starting with one part makes back() valid before the first separator; "A||B" gives "A", ""
    // and "B".
    std::vector<WString> tokens(1);
    for (const WCHAR* c = text; c && *c; ++c) {
        if (*c == separator)
            tokens.emplace_back();
        else
            tokens.back().push_back(*c);
    }
    return tokens;
}

DWORD ReadList(const WCHAR* text, const std::vector<NamedBit>& searchOrder)
{
    DWORD bits = 0;
    for (const WString& token : Tokens(text)) {
        DWORD bit = 0;
        // The name may stand anywhere in the token, so the blanks around a bar do no harm, but
        // case counts. There is no break on a match, so a later entry replaces an earlier one.
        // "MONDAY | FRIDAY" gives 0x02 | 0x20 = 0x22; a token without a known name adds 0.
        for (const NamedBit& entry : searchOrder)
            if (token.find(entry.name) != WString::npos) bit = entry.bit;
        bits |= bit;
    }
    return bits;
}

}  // namespace brindle
