// The triggers Brindle makes: the daily one of AddTask and AddSchedule, and
// the one of a run type with its optional time and dates (AddTaskEx,
// AddScheduleEx).
#pragma once

#include <optional>

#include "brindle/ibrindle.h"
#include "platform/taskschd.h"

namespace brindle {

// Every day from today, at the local time now.
TASK_TRIGGER DailyTriggerNow();

struct TriggerRequest {
    TaskRunType runType = RUN_DAILY;
    std::optional<WString> startTime;
    std::optional<WString> startDate;
    std::optional<WString> endDate;
    LONG periodicity = NON_PERIODIC;
    WORD months = 0x1;  // of the monthly run types
};

// The request of AddTaskEx and AddScheduleEx from their arguments.
TriggerRequest RequestFrom(TaskRunType runType, const VARIANT& startTime, const VARIANT& startDate,
                           const VARIANT& endDate, const VARIANT& periodicity, WORD months);

// False when a given time or date fails its rule (nothing is filled then).
bool FillTrigger(const TriggerRequest& request, TASK_TRIGGER& trigger);

// The trigger type of a run type, and back (RUN_DAILY for an unknown type).
TASK_TRIGGER_TYPE TriggerTypeOf(TaskRunType runType);
TaskRunType RunTypeOf(TASK_TRIGGER_TYPE type);

}  // namespace brindle
