// The three texts of the "General" report that are more than a copy of a
// field: password age, plain numbers and logon hours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "corvane/collectors/users/user_info.h"
#include "platform/wtext.h"

namespace {

using corvane::UserInfo;

std::string PasswordAge(DWORD seconds)
{
    WString text = OLESTR("old");
    UserInfo::FormatPasswordAge(seconds, text);
    return ToUtf8(text);
}

TEST(FormatPasswordAge, DaysHoursMinutesAndSecondsOfUnsignedSeconds)
{
    const std::pair<DWORD, const char*> cases[] = {
        {0, "0 Day(s), 0 Hr(s), 0 Min(s), 0 Sec(s)"},
        {59, "0 Day(s), 0 Hr(s), 0 Min(s), 59 Sec(s)"},
        {60, "0 Day(s), 0 Hr(s), 1 Min(s), 0 Sec(s)"},
        {3599, "0 Day(s), 0 Hr(s), 59 Min(s), 59 Sec(s)"},
        {86399, "0 Day(s), 23 Hr(s), 59 Min(s), 59 Sec(s)"},
        {86400, "1 Day(s), 0 Hr(s), 0 Min(s), 0 Sec(s)"},
        {90061, "1 Day(s), 1 Hr(s), 1 Min(s), 1 Sec(s)"},
        {0xFFFFFFFF, "49710 Day(s), 6 Hr(s), 28 Min(s), 15 Sec(s)"},  // unsigned: no negative age
    };
    for (const auto& [seconds, expected] : cases) EXPECT_EQ(PasswordAge(seconds), expected) << seconds;
}

TEST(FormatNumber, SignedThirtyTwoBitDecimal)
{
    const std::pair<LONG, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {500, "500"}, {-1, "-1"}, {static_cast<LONG>(0x80000000u), "-2147483648"}, {2147483647, "2147483647"},
    };
    for (const auto& [number, expected] : cases) {
        WString text = OLESTR("previous text");
        UserInfo::FormatNumber(number, text);
        EXPECT_EQ(ToUtf8(text), expected) << number;
    }
}

std::string LogonHours(const std::vector<BYTE>& bitmap)
{
    WString text = OLESTR("previous text");
    UserInfo::FormatLogonHours(bitmap.empty() ? nullptr : bitmap.data(), &text);
    return ToUtf8(text);
}

std::vector<BYTE> Bitmap(std::initializer_list<std::pair<int, BYTE>> bytes)
{
    std::vector<BYTE> bitmap(21, 0);
    for (const auto& [index, value] : bytes) bitmap[index] = value;
    return bitmap;
}

TEST(FormatLogonHours, OneEntryPerAllowedHourFromSundayToSaturday)
{
    struct Case {
        const char* what;
        std::vector<BYTE> bitmap;
        std::string expected;
    };
    std::string everyHour;
    for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
        for (int hour = 0; hour < 24; ++hour) {
            char entry[40];
            std::snprintf(entry, sizeof entry, "%s %02d:00-%02d:59,", day, hour, hour);
            everyHour += entry;
        }
    const Case cases[] = {
        {"no bitmap", {}, ""},
        {"no hour", Bitmap({}), ""},
        {"Sunday 00 only", Bitmap({{0, 0x01}}), "Sunday 00:00-00:59,"},
        {"Saturday 23 only", Bitmap({{20, 0x80}}), "Saturday 23:00-23:59,"},
        // Neighbours are not merged; byte 4 is Monday 08-15, byte 5 bit 1 Monday 17.
        {"a partial week", Bitmap({{4, 0x03}, {5, 0x02}, {10, 0x80}}),
         "Monday 08:00-08:59,Monday 09:00-09:59,Monday 17:00-17:59,Wednesday 15:00-15:59,"},
        {"every hour", std::vector<BYTE>(21, 0xFF), everyHour},
    };
    for (const Case& c : cases) EXPECT_EQ(LogonHours(c.bitmap), c.expected) << c.what;
    EXPECT_EQ(std::count(everyHour.begin(), everyHour.end(), ','), 168);
    UserInfo::FormatLogonHours(Bitmap({{0, 1}}).data(), nullptr);  // nothing to write into: nothing happens
}

}  // namespace
