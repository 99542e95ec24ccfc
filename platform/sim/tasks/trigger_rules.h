// What the Task Scheduler works out from triggers: whether a record may be
// set, the sentence it shows for one, and when a task runs next.
#pragma once

#include <vector>

#include "platform/platform_api.h"
#include "platform/taskschd.h"

namespace sim {

// The checks ITaskTrigger::SetTrigger makes: the record's size, a known
// type, a begin date that exists, a start time of the day, an end date
// (when flagged) that exists and does not come before the begin date, a
// repetition interval shorter than its duration, and the fields its type
// needs: a days or weeks interval of at least 1, at least one day and one
// month, a week of the month from 1 to 5, only bits that name days or months.
// TriggerProblem says which check fails ("its end date comes before its
// start"), null when none does.
const char* TriggerProblem(const TASK_TRIGGER& trigger);
inline bool ValidTrigger(const TASK_TRIGGER& trigger) { return TriggerProblem(trigger) == nullptr; }

// "At 2:30 PM every Mon, Fri of every 2 weeks, starting 3/5/2012", the
// sentence GetTriggerString gives.
WString TriggerText(const TASK_TRIGGER& trigger);

// The first run of any enabled time trigger after `now` (local time), at
// most ten years on, repetitions included (every MinutesInterval minutes
// for MinutesDuration from each start).  S_OK with the time; otherwise all zeros and
// SCHED_S_EVENT_TRIGGER (only event triggers), SCHED_S_TASK_NO_VALID_TRIGGERS
// (none enabled) or SCHED_S_TASK_NO_MORE_RUNS (no run ahead).
PLATFORM_API HRESULT NextRunTime(const std::vector<TASK_TRIGGER>& triggers, const SYSTEMTIME& now, SYSTEMTIME& next);

}  // namespace sim
