// The time and date texts Brindle exchanges: read as "hour:minute" on a
// 24-hour clock and "month/day/year", written as "h:mm AM" and "m/d/yyyy".
#pragma once

#include "platform/kernel.h"

namespace brindle {

// Passes when both parts exist, the hour is 0 to 24 and the minute 0 to 60
// (24 and 60 are handed on as they are: the Task Scheduler refuses them).
bool ReadTime(const WCHAR* text, WORD& hour, WORD& minute);
// Passes when the month is 1 to 12, the day 1 to 31 and the year 1000 or more.
bool ReadDate(const WCHAR* text, WORD& month, WORD& day, WORD& year);

// "%d:%02d AM" / "%d:%02d PM" on the 12-hour clock.
WString TimeText(WORD hour, WORD minute);
// "%d/%d/%d": month, day, year.
WString DateText(WORD month, WORD day, WORD year);
// "%u/%u/%u\t%u:%02u" of a run time: month, day, year, a tab, hour and minute.
WString RunTimeText(const SYSTEMTIME& time);

}  // namespace brindle
