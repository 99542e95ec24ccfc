/*
 * Checks triggers, describes them in English and works out when a set of them runs next. Dates
 * become day numbers and times become minutes since 1970, so comparing and stepping is integer
 * arithmetic; only the final result is turned back into a calendar date. NextRunTime takes the
 * earliest answer of NextRunOf, which walks day by day and asks FiresOn about each candidate. That
 * walk divides by the trigger's intervals, so NextRunTime first skips the triggers that
 * ValidTrigger refuses, while TriggerText copes with values out of range.
 */
#include "trigger_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/sim/time_math.h"
#include "platform/wtext.h"

namespace sim {

namespace {

// Indexed by bit number of a days-of-the-week mask, so Sunday has to stay first, matching the
// weekday numbers FiresOn shifts by.
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekNames[] = {"first", "second", "third", "fourth", "last"};
// How far ahead the next run is looked for: ten years.
constexpr int64_t kDaysAhead = 3660;

bool DateExists(unsigned year, unsigned month, unsigned day)
{
    // The month is tested before DaysInMonth is called, so that function sees only months 1 to 12.
    // The years are the range a SYSTEMTIME allows.
    return year >= 1601 && year <= 30827 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int64_t Days(unsigned year, unsigned month, unsigned day) { return DaysFromCivil(year, month, day); }

std::string Time12(unsigned hour, unsigned minute)
{
    char text[32];
    // Hours 0 and 12 both show as 12: 0:05 gives "12:05 AM", 12:05 gives "12:05 PM" and 13:05
    // gives "1:05 PM".
    std::snprintf(text, sizeof text, "%u:%02u %s", hour % 12 == 0 ? 12 : hour % 12, minute, hour < 12 ? "AM" : "PM");
    return text;
}

std::string Date(unsigned year, unsigned month, unsigned day)
{
    return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

// Bit i selects names[i], and bits past the end of the array are ignored. With kDayNames, 0x22 has
// bits 1 and 5 set and gives "Mon, Fri"; 0 gives an empty text.
template <size_t N>
std::string Names(unsigned bits, const char* const (&names)[N])
{
    std::string list;
    for (size_t i = 0; i < N; ++i)
        if (bits & (1u << i)) list += (list.empty() ? "" : ", ") + std::string(names[i]);
    return list;
}

std::string MonthPart(unsigned months)
{
    // Only the low twelve bits decide whether this is every month.
    return (months & 0xFFF) == 0xFFF ? "of every month" : "of " + Names(months, kMonthNames);
}

std::string DayNumbers(uint32_t days)
{
    std::string list;
    // Bit 0 is day 1, so 0x4001 (bits 0 and 14) gives "1, 15". Bit 31 names no day and is not
    // looked at.
    for (unsigned d = 0; d < 31; ++d)
        if (days & (1u << d)) list += (list.empty() ? "" : ", ") + std::to_string(d + 1);
    return list;
}

// Whether the trigger fires on that day (the day's number since 1970).
bool FiresOn(const TASK_TRIGGER& t, int64_t day)
{
    const int64_t begin = Days(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
    if (day < begin) return false;
    // The end date itself still counts as a day the trigger may start on.
    if ((t.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE) && day > Days(t.wEndYear, t.wEndMonth, t.wEndDay)) return false;
    const CivilDate date = CivilFromDays(day);
    const unsigned weekday = WeekdayFromDays(day);
    switch (t.TriggerType) {
        case TASK_TIME_TRIGGER_ONCE:
            return day == begin;
        case TASK_TIME_TRIGGER_DAILY:
            // Counted from the begin date: with an interval of 3 it fires on begin, begin + 3,
            // begin + 6. The interval must not be zero.
            return (day - begin) % t.Type.Daily.DaysInterval == 0;
        case TASK_TIME_TRIGGER_WEEKLY: {
            // Weeks run from Sunday; the begin date's week is the first.
            const int64_t firstSunday = begin - WeekdayFromDays(begin);
            // If begin is a Wednesday, firstSunday is three days earlier and the days up to that
            // Saturday are week 0. With an interval of 2, the next week (1) is skipped and the one
            // after it (2) fires. Counting from begin itself would instead split weeks at
            // Wednesday.
            const int64_t week = (day - firstSunday) / 7;
            return week % t.Type.Weekly.WeeksInterval == 0 && (t.Type.Weekly.rgfDaysOfTheWeek & (1u << weekday));
        }
        case TASK_TIME_TRIGGER_MONTHLYDATE:
            // Months and days count from 1 but their bits from 0. A day the month does not have,
            // such as the 31st in April, simply never matches.
            return (t.Type.MonthlyDate.rgfMonths & (1u << (date.month - 1))) &&
                   (t.Type.MonthlyDate.rgfDays & (1u << (date.day - 1)));
        case TASK_TIME_TRIGGER_MONTHLYDOW: {
            if (!(t.Type.MonthlyDOW.rgfMonths & (1u << (date.month - 1)))) return false;
            if (!(t.Type.MonthlyDOW.rgfDaysOfTheWeek & (1u << weekday))) return false;
            const unsigned week = t.Type.MonthlyDOW.wWhichWeek;
            // The last such weekday is the one with no other a week later. In a month of 31 days
            // that is a date from 25 to 31, which may be the fourth or the fifth of its kind.
            if (week == TASK_LAST_WEEK) return date.day + 7 > DaysInMonth(date.year, date.month);
            // Dates 1 to 7 are week 1, 8 to 14 week 2: the 14th gives 13 / 7 + 1 = 2. Weeks here
            // are counted from the 1st, not from a Sunday.
            return (date.day - 1) / 7 + 1 == week;
        }
        default:
            return false;
    }
}

// Relies on the order of the enumeration, in which the calendar types come before the event types.
bool IsTimeTrigger(const TASK_TRIGGER& t) { return t.TriggerType <= TASK_TIME_TRIGGER_MONTHLYDOW; }

}  // namespace

// Answers the first problem found, or null when there is none. The common fields are checked for
// every type, so an event trigger needs an existing begin date too; the switch then looks only at
// the union member its type uses.
const char* TriggerProblem(const TASK_TRIGGER& t)
{
    if (t.cbTriggerSize != sizeof(TASK_TRIGGER)) return "its size is not that of a TASK_TRIGGER";
    // The cast turns a negative type into a large number, so one comparison catches both ends.
    if (static_cast<unsigned>(t.TriggerType) > TASK_EVENT_TRIGGER_AT_LOGON) return "its type is unknown";
    if (!DateExists(t.wBeginYear, t.wBeginMonth, t.wBeginDay)) return "its begin date does not exist";
    if (t.wStartHour > 23 || t.wStartMinute > 59) return "its start time is not a time of the day";
    if (t.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE) {
        if (!DateExists(t.wEndYear, t.wEndMonth, t.wEndDay)) return "its end date does not exist";
        // Both dates are known to exist by now. An end date equal to the begin date is accepted.
        if (Days(t.wEndYear, t.wEndMonth, t.wEndDay) < Days(t.wBeginYear, t.wBeginMonth, t.wBeginDay))
            return "its end date comes before its start";
    }
    // An interval of zero means no repetition, and the duration is then not checked.
    if (t.MinutesInterval != 0 && t.MinutesInterval >= t.MinutesDuration)
        return "its repetition interval is not shorter than its duration";
    switch (t.TriggerType) {
        case TASK_TIME_TRIGGER_DAILY:
            if (t.Type.Daily.DaysInterval < 1) return "a daily trigger needs an interval of at least one day";
            return nullptr;
        case TASK_TIME_TRIGGER_WEEKLY:
            if (t.Type.Weekly.WeeksInterval < 1) return "a weekly trigger needs an interval of at least one week";
            if (t.Type.Weekly.rgfDaysOfTheWeek == 0) return "a weekly trigger needs at least one day of the week";
            if (t.Type.Weekly.rgfDaysOfTheWeek > 0x7F) return "its days of the week hold bits that name no day";
            return nullptr;
        case TASK_TIME_TRIGGER_MONTHLYDATE:
            if (t.Type.MonthlyDate.rgfDays == 0) return "a monthly trigger needs at least one day of the month";
            // Thirty-one days use bits 0 to 30, so only bit 31 can be wrong.
            if (t.Type.MonthlyDate.rgfDays >= 0x80000000u) return "its days of the month hold bits that name no day";
            if (t.Type.MonthlyDate.rgfMonths == 0) return "a monthly trigger needs at least one month";
            if (t.Type.MonthlyDate.rgfMonths > 0xFFF) return "its months hold bits that name no month";
            return nullptr;
        case TASK_TIME_TRIGGER_MONTHLYDOW:
            if (t.Type.MonthlyDOW.wWhichWeek < TASK_FIRST_WEEK || t.Type.MonthlyDOW.wWhichWeek > TASK_LAST_WEEK)
                return "its week of the month is not 1 to 5";
            if (t.Type.MonthlyDOW.rgfDaysOfTheWeek == 0) return "a monthly trigger needs at least one day of the week";
            if (t.Type.MonthlyDOW.rgfDaysOfTheWeek > 0x7F) return "its days of the week hold bits that name no day";
            if (t.Type.MonthlyDOW.rgfMonths == 0) return "a monthly trigger needs at least one month";
            if (t.Type.MonthlyDOW.rgfMonths > 0xFFF) return "its months hold bits that name no month";
            return nullptr;
        default:
            return nullptr;
    }
}

WString TriggerText(const TASK_TRIGGER& t)
{
    std::string text;
    // Built before the type is known; the event types use neither of these two texts.
    const std::string at = "At " + Time12(t.wStartHour, t.wStartMinute);
    const std::string starting = ", starting " + Date(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
    switch (t.TriggerType) {
        case TASK_TIME_TRIGGER_ONCE:
            text = at + " on " + Date(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
            break;
        case TASK_TIME_TRIGGER_DAILY:
            // An interval of 2 from 1 March 2024 at 9:00 reads "At 9:00 AM every 2 days, starting
            // 3/1/2024". Testing for <= 1 lets an interval of 0 read as every day.
            text = at + (t.Type.Daily.DaysInterval <= 1 ? std::string(" every day")
                                                        : " every " + std::to_string(t.Type.Daily.DaysInterval) + " days") +
                   starting;
            break;
        case TASK_TIME_TRIGGER_WEEKLY:
            text = at + " every " + Names(t.Type.Weekly.rgfDaysOfTheWeek, kDayNames) +
                   (t.Type.Weekly.WeeksInterval <= 1 ? std::string(" of every week")
                                                     : " of every " + std::to_string(t.Type.Weekly.WeeksInterval) + " weeks") +
                   starting;
            break;
        case TASK_TIME_TRIGGER_MONTHLYDATE:
            text = at + " on day " + DayNumbers(t.Type.MonthlyDate.rgfDays) + " " +
                   MonthPart(t.Type.MonthlyDate.rgfMonths) + starting;
            break;
        case TASK_TIME_TRIGGER_MONTHLYDOW: {
            const unsigned week = t.Type.MonthlyDOW.wWhichWeek;
            // The range test keeps an unchecked week number from indexing outside kWeekNames.
            text = at + " on the " + (week >= 1 && week <= 5 ? kWeekNames[week - 1] : "?") + " " +
                   Names(t.Type.MonthlyDOW.rgfDaysOfTheWeek, kDayNames) + " " + MonthPart(t.Type.MonthlyDOW.rgfMonths) +
                   starting;
            break;
        }
        case TASK_EVENT_TRIGGER_ON_IDLE:
            text = "Run when idle";
            break;
        case TASK_EVENT_TRIGGER_AT_SYSTEMSTART:
            text = "Run at system startup";
            break;
        case TASK_EVENT_TRIGGER_AT_LOGON:
            text = "Run at user logon";
            break;
    }
    // Repetition and end date are described for calendar triggers only, whereas the disabled mark
    // below is added to every type.
    if (IsTimeTrigger(t) && t.MinutesInterval != 0)
        text += ", every " + std::to_string(t.MinutesInterval) + " minute(s) for " + std::to_string(t.MinutesDuration) +
                " minute(s)";
    if (IsTimeTrigger(t) && (t.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE))
        text += ", ending " + Date(t.wEndYear, t.wEndMonth, t.wEndDay);
    if (t.rgFlags & TASK_TRIGGER_FLAG_DISABLED) text += " (disabled)";
    return FromUtf8(text);
}

namespace {

// The first run of one trigger after `nowMinute` (minutes since 1970),
// looking no further than `lastDay`.  A repeating trigger runs every
// MinutesInterval minutes from each start for as long as MinutesDuration
// lasts (a window that may reach into the next days), but never after the
// end of its end date.
std::optional<int64_t> NextRunOf(const TASK_TRIGGER& t, int64_t nowMinute, int64_t lastDay)
{
    const int64_t startMinute = t.wStartHour * 60 + t.wStartMinute;
    const bool repeats = t.MinutesInterval != 0;
    // Minutes after a start in which repetitions may still fall; the end is exclusive.
    const int64_t window = repeats ? t.MinutesDuration : 1;
    // A start on an earlier day may still be repeating now.
    const int64_t back = repeats ? std::min<int64_t>((startMinute + window) / 1440, kDaysAhead) : 0;
    // The look back above suffices for a window over midnight: a start at 23:00 (1380) lasting 180
    // minutes gives 1560 / 1440 = 1 day, so at 01:00 yesterday's start is still considered.
    const int64_t begin = Days(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
    const int64_t today = nowMinute / 1440;
    // The first minute after the end date: an end on day 100 gives 101 * 1440 = 145440, and a run
    // has to come before it.
    const int64_t stop = (t.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE)
                             ? (Days(t.wEndYear, t.wEndMonth, t.wEndDay) + 1) * 1440
                             : INT64_MAX;
    std::optional<int64_t> best;
    for (int64_t day = std::max(begin, today - back); day <= lastDay; ++day) {
        const int64_t first = day * 1440 + startMinute;
        // Starts only get later from day to day, so once one is not earlier than the best run, no
        // following day can improve on it.
        if (best && first >= *best) break;
        if (!FiresOn(t, day)) continue;
        int64_t run = first;
        // A start in the current minute counts as past; the next run is strictly later than now.
        if (run <= nowMinute) {
            if (!repeats) continue;
            // The first repetition after now, if the window lasts that long.
            const int64_t steps = (nowMinute - first) / t.MinutesInterval + 1;
            // Start 9:00, every 15 minutes for 60: at 9:20 steps is 20 / 15 + 1 = 2, so the run is
            // 9:30. At 9:50 steps is 4, and 60 >= 60 ends the window, so 9:45 was its last run.
            if (steps * static_cast<int64_t>(t.MinutesInterval) >= window) continue;
            run = first + steps * static_cast<int64_t>(t.MinutesInterval);
        }
        // FiresOn has already refused starts after the end date; this catches repetitions that
        // carry on past its midnight.
        if (run >= stop) continue;
        // Windows may overlap, so an earlier day's next repetition can come later than a new day's
        // start; the smaller one is kept.
        if (!best || run < *best) best = run;
    }
    return best;
}

}  // namespace

HRESULT NextRunTime(const std::vector<TASK_TRIGGER>& triggers, const SYSTEMTIME& now, SYSTEMTIME& next)
{
    // Stays all zero unless S_OK is returned. The other results are success codes as well, so a
    // caller has to compare with S_OK rather than use SUCCEEDED.
    next = SYSTEMTIME{};
    bool anyEnabled = false, anyTime = false;
    std::optional<int64_t> best;  // minutes since 1970
    const int64_t today = Days(now.wYear, now.wMonth, now.wDay);
    // Seconds are dropped: at 9:00:30 a start at 9:00 is taken as already run.
    const int64_t nowMinute = today * 1440 + now.wHour * 60 + now.wMinute;
    for (const TASK_TRIGGER& t : triggers) {
        if (t.rgFlags & TASK_TRIGGER_FLAG_DISABLED) continue;
        anyEnabled = true;
        // An event trigger has no time to compute, but it has been counted as enabled, which
        // decides between the statuses below.
        if (!IsTimeTrigger(t) || !ValidTrigger(t)) continue;
        anyTime = true;
        const int64_t begin = Days(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
        // The horizon is counted from the begin date when that lies in the future, so a trigger
        // that starts in twenty years is still found. Its ten years also span the eight between
        // leap days around 2100, for a trigger on 29 February.
        const std::optional<int64_t> run = NextRunOf(t, nowMinute, std::max(begin, today) + kDaysAhead);
        if (run && (!best || *run < *best)) best = run;
    }
    // The order matters: each test assumes the one before it has passed, and `best` is read only
    // after the last.
    if (!anyEnabled) return SCHED_S_TASK_NO_VALID_TRIGGERS;
    if (!anyTime) return SCHED_S_EVENT_TRIGGER;
    if (!best) return SCHED_S_TASK_NO_MORE_RUNS;
    const CivilDate date = CivilFromDays(*best / 1440);
    next.wYear = static_cast<WORD>(date.year);
    next.wMonth = static_cast<WORD>(date.month);
    next.wDay = static_cast<WORD>(date.day);
    next.wDayOfWeek = static_cast<WORD>(WeekdayFromDays(*best / 1440));
    // The remainder by 1440 is the minute of the day: 570 gives hour 9, and 570 % 60 gives minute
    // 30. A day is a whole number of hours, so the minute can be taken from the full count
    // directly.
    next.wHour = static_cast<WORD>((*best % 1440) / 60);
    next.wMinute = static_cast<WORD>(*best % 60);
    return S_OK;
}

}  // namespace sim
