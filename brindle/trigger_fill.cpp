/*
 * Builds Task Scheduler triggers from a run type and optional time, dates and repetition.
 * RequestFrom turns the automation arguments into a TriggerRequest, and FillTrigger lays that
 * request over a zeroed trigger that starts now, so whatever the caller left out keeps today's
 * date or the current time. DailyTriggerNow takes the same starting point without a request. One
 * table translates between run types and trigger types.
 */
#include "brindle/trigger_fill.h"

#include <cstring>

#include "brindle/time_date.h"
#include "brindle/variant_values.h"
#include "platform/kernel.h"

namespace brindle {
namespace {

struct RunTypeRow {
    TaskRunType runType;
    TASK_TRIGGER_TYPE type;
};

// Searched in both directions, first match first, so a run type or trigger type entered twice
// would make the two lookups disagree.
constexpr RunTypeRow kRunTypes[] = {
    {RUN_DAILY, TASK_TIME_TRIGGER_DAILY},
    {RUN_WEEKLY, TASK_TIME_TRIGGER_WEEKLY},
    {RUN_MONTHLYDATE, TASK_TIME_TRIGGER_MONTHLYDATE},
    {RUN_MONTHLYDOW, TASK_TIME_TRIGGER_MONTHLYDOW},
    {RUN_ONCE, TASK_TIME_TRIGGER_ONCE},
    {RUN_AT_SYSTEMSTART, TASK_EVENT_TRIGGER_AT_SYSTEMSTART},
    {RUN_AT_LOGON, TASK_EVENT_TRIGGER_AT_LOGON},
    {RUN_ON_IDLE, TASK_EVENT_TRIGGER_ON_IDLE},
};

// All fields 0, the size, today's date and the local time now.
TASK_TRIGGER EmptyTriggerNow()
{
    TASK_TRIGGER trigger;
    // Fields that nobody sets later, such as the end date, flags and repetition, must read as 0
    // and not as stack contents.
    std::memset(&trigger, 0, sizeof trigger);
    trigger.cbTriggerSize = sizeof(TASK_TRIGGER);
    SYSTEMTIME now;
    GetLocalTime(&now);
    trigger.wBeginYear = now.wYear;
    trigger.wBeginMonth = now.wMonth;
    trigger.wBeginDay = now.wDay;
    trigger.wStartHour = now.wHour;
    trigger.wStartMinute = now.wMinute;
    return trigger;
}

}  // namespace

TASK_TRIGGER_TYPE TriggerTypeOf(TaskRunType runType)
{
    for (const RunTypeRow& row : kRunTypes)
        if (row.runType == runType) return row.type;
    return TASK_TIME_TRIGGER_DAILY;
}

TaskRunType RunTypeOf(TASK_TRIGGER_TYPE type)
{
    for (const RunTypeRow& row : kRunTypes)
        if (row.type == type) return row.runType;
    return RUN_DAILY;
}

TASK_TRIGGER DailyTriggerNow()
{
    TASK_TRIGGER trigger = EmptyTriggerNow();
    trigger.TriggerType = TASK_TIME_TRIGGER_DAILY;
    trigger.Type.Daily.DaysInterval = 1;
    return trigger;
}

TriggerRequest RequestFrom(TaskRunType runType, const VARIANT& startTime, const VARIANT& startDate,
                           const VARIANT& endDate, const VARIANT& periodicity, WORD months)
{
    TriggerRequest request;
    request.runType = runType;
    // An argument that is missing, empty or not convertible to text leaves its optional unset, and
    // FillTrigger then keeps the current value instead of refusing the request.
    request.startTime = OptionalText(startTime);
    request.startDate = OptionalText(startDate);
    request.endDate = OptionalText(endDate);
    request.periodicity = OptionalNumber(periodicity, NON_PERIODIC);
    request.months = months;
    return request;
}

bool FillTrigger(const TriggerRequest& request, TASK_TRIGGER& trigger)
{
    // Filled as a local copy and assigned at the end, so a refused time or date leaves the
    // caller's trigger untouched, even when earlier fields were already read.
    TASK_TRIGGER filled = EmptyTriggerNow();
    if (request.startTime && !ReadTime(request.startTime->c_str(), filled.wStartHour, filled.wStartMinute))
        return false;
    if (request.startDate &&
        !ReadDate(request.startDate->c_str(), filled.wBeginMonth, filled.wBeginDay, filled.wBeginYear))
        return false;
    if (request.endDate) {
        if (!ReadDate(request.endDate->c_str(), filled.wEndMonth, filled.wEndDay, filled.wEndYear)) return false;
        // The Task Scheduler heeds the end date fields only when this flag is set; without an end
        // date both stay 0.
        filled.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE;
    }
    if (request.periodicity == PERIODIC) {
        // Both values are minutes: the task repeats every 60 minutes over a span of 120. Any
        // periodicity other than PERIODIC leaves both at 0, meaning no repetition.
        filled.MinutesDuration = 120;
        filled.MinutesInterval = 60;
    }
    filled.TriggerType = TriggerTypeOf(request.runType);
    // Type is a union, so only the member that belongs to TriggerType may be written.
    switch (request.runType) {
        case RUN_DAILY:
            filled.Type.Daily.DaysInterval = 1;
            break;
        case RUN_WEEKLY:
            filled.Type.Weekly.WeeksInterval = 1;
            filled.Type.Weekly.rgfDaysOfTheWeek = TASK_MONDAY;
            break;
        case RUN_MONTHLYDATE:
            // Days are a bit mask with bit 0 for day 1, so 0x1 is the first of the month; months
            // work alike, 0x1 being January.
            filled.Type.MonthlyDate.rgfDays = 0x1;
            filled.Type.MonthlyDate.rgfMonths = request.months;
            break;
        case RUN_MONTHLYDOW:
            filled.Type.MonthlyDOW.wWhichWeek = TASK_FIRST_WEEK;
            filled.Type.MonthlyDOW.rgfDaysOfTheWeek = TASK_MONDAY;
            filled.Type.MonthlyDOW.rgfMonths = request.months;
            break;
        default:
            break;
    }
    trigger = filled;
    return true;
}

}  // namespace brindle
