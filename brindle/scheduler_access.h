// Opening the Task Scheduler for one call: the scheduler object of the
// local computer or, when a computer name is set, of that computer (named
// with two leading backslashes unless it has them).
#pragma once

#include <optional>

#include "platform/com_ptr.h"
#include "platform/taskschd.h"

namespace brindle {

// S_OK and the scheduler, or the failing code of CoCreateInstance or SetTargetComputer.
HRESULT OpenScheduler(const std::optional<WString>& computer, comrt::ComPtr<ITaskScheduler>& scheduler);

// The task's IPersistFile::Save(nullptr, TRUE).
HRESULT SaveTaskFile(ITask* task);

}  // namespace brindle
