#include "trigger_rules.h"

#include <cstdio>

#include "platform/sim/time_math.h"
#include "platform/wtext.h"

namespace sim {

namespace {

constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekNames[] = {"first", "second", "third", "fourth", "last"};

bool DateExists(unsigned year, unsigned month, unsigned day)
{
    return year >= 1601 && year <= 30827 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int64_t Days(unsigned year, unsigned month, unsigned day) { return DaysFromCivil(year, month, day); }

std::string Time12(unsigned hour, unsigned minute)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u %s", hour % 12 == 0 ? 12 : hour % 12, minute, hour < 12 ? "AM" : "PM");
    return text;
}

std::string Date(unsigned year, unsigned month, unsigned day)
{
    return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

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
    return (months & 0xFFF) == 0xFFF ? "of every month" : "of " + Names(months, kMonthNames);
}

std::string DayNumbers(uint32_t days)
{
    std::string list;
    for (unsigned d = 0; d < 31; ++d)
        if (days & (1u << d)) list += (list.empty() ? "" : ", ") + std::to_string(d + 1);
    return list;
}

// Whether the trigger fires on that day (the day's number since 1970).
bool FiresOn(const TASK_TRIGGER& t, int64_t day)
{
    const int64_t begin = Days(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
    if (day < begin) return false;
    if ((t.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE) && day > Days(t.wEndYear, t.wEndMonth, t.wEndDay)) return false;
    const CivilDate date = CivilFromDays(day);
    const unsigned weekday = WeekdayFromDays(day);
    switch (t.TriggerType) {
        case TASK_TIME_TRIGGER_ONCE:
            return day == begin;
        case TASK_TIME_TRIGGER_DAILY:
            return (day - begin) % t.Type.Daily.DaysInterval == 0;
        case TASK_TIME_TRIGGER_WEEKLY: {
            // Weeks run from Sunday; the begin date's week is the first.
            const int64_t firstSunday = begin - WeekdayFromDays(begin);
            const int64_t week = (day - firstSunday) / 7;
            return week % t.Type.Weekly.WeeksInterval == 0 && (t.Type.Weekly.rgfDaysOfTheWeek & (1u << weekday));
        }
        case TASK_TIME_TRIGGER_MONTHLYDATE:
            return (t.Type.MonthlyDate.rgfMonths & (1u << (date.month - 1))) &&
                   (t.Type.MonthlyDate.rgfDays & (1u << (date.day - 1)));
        case TASK_TIME_TRIGGER_MONTHLYDOW: {
            if (!(t.Type.MonthlyDOW.rgfMonths & (1u << (date.month - 1)))) return false;
            if (!(t.Type.MonthlyDOW.rgfDaysOfTheWeek & (1u << weekday))) return false;
            const unsigned week = t.Type.MonthlyDOW.wWhichWeek;
            if (week == TASK_LAST_WEEK) return date.day + 7 > DaysInMonth(date.year, date.month);
            return (date.day - 1) / 7 + 1 == week;
        }
        default:
            return false;
    }
}

bool IsTimeTrigger(const TASK_TRIGGER& t) { return t.TriggerType <= TASK_TIME_TRIGGER_MONTHLYDOW; }

}  // namespace

bool ValidTrigger(const TASK_TRIGGER& t)
{
    if (t.cbTriggerSize != sizeof(TASK_TRIGGER)) return false;
    if (static_cast<unsigned>(t.TriggerType) > TASK_EVENT_TRIGGER_AT_LOGON) return false;
    if (!DateExists(t.wBeginYear, t.wBeginMonth, t.wBeginDay)) return false;
    if (t.wStartHour > 23 || t.wStartMinute > 59) return false;
    if (t.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE) {
        if (!DateExists(t.wEndYear, t.wEndMonth, t.wEndDay)) return false;
        if (Days(t.wEndYear, t.wEndMonth, t.wEndDay) < Days(t.wBeginYear, t.wBeginMonth, t.wBeginDay)) return false;
    }
    if (t.MinutesInterval != 0 && t.MinutesInterval >= t.MinutesDuration) return false;
    switch (t.TriggerType) {
        case TASK_TIME_TRIGGER_DAILY:
            return t.Type.Daily.DaysInterval >= 1;
        case TASK_TIME_TRIGGER_WEEKLY:
            return t.Type.Weekly.WeeksInterval >= 1 && t.Type.Weekly.rgfDaysOfTheWeek != 0 &&
                   t.Type.Weekly.rgfDaysOfTheWeek <= 0x7F;
        case TASK_TIME_TRIGGER_MONTHLYDATE:
            return t.Type.MonthlyDate.rgfDays != 0 && t.Type.MonthlyDate.rgfDays < 0x80000000u &&
                   t.Type.MonthlyDate.rgfMonths != 0 && t.Type.MonthlyDate.rgfMonths <= 0xFFF;
        case TASK_TIME_TRIGGER_MONTHLYDOW:
            return t.Type.MonthlyDOW.wWhichWeek >= TASK_FIRST_WEEK && t.Type.MonthlyDOW.wWhichWeek <= TASK_LAST_WEEK &&
                   t.Type.MonthlyDOW.rgfDaysOfTheWeek != 0 && t.Type.MonthlyDOW.rgfDaysOfTheWeek <= 0x7F &&
                   t.Type.MonthlyDOW.rgfMonths != 0 && t.Type.MonthlyDOW.rgfMonths <= 0xFFF;
        default:
            return true;
    }
}

WString TriggerText(const TASK_TRIGGER& t)
{
    std::string text;
    const std::string at = "At " + Time12(t.wStartHour, t.wStartMinute);
    const std::string starting = ", starting " + Date(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
    switch (t.TriggerType) {
        case TASK_TIME_TRIGGER_ONCE:
            text = at + " on " + Date(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
            break;
        case TASK_TIME_TRIGGER_DAILY:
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
    if (IsTimeTrigger(t) && t.MinutesInterval != 0)
        text += ", every " + std::to_string(t.MinutesInterval) + " minute(s) for " + std::to_string(t.MinutesDuration) +
                " minute(s)";
    if (IsTimeTrigger(t) && (t.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE))
        text += ", ending " + Date(t.wEndYear, t.wEndMonth, t.wEndDay);
    if (t.rgFlags & TASK_TRIGGER_FLAG_DISABLED) text += " (disabled)";
    return FromUtf8(text);
}

HRESULT NextRunTime(const std::vector<TASK_TRIGGER>& triggers, const SYSTEMTIME& now, SYSTEMTIME& next)
{
    next = SYSTEMTIME{};
    bool anyEnabled = false, anyTime = false, found = false;
    int64_t best = 0;  // minutes since 1970
    const int64_t today = Days(now.wYear, now.wMonth, now.wDay);
    const int64_t nowMinute = today * 1440 + now.wHour * 60 + now.wMinute;
    for (const TASK_TRIGGER& t : triggers) {
        if (t.rgFlags & TASK_TRIGGER_FLAG_DISABLED) continue;
        anyEnabled = true;
        if (!IsTimeTrigger(t) || !ValidTrigger(t)) continue;
        anyTime = true;
        const int64_t begin = Days(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
        const int64_t start = begin > today ? begin : today;
        for (int64_t day = start; day <= start + 3660; ++day) {
            if (found && day * 1440 > best) break;
            if (!FiresOn(t, day)) continue;
            const int64_t minute = day * 1440 + t.wStartHour * 60 + t.wStartMinute;
            if (minute <= nowMinute) continue;
            if (!found || minute < best) best = minute;
            found = true;
            break;
        }
    }
    if (!anyEnabled) return SCHED_S_TASK_NO_VALID_TRIGGERS;
    if (!anyTime) return SCHED_S_EVENT_TRIGGER;
    if (!found) return SCHED_S_TASK_NO_MORE_RUNS;
    const CivilDate date = CivilFromDays(best / 1440);
    next.wYear = static_cast<WORD>(date.year);
    next.wMonth = static_cast<WORD>(date.month);
    next.wDay = static_cast<WORD>(date.day);
    next.wDayOfWeek = static_cast<WORD>(WeekdayFromDays(best / 1440));
    next.wHour = static_cast<WORD>((best % 1440) / 60);
    next.wMinute = static_cast<WORD>(best % 60);
    return S_OK;
}

}  // namespace sim
