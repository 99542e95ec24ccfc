// The type library Brindle 1.3: the interfaces IJobScheduler, IJob and
// ISchedule with their dispids, parameter names and help strings, the six
// enumerations, and the classes JobScheduler (creatable), Job and Schedule.
#pragma once

#include "platform/typelib.h"

namespace brindle {

const comrt::TypeLibDesc& BrindleTypeLib();
const comrt::InterfaceDesc& JobSchedulerInterface();
const comrt::InterfaceDesc& JobInterface();
const comrt::InterfaceDesc& ScheduleInterface();

}  // namespace brindle
