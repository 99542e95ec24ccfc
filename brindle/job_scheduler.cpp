/*
 * Creates, opens, lists, starts, stops and deletes tasks on the computer named in
 * m_strComputerName. Each operation opens the scheduler afresh through OpenScheduler, so a changed
 * computer name applies from the next call on. EditTask keeps the ITask it opened in
 * m_pCurrentTask and gives the same pointer to the Job object it returns; that sharing lets
 * SaveTask write what the caller changed through the Job. AddTask and AddTaskEx build a task in
 * memory and save it as their last step, without touching m_pCurrentTask. The private helpers
 * return bare HRESULTs, and the public methods report them.
 */
#include "brindle/job_scheduler.h"

#include "brindle/error_report.h"
#include "brindle/job.h"
#include "brindle/scheduler_access.h"
#include "brindle/trigger_fill.h"
#include "brindle/variant_values.h"
#include "platform/handles.h"
#include "platform/work_item_names.h"

namespace brindle {
namespace {

// The most names asked for in one call to Next.
constexpr ULONG kBatch = 1000;

// Makes a null BSTR an empty string for calls that need a real pointer. The result points into the
// BSTR and lives no longer than it does.
const WCHAR* Text(BSTR text) { return text ? text : OLESTR(""); }

// Compares without regard to case, folding only a to z so that the locale plays no part. "System"
// matches; a name with a domain in front does not, because the length must be exactly 6.
bool IsSystemAccount(BSTR user)
{
    static const WCHAR system[] = OLESTR("SYSTEM");
    if (!user || SysStringLen(user) != 6) return false;
    for (int i = 0; i < 6; ++i) {
        WCHAR c = user[i];
        if (c >= OLESTR('a') && c <= OLESTR('z')) c = static_cast<WCHAR>(c - OLESTR('a') + OLESTR('A'));
        if (c != system[i]) return false;
    }
    return true;
}

// One batch of names from IEnumWorkItems::Next, freed however the batch's
// work ends.
using NameBatch = platform::WorkItemNames;

// Takes the batches of names of one enumeration: `each` sees each batch.
template <class Each>
HRESULT TakeBatches(ITaskScheduler* scheduler, Each each)
{
    // Each call makes a new enumerator and so starts again from the first name, which GetTasks
    // relies on for its two passes.
    comrt::ComPtr<IEnumWorkItems> items;
    HRESULT hr = scheduler->Enum(items.Put());
    if (FAILED(hr)) return hr;
    while (true) {
        // A new batch each turn, so the names are freed before the next call; the callback must
        // copy what it wants to keep.
        NameBatch batch;
        hr = items->Next(kBatch, batch.put(), batch.fetched());
        if (FAILED(hr)) return hr;
        // An empty batch marks the end, not the S_FALSE that Next returns for a short one. With
        // 1500 names the batches are 1000, 500 and 0, and stopping at S_FALSE would lose the 500.
        if (batch.count() == 0) return S_OK;
        each(batch.names(), batch.count());
    }
}

}  // namespace

void* JobScheduler::InternalQueryInterface(REFIID riid)
{
    // IJobScheduler also answers for IUnknown, so the object shows one identity whichever
    // interface is asked.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IJobScheduler)
        return static_cast<IJobScheduler*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
}

HRESULT JobScheduler::get_ComputerName(BSTR* pVal)
{
    return Guarded([&] {
        if (!pVal) return PlainFailure(E_POINTER);
        return PutBstr(m_strComputerName ? *m_strComputerName : WString(), pVal);
    });
}

HRESULT JobScheduler::put_ComputerName(BSTR newVal)
{
    return Guarded([&] {
        // Null stores an empty name, which is not the same as no name at all. Job objects handed
        // out earlier keep the computer name they were created with.
        m_strComputerName = WString(Text(newVal), newVal ? SysStringLen(newVal) : 0);
        return S_OK;
    });
}

// The new task exists only in memory until SaveTaskFile stores it, so a caller that gives up
// before then leaves no task behind.
HRESULT JobScheduler::NewTask(BSTR name, comrt::ComPtr<ITask>& task)
{
    comrt::ComPtr<ITaskScheduler> scheduler;
    HRESULT hr = OpenScheduler(m_strComputerName, scheduler);
    if (SUCCEEDED(hr))
        hr = scheduler->NewWorkItem(Text(name), CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(task.Put()));
    return hr;
}

HRESULT JobScheduler::OpenTask(BSTR name, comrt::ComPtr<ITask>& task)
{
    comrt::ComPtr<ITaskScheduler> scheduler;
    HRESULT hr = OpenScheduler(m_strComputerName, scheduler);
    if (SUCCEEDED(hr)) hr = scheduler->Activate(Text(name), IID_ITask, reinterpret_cast<IUnknown**>(task.Put()));
    return hr;
}

HRESULT JobScheduler::get_Job(BSTR bstrTaskName, IDispatch** pVal) { return EditTask(bstrTaskName, pVal); }

HRESULT JobScheduler::EditTask(BSTR bstrTaskName, IDispatch** pVal)
{
    return Guarded([&] {
        if (!pVal) return PlainFailure(E_POINTER);
        *pVal = nullptr;
        comrt::ComPtr<ITask> task;
        if (HRESULT hr = OpenTask(bstrTaskName, task); FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        // Only the task opened last is remembered: after a second EditTask, SaveTask no longer
        // reaches changes made through the first Job.
        m_pCurrentTask = task;
        HRESULT hr = CreateJob(task, WString(Text(bstrTaskName)), m_strComputerName, pVal);
        return FAILED(hr) ? ReportFailure(static_cast<DWORD>(hr)) : S_OK;
    });
}

// Gives the new task a single trigger from DailyTriggerNow. Each step runs only if the one before
// succeeded, and the save comes last, so a failure on the way stores nothing.
HRESULT JobScheduler::AddTask(BSTR bstrTaskName)
{
    return Guarded([&] {
        comrt::ComPtr<ITask> task;
        comrt::ComPtr<ITaskTrigger> trigger;
        WORD index = 0;
        TASK_TRIGGER daily = DailyTriggerNow();
        HRESULT hr = NewTask(bstrTaskName, task);
        if (SUCCEEDED(hr)) hr = task->CreateTrigger(&index, trigger.Put());
        if (SUCCEEDED(hr)) hr = trigger->SetTrigger(&daily);
        if (SUCCEEDED(hr)) hr = SaveTaskFile(task.Get());
        return FAILED(hr) ? ReportFailure(static_cast<DWORD>(hr)) : S_OK;
    });
}

HRESULT JobScheduler::AddTaskEx(BSTR bstrTaskName, BSTR bstrApplicationName, VARIANT varParameters, BSTR bstrUserName,
                                BSTR bstrPassword, TaskRunType RunType, VARIANT varStartTime, VARIANT varStartDate,
                                VARIANT varEndDate, VARIANT varPeriodicity)
{
    return Guarded([&] {
        comrt::ComPtr<ITask> task;
        HRESULT hr = NewTask(bstrTaskName, task);
        if (SUCCEEDED(hr)) hr = task->SetApplicationName(Text(bstrApplicationName));
        if (SUCCEEDED(hr)) {
            // Parameters that OptionalText finds absent are left unset, and hr keeps its earlier
            // success.
            if (std::optional<WString> parameters = OptionalText(varParameters))
                hr = task->SetParameters(parameters->c_str());
        }
        // A null or empty user name skips the account altogether, and the password is then
        // ignored.
        if (SUCCEEDED(hr) && bstrUserName && *bstrUserName) {
            // The local system account has the empty name and no password.
            hr = IsSystemAccount(bstrUserName) ? task->SetAccountInformation(OLESTR(""), nullptr)
                                               : task->SetAccountInformation(bstrUserName, Text(bstrPassword));
        }
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));

        // AddTaskEx's monthly run types are for January only.
        const TriggerRequest request =
            RequestFrom(RunType, varStartTime, varStartDate, varEndDate, varPeriodicity, 0x1);
        TASK_TRIGGER filled;
        // Times, dates or a periodicity that do not make a trigger end the call here, before
        // anything is saved.
        if (!FillTrigger(request, filled)) return ReportFailure(static_cast<DWORD>(E_INVALIDARG));

        comrt::ComPtr<ITaskTrigger> trigger;
        WORD index = 0;
        hr = task->CreateTrigger(&index, trigger.Put());
        if (SUCCEEDED(hr)) hr = trigger->SetTrigger(&filled);
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        // Whatever the save's own status was, the caller gets E_ACCESSDENIED; AddTask passes the
        // real one on.
        if (FAILED(SaveTaskFile(task.Get()))) return ReportFailure(static_cast<DWORD>(E_ACCESSDENIED));
        return S_OK;
    });
}

// The name goes straight to the scheduler without the task being opened. As in StartTask and
// StopTask, blnRetVal starts at 1 and drops to 0 on failure.
HRESULT JobScheduler::DeleteTask(BSTR bstrTaskName, LONG* blnRetVal)
{
    return Guarded([&] {
        if (!blnRetVal) return PlainFailure(E_POINTER);
        *blnRetVal = 1;
        comrt::ComPtr<ITaskScheduler> scheduler;
        HRESULT hr = OpenScheduler(m_strComputerName, scheduler);
        if (SUCCEEDED(hr)) hr = scheduler->Delete(Text(bstrTaskName));
        if (FAILED(hr)) {
            *blnRetVal = 0;
            return ReportFailure(static_cast<DWORD>(hr));
        }
        return S_OK;
    });
}

HRESULT JobScheduler::GetTasks(VARIANT* pvarNumberOfTasks, VARIANT* pvarTasks)
{
    return Guarded([&] {
        comrt::ComPtr<ITaskScheduler> scheduler;
        HRESULT hr = OpenScheduler(m_strComputerName, scheduler);
        ULONG count = 0;
        // The first pass only counts, so that the vector can reserve its space; the number
        // reported later comes from the names really collected.
        if (SUCCEEDED(hr)) hr = TakeBatches(scheduler.Get(), [&](LPWSTR*, ULONG fetched) { count += fetched; });
        std::vector<std::optional<WString>> names;
        names.reserve(count);
        // Within each batch the names go from the last to the first.
        if (SUCCEEDED(hr))
            hr = TakeBatches(scheduler.Get(), [&](LPWSTR* batch, ULONG fetched) {
                // The test comes before the decrement, so the unsigned index runs from fetched - 1
                // down to 0 without wrapping. 1500 names come out as 999 to 0, then 1499 to 1000.
                for (ULONG i = fetched; i-- > 0;) names.emplace_back(WString(batch[i] ? batch[i] : OLESTR("")));
            });
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        // A folder that changed between the two passes: the names the second pass saw.
        if (FAILED(PutTextArray(names, pvarTasks))) return ReportFailure(static_cast<DWORD>(E_OUTOFMEMORY));
        // Written after the array, so a failure leaves the caller's number as it was.
        PutNumber(static_cast<LONG>(names.size()), pvarNumberOfTasks);
        return S_OK;
    });
}

HRESULT JobScheduler::StartTask(BSTR bstrTaskName, LONG* blnRetVal)
{
    return Guarded([&] {
        if (!blnRetVal) return PlainFailure(E_POINTER);
        *blnRetVal = 1;
        comrt::ComPtr<ITask> task;
        HRESULT hr = OpenTask(bstrTaskName, task);
        // A task that opens but does not start is reported with this one code, whatever Run
        // returned; a failure to open keeps its own.
        if (SUCCEEDED(hr) && FAILED(task->Run())) hr = static_cast<HRESULT>(0x80040005u);
        if (FAILED(hr)) {
            *blnRetVal = 0;
            return ReportFailure(static_cast<DWORD>(hr));
        }
        return S_OK;
    });
}

HRESULT JobScheduler::StopTask(BSTR bstrTaskName, LONG* blnRetVal)
{
    return Guarded([&] {
        if (!blnRetVal) return PlainFailure(E_POINTER);
        *blnRetVal = 1;
        comrt::ComPtr<ITask> task;
        HRESULT status = S_OK;
        HRESULT hr = OpenTask(bstrTaskName, task);
        if (SUCCEEDED(hr)) hr = task->GetStatus(&status);
        // A task that is not running is left alone, and the call still succeeds with blnRetVal at
        // 1.
        if (SUCCEEDED(hr) && status == SCHED_S_TASK_RUNNING) hr = task->Terminate();
        if (FAILED(hr)) {
            *blnRetVal = 0;
            return ReportFailure(static_cast<DWORD>(hr));
        }
        return S_OK;
    });
}

HRESULT JobScheduler::SaveTask()
{
    return Guarded([&] {
        // Before EditTask has opened a task there is nothing to write, and that counts as success.
        if (!m_pCurrentTask) return S_OK;
        HRESULT hr = SaveTaskFile(m_pCurrentTask.Get());
        return FAILED(hr) ? ReportFailure(static_cast<DWORD>(hr)) : S_OK;
    });
}

}  // namespace brindle
