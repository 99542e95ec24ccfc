// The texts of the "General" report's columns that need more than a copy.
#include <cstdio>

#include "corvane/framework/decimal_text.h"
#include "platform/wtext.h"
#include "user_info.h"

namespace corvane {

namespace {

const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr int kLogonHourBytes = 21;

}  // namespace

void UserInfo::FormatPasswordAge(DWORD seconds, WString& text)
{
    const DWORD days = seconds / 86400;
    const DWORD rest = seconds % 86400;
    const DWORD hours = rest / 3600;
    const DWORD minutes = rest % 3600 / 60;
    const DWORD secs = rest % 3600 % 60;
    char out[96];
    std::snprintf(out, sizeof out, "%d Day(s), %d Hr(s), %d Min(s), %d Sec(s)", static_cast<int>(days),
                  static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(secs));
    text = FromUtf8(out);
}

void UserInfo::FormatNumber(LONG number, WString& text)
{
    text.clear();
    text = DecimalText(number);
}

void UserInfo::FormatLogonHours(const BYTE* bitmap, WString* text)
{
    if (!text) return;
    text->clear();
    if (!bitmap) return;
    // Each allowed hour is its own entry, neighbours not merged, each with
    // its comma: the hours as stored, without a time-zone shift.
    for (int byte = 0; byte < kLogonHourBytes; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            if (!(bitmap[byte] & (1u << bit))) continue;
            const int hour = byte % 3 * 8 + bit;
            char entry[32];
            std::snprintf(entry, sizeof entry, "%s %02d:00-%02d:59,", kDays[byte / 3], hour, hour);
            *text += FromUtf8(entry);
        }
    }
}

}  // namespace corvane
