// The three texts of the "General" report that are more than a copy of a
// field: password age, plain numbers and logon hours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corvane/collectors/users/user_info.h"
#include "platform/wtext.h"

namespace {

using corvane::UserInfo;

std::string PasswordAge(DWORD seconds)
{
    // Starts with text in it, so a formatter that appended to its output instead of replacing it
    // would fail every case.
    WString text = OLESTR("old");
    UserInfo::FormatPasswordAge(seconds, text);
    return ToUtf8(text);
}

TEST(FormatPasswordAge, DaysHoursMinutesAndSecondsOfUnsignedSeconds)
{
    // The values sit on both sides of the minute and day limits. For the largest, 4294967295 is
    // 49710 days (4294944000 seconds) with 23295 left: 6 hours leave 1695, 28 minutes leave 15.
    // Read as signed it would be -1.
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
    // The number of seconds is added to the failure message, since the loop would otherwise not
    // tell which case broke.
    for (const auto& [seconds, expected] : cases) EXPECT_EQ(PasswordAge(seconds), expected) << seconds;
}

TEST(FormatNumber, SignedThirtyTwoBitDecimal)
{
    // The smallest value is made by a cast because 2147483648, the literal before a minus sign is
    // applied, does not fit a signed 32-bit type.
    const std::pair<LONG, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {500, "500"}, {-1, "-1"}, {static_cast<LONG>(0x80000000u), "-2147483648"}, {2147483647, "2147483647"},
    };
    for (const auto& [number, expected] : cases) {
        // Filled anew for each case, so that leftovers of the earlier text would show up in the
        // comparison.
        WString text = OLESTR("previous text");
        UserInfo::FormatNumber(number, text);
        EXPECT_EQ(ToUtf8(text), expected) << number;
    }
}

// An empty vector stands for an account without a bitmap and is passed on as a null pointer. Any
// other must hold the full 21 bytes, because the formatter is given no length.
std::string LogonHours(const std::vector<BYTE>& bitmap)
{
    // The old text must be gone even when no hour is allowed: the null and all-zero cases expect
    // "" and not this text.
    WString text = OLESTR("previous text");
    UserInfo::FormatLogonHours(bitmap.empty() ? nullptr : bitmap.data(), &text);
    return ToUtf8(text);
}

// Builds a week from the few bytes that matter, as pairs of byte index and value; the other bytes
// stay 0, which allows no hour.
std::vector<BYTE> Bitmap(std::initializer_list<std::pair<int, BYTE>> bytes)
{
    // 7 days of 24 hours are 168 bits, or 21 bytes. Bit b of byte n is hour n * 8 + b of the week,
    // counted from Sunday 00:00 with the lowest bit first.
    std::vector<BYTE> bitmap(21, 0);
    // The index is not checked and has to lie between 0 and 20.
    for (const auto& [index, value] : bytes) bitmap[index] = value;
    return bitmap;
}

// Every hour of the week, written out: Sunday 00 to Saturday 23, each entry
// with its comma.
const char* const kEveryHour =
    "Sunday 00:00-00:59,Sunday 01:00-01:59,Sunday 02:00-02:59,Sunday 03:00-03:59,"
    "Sunday 04:00-04:59,Sunday 05:00-05:59,Sunday 06:00-06:59,Sunday 07:00-07:59,"
    "Sunday 08:00-08:59,Sunday 09:00-09:59,Sunday 10:00-10:59,Sunday 11:00-11:59,"
    "Sunday 12:00-12:59,Sunday 13:00-13:59,Sunday 14:00-14:59,Sunday 15:00-15:59,"
    "Sunday 16:00-16:59,Sunday 17:00-17:59,Sunday 18:00-18:59,Sunday 19:00-19:59,"
    "Sunday 20:00-20:59,Sunday 21:00-21:59,Sunday 22:00-22:59,Sunday 23:00-23:59,"
    "Monday 00:00-00:59,Monday 01:00-01:59,Monday 02:00-02:59,Monday 03:00-03:59,"
    "Monday 04:00-04:59,Monday 05:00-05:59,Monday 06:00-06:59,Monday 07:00-07:59,"
    "Monday 08:00-08:59,Monday 09:00-09:59,Monday 10:00-10:59,Monday 11:00-11:59,"
    "Monday 12:00-12:59,Monday 13:00-13:59,Monday 14:00-14:59,Monday 15:00-15:59,"
    "Monday 16:00-16:59,Monday 17:00-17:59,Monday 18:00-18:59,Monday 19:00-19:59,"
    "Monday 20:00-20:59,Monday 21:00-21:59,Monday 22:00-22:59,Monday 23:00-23:59,"
    "Tuesday 00:00-00:59,Tuesday 01:00-01:59,Tuesday 02:00-02:59,Tuesday 03:00-03:59,"
    "Tuesday 04:00-04:59,Tuesday 05:00-05:59,Tuesday 06:00-06:59,Tuesday 07:00-07:59,"
    "Tuesday 08:00-08:59,Tuesday 09:00-09:59,Tuesday 10:00-10:59,Tuesday 11:00-11:59,"
    "Tuesday 12:00-12:59,Tuesday 13:00-13:59,Tuesday 14:00-14:59,Tuesday 15:00-15:59,"
    "Tuesday 16:00-16:59,Tuesday 17:00-17:59,Tuesday 18:00-18:59,Tuesday 19:00-19:59,"
    "Tuesday 20:00-20:59,Tuesday 21:00-21:59,Tuesday 22:00-22:59,Tuesday 23:00-23:59,"
    "Wednesday 00:00-00:59,Wednesday 01:00-01:59,Wednesday 02:00-02:59,Wednesday 03:00-03:59,"
    "Wednesday 04:00-04:59,Wednesday 05:00-05:59,Wednesday 06:00-06:59,Wednesday 07:00-07:59,"
    "Wednesday 08:00-08:59,Wednesday 09:00-09:59,Wednesday 10:00-10:59,Wednesday 11:00-11:59,"
    "Wednesday 12:00-12:59,Wednesday 13:00-13:59,Wednesday 14:00-14:59,Wednesday 15:00-15:59,"
    "Wednesday 16:00-16:59,Wednesday 17:00-17:59,Wednesday 18:00-18:59,Wednesday 19:00-19:59,"
    "Wednesday 20:00-20:59,Wednesday 21:00-21:59,Wednesday 22:00-22:59,Wednesday 23:00-23:59,"
    "Thursday 00:00-00:59,Thursday 01:00-01:59,Thursday 02:00-02:59,Thursday 03:00-03:59,"
    "Thursday 04:00-04:59,Thursday 05:00-05:59,Thursday 06:00-06:59,Thursday 07:00-07:59,"
    "Thursday 08:00-08:59,Thursday 09:00-09:59,Thursday 10:00-10:59,Thursday 11:00-11:59,"
    "Thursday 12:00-12:59,Thursday 13:00-13:59,Thursday 14:00-14:59,Thursday 15:00-15:59,"
    "Thursday 16:00-16:59,Thursday 17:00-17:59,Thursday 18:00-18:59,Thursday 19:00-19:59,"
    "Thursday 20:00-20:59,Thursday 21:00-21:59,Thursday 22:00-22:59,Thursday 23:00-23:59,"
    "Friday 00:00-00:59,Friday 01:00-01:59,Friday 02:00-02:59,Friday 03:00-03:59,"
    "Friday 04:00-04:59,Friday 05:00-05:59,Friday 06:00-06:59,Friday 07:00-07:59,"
    "Friday 08:00-08:59,Friday 09:00-09:59,Friday 10:00-10:59,Friday 11:00-11:59,"
    "Friday 12:00-12:59,Friday 13:00-13:59,Friday 14:00-14:59,Friday 15:00-15:59,"
    "Friday 16:00-16:59,Friday 17:00-17:59,Friday 18:00-18:59,Friday 19:00-19:59,"
    "Friday 20:00-20:59,Friday 21:00-21:59,Friday 22:00-22:59,Friday 23:00-23:59,"
    "Saturday 00:00-00:59,Saturday 01:00-01:59,Saturday 02:00-02:59,Saturday 03:00-03:59,"
    "Saturday 04:00-04:59,Saturday 05:00-05:59,Saturday 06:00-06:59,Saturday 07:00-07:59,"
    "Saturday 08:00-08:59,Saturday 09:00-09:59,Saturday 10:00-10:59,Saturday 11:00-11:59,"
    "Saturday 12:00-12:59,Saturday 13:00-13:59,Saturday 14:00-14:59,Saturday 15:00-15:59,"
    "Saturday 16:00-16:59,Saturday 17:00-17:59,Saturday 18:00-18:59,Saturday 19:00-19:59,"
    "Saturday 20:00-20:59,Saturday 21:00-21:59,Saturday 22:00-22:59,Saturday 23:00-23:59,";

TEST(FormatLogonHours, OneEntryPerAllowedHourFromSundayToSaturday)
{
    // `what` names the case in the failure message, which is easier to find than one long list of
    // hours compared with another.
    struct Case {
        const char* what;
        std::vector<BYTE> bitmap;
        std::string expected;
    };
    // Saturday 23 is byte 20, bit 7: 20 * 8 + 7 = 167 = 6 * 24 + 23. In the partial week, byte 4
    // with 0x03 gives hours 32 and 33, Monday 08 and 09; byte 5 with 0x02 gives hour 41, Monday
    // 17; byte 10 with 0x80 gives hour 87 = 3 * 24 + 15, Wednesday 15.
    const Case cases[] = {
        {"no bitmap", {}, ""},
        {"no hour", Bitmap({}), ""},
        {"Sunday 00 only", Bitmap({{0, 0x01}}), "Sunday 00:00-00:59,"},
        {"Saturday 23 only", Bitmap({{20, 0x80}}), "Saturday 23:00-23:59,"},
        // Neighbours are not merged; byte 4 is Monday 08-15, byte 5 bit 1 Monday 17.
        {"a partial week", Bitmap({{4, 0x03}, {5, 0x02}, {10, 0x80}}),
         "Monday 08:00-08:59,Monday 09:00-09:59,Monday 17:00-17:59,Wednesday 15:00-15:59,"},
        {"every hour", std::vector<BYTE>(21, 0xFF), kEveryHour},
    };
    for (const Case& c : cases) EXPECT_EQ(LogonHours(c.bitmap), c.expected) << c.what;
    const std::string everyHour = kEveryHour;
    EXPECT_EQ(std::count(everyHour.begin(), everyHour.end(), ','), 168);
    // The temporary bitmap lives until the end of this full expression, so its data pointer stays
    // valid during the call. The check is that the call returns without writing through the null
    // pointer.
    UserInfo::FormatLogonHours(Bitmap({{0, 1}}).data(), nullptr);  // nothing to write into: nothing happens
}

}  // namespace
