/*
 * Breaks a time into local calendar fields and prints the ones the requested form asks for into a
 * local buffer. The caller's text is assigned in one place, after the switch, so an early return
 * or an exception before it leaves the old text in place.
 */
#include <cstdio>

#include "corvane/framework/host_utils.h"
#include "platform/calendar_time.h"
#include "platform/wtext.h"
#include "utility_exception.h"

namespace corvane {

namespace {

// Indexed by tm_mon, which runs from 0 to 11, so January must stay first.
const char* const kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Indexed by tm_wday, where Sunday is 0.
const char* const kWeekdayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The week of the year as the reports count it: days since 1 January,
// divided by 7, rounded up.
int WeekOfYear(int dayOfYear) { return dayOfYear / 7 + (dayOfYear % 7 != 0 ? 1 : 0); }

}  // namespace

void FormatTime(std::time_t time, int form, WString& text)
{
    try {
        std::tm local{};
        if (!platform::LocalCalendarTime(time, local)) return;

        // The calendar fields count months from 0 and years from 1900, so tm_mon 2 and tm_year 124
        // mean March 2024.
        int month = local.tm_mon + 1;
        int day = local.tm_mday;
        int year = local.tm_year + 1900;
        char out[64];
        switch (form) {
            case 1:
                std::snprintf(out, sizeof out, "%02d/%02d/%4d", month, day, year);
                break;
            case 2:
                std::snprintf(out, sizeof out, "%02d-%3s-%4d", day, kMonthAbbreviations[local.tm_mon], year);
                break;
            case 3:
                std::snprintf(out, sizeof out, "%s", kMonthNames[local.tm_mon]);
                break;
            case 4:
                std::snprintf(out, sizeof out, "%d", year);
                break;
            case 5:
                std::snprintf(out, sizeof out, "%d", day);
                break;
            case 7:
                // tm_yday is 0 on 1 January, so that day gives 0, 2 to 8 January give 1 and 9
                // January (8 / 7 = 1, remainder 1) gives 2.
                std::snprintf(out, sizeof out, "%d", WeekOfYear(local.tm_yday));
                break;
            case 8:
                std::snprintf(out, sizeof out, "%s", kWeekdayNames[local.tm_wday]);
                break;
            case 9:
                std::snprintf(out, sizeof out, "%02d/%02d/%4d %02d:%02d", month, day, year, local.tm_hour,
                              local.tm_min);
                break;
            case 10: {
                // Hours 0 and 12 both show as 12, and 13 shows as 1. AM or PM is chosen from the
                // 24-hour value, so 00:05 prints as "12:05 AM" and 12:05 as "12:05 PM".
                int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
                std::snprintf(out, sizeof out, "%02d/%02d/%4d %02d:%02d %2s", month, day, year, hour, local.tm_min,
                              local.tm_hour < 12 ? "AM" : "PM");
                break;
            }
            default:  // 6 and unknown forms write nothing
                // Returns instead of breaking, since the buffer holds nothing yet and must not be
                // copied to the text.
                return;
        }
        text = FromUtf8(out);
    } catch (...) {
        host_utils::LogCaughtException(OLESTR("FormatTime"));
    }
}

}  // namespace corvane
