// The Task Scheduler's COM objects over the simulated computers: the
// scheduler of a computer (ITaskScheduler) with its enumerator of work
// items, a task (ITask with IPersistFile, holding its job file in memory
// until it is saved) and a trigger of a task (ITaskTrigger).  Each may be
// called from any thread at the same time (ThreadingModel Both).
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "platform/sim/installation.h"
#include "platform/sim/tasks/job_file.h"
#include "platform/sim/tasks/task_store.h"
#include "platform/taskschd.h"

namespace sim {

// Where a task's job file lives: a Tasks folder of a computer of an installation.
struct TaskPlace {
    std::shared_ptr<Installation> installation;
    const Computer* computer = nullptr;
    std::shared_ptr<TaskFolder> folder;
    WString file;  // "Backup.job"
};

// A status of the system (or an HRESULT already) as an HRESULT.
inline HRESULT FromStatus(DWORD status)
{
    if (status == 0) return S_OK;
    return (status & 0x80000000u) ? static_cast<HRESULT>(status) : HRESULT_FROM_WIN32(status);
}

// A copy of `text` the caller releases with CoTaskMemFree.
HRESULT CopyOut(std::u16string_view text, LPWSTR* out);

// Reaches the place's computer again (its access rule, its reachability,
// the faults of `operation`), and answers what its scheduler's state forbids.
HRESULT ReachPlace(const TaskPlace& place, const char* operation);

// A task object for a job: stored (read from its file) or new (unsaved).
HRESULT CreateTaskObject(TaskPlace place, const JobFile& job, std::optional<StoredAccount> account, REFIID riid,
                         void** ppv);
// A trigger object for one record of a task, guarded by the task's lock.
HRESULT CreateTriggerObject(std::shared_ptr<TASK_TRIGGER> record, std::shared_ptr<std::mutex> lock,
                            ITaskTrigger** trigger);
// A random (version 4) UUID for a new task's job file.
GUID NewTaskUuid();
// Binds a task made by CoCreateInstance(CLSID_CTask) to a place, for
// AddWorkItem; E_INVALIDARG when the work item is not one of these tasks.
HRESULT BindTaskObject(IScheduledWorkItem* item, TaskPlace place);

}  // namespace sim

// The class objects of CLSID_CTaskScheduler and CLSID_CTask, for the
// Task Scheduler module's DllGetClassObject.
extern "C" PLATFORM_API HRESULT SimTaskSchedulerClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
