// The texts of a task that IJob hands out: the flag names of GetFlags and
// SetFlags and the status names of Status.
#pragma once

#include <vector>

#include "brindle/name_lists.h"

namespace brindle {

// The nine names in GetFlags order; "STOP_JOB_AT_MAX_TIME" has the bit 0
// (it stands for a limited maximum run time, not a flag).
const std::vector<NamedBit>& FlagNames();
constexpr const WCHAR* kStopAtMaxTime = OLESTR("STOP_JOB_AT_MAX_TIME");
constexpr DWORD kUnlimitedRunTime = 0xFFFFFFFF;
constexpr DWORD kSeventyTwoHours = 259200000;

// "SCHED_S_TASK_READY" ... or "Unknown Status".
const WCHAR* StatusName(HRESULT status);

}  // namespace brindle
