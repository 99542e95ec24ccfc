/*
 * Reads and changes one scheduled task through its ITask pointer and hands the results out as
 * BSTRs and VARIANTs. Text getters go through GetTaskText, which frees the Task Scheduler's
 * memory, and simple setters go through Check. Setters change only the ITask in memory, so their
 * changes last only if that same ITask is saved later; AddTrigger and DeleteSchedule call
 * SaveTaskFile themselves. Callers count schedules from 1 and the Task Scheduler counts triggers
 * from 0, so an index is shifted by one wherever it crosses. The object also holds on to the
 * trigger last created or opened and to a copy of the last schedule list that was not empty.
 */
#include "brindle/job.h"

#include "brindle/error_report.h"
#include "brindle/job_texts.h"
#include "brindle/schedule.h"
#include "brindle/scheduler_access.h"
#include "brindle/time_date.h"
#include "brindle/trigger_fill.h"
#include "brindle/variant_values.h"
#include "platform/handles.h"

namespace brindle {
namespace {

// A text the Task Scheduler hands out, as a new BSTR.
template <class Getter>
HRESULT GetTaskText(Getter getter, BSTR* pVal)
{
    // The test comes first because the next line writes through pVal. That line clears the result
    // so that a failing getter leaves null and not a stale pointer the caller might free.
    if (!pVal) return PlainFailure(E_POINTER);
    *pVal = nullptr;
    platform::TaskMemory<WCHAR> text;  // freed however the copy ends
    HRESULT hr = getter(text.put());
    if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
    // A getter may succeed and still hand out null; that counts as an empty text, because a
    // WString cannot be built from a null pointer.
    return PutBstr(text ? WString(text.get()) : WString(), pVal);
}

// Folds every success code into S_OK, so an S_FALSE from the Task Scheduler reaches the caller as
// S_OK.
HRESULT Check(HRESULT hr) { return FAILED(hr) ? ReportFailure(static_cast<DWORD>(hr)) : S_OK; }

}  // namespace

// Asks the new object for IID_IDispatch, which InternalQueryInterface answers with its IJob
// pointer.
HRESULT CreateJob(comrt::ComPtr<ITask> task, WString name, std::optional<WString> computer, IDispatch** out)
{
    return comrt::ComObject<Job>::CreateInstance(IID_IDispatch, reinterpret_cast<void**>(out), std::move(task),
                                                 std::move(name), std::move(computer));
}

// The task must not be null: apart from AddTrigger, the methods that use m_pTask call it without a
// test.
Job::Job(comrt::ComPtr<ITask> task, WString name, std::optional<WString> computer)
    : m_pTask(std::move(task)), m_strTaskName(std::move(name)), m_strComputer(std::move(computer))
{
    // A VARIANT has no constructor, and VariantClear in GetSchedules and the destructor would
    // otherwise read an indeterminate type and might free a garbage pointer.
    VariantInit(&m_varScheduleList);
}

Job::~Job() { VariantClear(&m_varScheduleList); }

void* Job::InternalQueryInterface(REFIID riid)
{
    // IUnknown is reachable through both base classes. Casting by way of IJob picks the same one
    // each time, as COM's identity rule demands.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IJob) return static_cast<IJob*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
}

// ---- Text properties ----

HRESULT Job::get_Account(BSTR* pVal)
{
    return Guarded(
        [&] { return GetTaskText([&](LPWSTR* text) { return m_pTask->GetAccountInformation(text); }, pVal); });
}

// ITask sets account and password in one call, so a new account is stored with an empty password.
// Set the password afterwards: put_Account following put_Password replaces the password with the
// empty one. A null value changes nothing.
HRESULT Job::put_Account(BSTR newVal)
{
    return Guarded([&] {
        if (!newVal) return S_OK;
        return Check(m_pTask->SetAccountInformation(newVal, OLESTR("")));
    });
}

// Reads the account back and stores it again with the new password, since ITask takes only the
// pair; the account must therefore be in place first. If that read fails, nothing is changed. Here
// null means an empty password, while the other text setters ignore null.
HRESULT Job::put_Password(BSTR newVal)
{
    return Guarded([&] {
        platform::TaskMemory<WCHAR> account;
        HRESULT hr = m_pTask->GetAccountInformation(account.put());
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        return Check(m_pTask->SetAccountInformation(account.get(), newVal ? newVal : OLESTR("")));
    });
}

HRESULT Job::get_ApplicationName(BSTR* pVal)
{
    return Guarded([&] { return GetTaskText([&](LPWSTR* text) { return m_pTask->GetApplicationName(text); }, pVal); });
}
// Null leaves the current name and still returns S_OK, whereas an empty but non-null string is
// passed on as the new value. The setters for parameters, working folder, comment and creator keep
// the same rule.
HRESULT Job::put_ApplicationName(BSTR newVal)
{
    return Guarded([&] { return newVal ? Check(m_pTask->SetApplicationName(newVal)) : S_OK; });
}
HRESULT Job::get_Parameters(BSTR* pVal)
{
    return Guarded([&] { return GetTaskText([&](LPWSTR* text) { return m_pTask->GetParameters(text); }, pVal); });
}
HRESULT Job::put_Parameters(BSTR newVal)
{
    return Guarded([&] { return newVal ? Check(m_pTask->SetParameters(newVal)) : S_OK; });
}
HRESULT Job::get_WorkingFolder(BSTR* pVal)
{
    return Guarded([&] { return GetTaskText([&](LPWSTR* text) { return m_pTask->GetWorkingDirectory(text); }, pVal); });
}
HRESULT Job::put_WorkingFolder(BSTR newVal)
{
    return Guarded([&] { return newVal ? Check(m_pTask->SetWorkingDirectory(newVal)) : S_OK; });
}
HRESULT Job::get_Comment(BSTR* pVal)
{
    return Guarded([&] { return GetTaskText([&](LPWSTR* text) { return m_pTask->GetComment(text); }, pVal); });
}
HRESULT Job::put_Comment(BSTR newVal)
{
    return Guarded([&] { return newVal ? Check(m_pTask->SetComment(newVal)) : S_OK; });
}
HRESULT Job::get_Creator(BSTR* pVal)
{
    return Guarded([&] { return GetTaskText([&](LPWSTR* text) { return m_pTask->GetCreator(text); }, pVal); });
}
HRESULT Job::put_Creator(BSTR newVal)
{
    return Guarded([&] { return newVal ? Check(m_pTask->SetCreator(newVal)) : S_OK; });
}

// ---- Run times, status, results ----

HRESULT Job::get_NextRunTime(BSTR* pVal)
{
    return Guarded([&] {
        if (!pVal) return PlainFailure(E_POINTER);
        // Zeroed because the Task Scheduler can answer with a success code and no time, as for a
        // task without valid triggers; RunTimeText then gets zeros and not stack contents.
        SYSTEMTIME time{};
        HRESULT hr = m_pTask->GetNextRunTime(&time);
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        return PutBstr(RunTimeText(time), pVal);
    });
}

HRESULT Job::get_LastRunTime(BSTR* pVal)
{
    return Guarded([&] {
        if (!pVal) return PlainFailure(E_POINTER);
        SYSTEMTIME time{};
        HRESULT hr = m_pTask->GetMostRecentRunTime(&time);
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        return PutBstr(RunTimeText(time), pVal);
    });
}

HRESULT Job::get_Status(BSTR* pVal)
{
    return Guarded([&] {
        if (!pVal) return PlainFailure(E_POINTER);
        // Two results are kept apart: hr tells whether the call worked, status is the task's
        // state, itself expressed as an HRESULT.
        HRESULT status = S_OK;
        HRESULT hr = m_pTask->GetStatus(&status);
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        return PutBstr(StatusName(status), pVal);
    });
}

HRESULT Job::get_LastResult(VARIANT* pVal)
{
    return Guarded([&] {
        DWORD exitCode = 0;
        HRESULT hr = m_pTask->GetExitCode(&exitCode);
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        // The exit code is unsigned but goes out as a signed LONG, so codes from 0x80000000 up
        // turn negative: 0xC0000005 reads as -1073741819.
        PutNumber(static_cast<LONG>(exitCode), pVal);
        return S_OK;
    });
}

HRESULT Job::GetLastRunStatus(VARIANT* pvarStatus, VARIANT* pvarStatusDescription)
{
    return Guarded([&] {
        DWORD exitCode = 0;
        // The status handed out is the HRESULT of GetExitCode itself, not the exit code. A failing
        // status is thus data for the caller, and the method still returns S_OK.
        const HRESULT status = m_pTask->GetExitCode(&exitCode);
        PutNumber(status, pvarStatus);
        PutText(FailureText(static_cast<DWORD>(status)), pvarStatusDescription);
        return S_OK;
    });
}

// ---- Maximum run time, idle time ----

HRESULT Job::GetMaxRunTime(VARIANT* pvarHours, VARIANT* pvarMinutes)
{
    return Guarded([&] {
        // Zeroed before the read, so a failure leaves 0 hours and 0 minutes.
        PutNumber(0, pvarHours);
        PutNumber(0, pvarMinutes);
        DWORD milliseconds = 0;
        HRESULT hr = m_pTask->GetMaxRunTime(&milliseconds);
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        if (milliseconds != 0) {
            // 5400000 ms gives 1 hour and 30 minutes; leftover seconds are dropped. The largest
            // value, 0xFFFFFFFF, gives 1193 hours and 2 minutes.
            PutNumber(static_cast<LONG>(milliseconds / 3600000), pvarHours);
            PutNumber(static_cast<LONG>((milliseconds % 3600000) / 60000), pvarMinutes);
        }
        return S_OK;
    });
}

HRESULT Job::SetMaxRunTime(LONG lHours, LONG lMinutes)
{
    return Guarded([&] {
        // With neither part positive the current limit stays. One positive part is enough to go
        // on, and a negative other part is subtracted: 2 hours and -30 minutes make 90 minutes.
        if (lHours <= 0 && lMinutes <= 0) return S_OK;
        // Computed in 64 bits because a 32-bit LONG would already overflow at 597 hours
        // (2149200000 ms). 2000 hours make 7200000000 ms, which the next step cuts to 0xFFFFFFFE.
        const long long total = static_cast<long long>(lHours) * 3600000 + static_cast<long long>(lMinutes) * 60000;
        // Beyond 32 bits (or below 0) the time would wrap: the longest limited time is kept instead.
        const DWORD milliseconds = total < 0 ? 0 : total >= 0xFFFFFFFFll ? 0xFFFFFFFEu : static_cast<DWORD>(total);
        return Check(m_pTask->SetMaxRunTime(milliseconds));
    });
}

HRESULT Job::SetTaskIdleTime(LONG lIdleWait, LONG lMaximumWait)
{
    return Guarded([&] {
        // One value of at least 1 is enough to go on; otherwise neither the flag nor the waits
        // change.
        if (lIdleWait < 1 && lMaximumWait < 1) return S_OK;
        DWORD flags = 0;
        HRESULT hr = m_pTask->GetFlags(&flags);
        if (FAILED(hr)) return PlainFailure(hr);
        // The idle flag is added to the flags just read, since SetFlags replaces the whole set and
        // would drop the others.
        if (FAILED(hr = m_pTask->SetFlags(flags | TASK_FLAG_START_ONLY_IF_IDLE)))
            return ReportFailure(static_cast<DWORD>(hr));
        // ITask takes WORD minutes, and a plain cast would wrap: 70000 would become 4464, where
        // the clamp gives 65535. Negative values become 0.
        auto clamp = [](LONG minutes) {
            return static_cast<WORD>(minutes < 0 ? 0 : minutes > 0xFFFF ? 0xFFFF : minutes);
        };
        return Check(m_pTask->SetIdleWait(clamp(lIdleWait), clamp(lMaximumWait)));
    });
}

HRESULT Job::GetTaskIdleTime(VARIANT* pvarIdleWait, VARIANT* pvarMaximumWait)
{
    return Guarded([&] {
        WORD idle = 0, deadline = 0;
        HRESULT hr = m_pTask->GetIdleWait(&idle, &deadline);
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        PutNumber(idle, pvarIdleWait);
        PutNumber(deadline, pvarMaximumWait);
        return S_OK;
    });
}

// ---- Schedules ----

HRESULT Job::AddTrigger(const TASK_TRIGGER& trigger, VARIANT* pvarScheduleIndex)
{
    // Schedule indexes start at 1, so 0 tells the caller that no schedule was added, whichever
    // step below fails.
    PutNumber(0, pvarScheduleIndex);
    if (!m_pTask) return PlainFailure(E_FAIL);
    comrt::ComPtr<ITaskTrigger> created;
    WORD index = 0;
    HRESULT hr = m_pTask->CreateTrigger(&index, created.Put());
    if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
    m_pCurrentTrigger = created;
    m_wNewTriggerIndex = index;
    // SetTrigger takes a pointer to a non-const record, so it gets a copy of the caller's.
    TASK_TRIGGER record = trigger;
    if (FAILED(hr = created->SetTrigger(&record))) {
        // A trigger the Task Scheduler refused is not left in the task.
        m_pTask->DeleteTrigger(index);
        m_pCurrentTrigger.Reset();
        return ReportFailure(static_cast<DWORD>(hr));
    }
    hr = SaveTaskFile(m_pTask.Get());
    if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
    // Written only after the save has succeeded; trigger 0 is reported as schedule 1.
    PutNumber(index + 1, pvarScheduleIndex);
    return hr;
}

HRESULT Job::AddSchedule(VARIANT* pvarScheduleIndex)
{
    return Guarded([&] { return AddTrigger(DailyTriggerNow(), pvarScheduleIndex); });
}

HRESULT Job::AddScheduleEx(TaskRunType RunType, VARIANT varStartTime, VARIANT varStartDate, VARIANT varEndDate,
                           VARIANT varPeriodicity, VARIANT* pvarScheduleIndex)
{
    return Guarded([&] {
        // Cleared here as well, because an invalid request returns before AddTrigger gets to do
        // it.
        PutNumber(0, pvarScheduleIndex);
        // The last argument holds the months for the monthly run types, one bit each from January
        // at 0x1; 0x0FFF covers all twelve.
        const TriggerRequest request =
            RequestFrom(RunType, varStartTime, varStartDate, varEndDate, varPeriodicity, 0x0FFF);
        TASK_TRIGGER trigger;
        if (!FillTrigger(request, trigger)) return ReportFailure(static_cast<DWORD>(E_INVALIDARG));
        return AddTrigger(trigger, pvarScheduleIndex);
    });
}

HRESULT Job::get_Schedule(LONG lScheduleIndex, IDispatch** pVal) { return EditSchedule(lScheduleIndex, pVal); }

HRESULT Job::EditSchedule(LONG lScheduleIndex, IDispatch** pVal)
{
    return Guarded([&] {
        if (!pVal) return PlainFailure(E_POINTER);
        *pVal = nullptr;
        WORD count = 0;
        HRESULT hr = m_pTask->GetTriggerCount(&count);
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        // With three triggers, indexes 1 to 3 are accepted and become 0 to 2 below. The check also
        // keeps the cast to WORD from wrapping a large index onto an existing trigger.
        if (count == 0 || lScheduleIndex < 1 || lScheduleIndex > count) return PlainFailure(E_INVALIDARG);
        comrt::ComPtr<ITaskTrigger> trigger;
        hr = m_pTask->GetTrigger(static_cast<WORD>(lScheduleIndex - 1), trigger.Put());
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        m_pCurrentTrigger = trigger;
        return CreateSchedule(trigger, pVal);
    });
}

// The outcome is given twice, as the HRESULT and in blnRetVal, which starts at 1 and is set back
// to 0 on each failing path after the pointer test.
HRESULT Job::DeleteSchedule(LONG lScheduleIndex, LONG* blnRetVal)
{
    return Guarded([&] {
        if (!blnRetVal) return PlainFailure(E_POINTER);
        *blnRetVal = 1;
        WORD count = 0;
        HRESULT hr = m_pTask->GetTriggerCount(&count);
        if (FAILED(hr)) {
            *blnRetVal = 0;
            return ReportFailure(static_cast<DWORD>(hr));
        }
        if (lScheduleIndex < 1 || lScheduleIndex > count) {
            *blnRetVal = 0;
            return PlainFailure(E_INVALIDARG);
        }
        // The save runs only if the deletion worked, and hr holds the result of whichever step
        // failed.
        if (FAILED(hr = m_pTask->DeleteTrigger(static_cast<WORD>(lScheduleIndex - 1))) ||
            FAILED(hr = SaveTaskFile(m_pTask.Get()))) {
            *blnRetVal = 0;
            return ReportFailure(static_cast<DWORD>(hr));
        }
        return S_OK;
    });
}

HRESULT Job::GetSchedules(VARIANT* pvarNumberOfSchedules, VARIANT* pvarSchedules)
{
    return Guarded([&] {
        WORD count = 0;
        HRESULT hr = m_pTask->GetTriggerCount(&count);
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        PutNumber(count, pvarNumberOfSchedules);
        // With no schedules only the number is written; pvarSchedules and the kept list stay as
        // they were.
        if (count == 0) return S_OK;
        std::vector<std::optional<WString>> texts;
        for (WORD i = 0; i < count; ++i) {
            platform::TaskMemory<WCHAR> text;
            if (FAILED(hr = m_pTask->GetTriggerString(i, text.put()))) return ReportFailure(static_cast<DWORD>(hr));
            texts.emplace_back(WString(text ? text.get() : OLESTR("")));
        }
        if (FAILED(PutTextArray(texts, pvarSchedules))) return ReportFailure(static_cast<DWORD>(E_OUTOFMEMORY));
        // The object keeps its own copy, so the caller can clear its VARIANT freely. The old list
        // is released first.
        VariantClear(&m_varScheduleList);
        VariantCopy(&m_varScheduleList, pvarSchedules);
        return S_OK;
    });
}

HRESULT Job::GetPermissions(VARIANT* pvarNumberOfPermissions, VARIANT* pvarPermissions)
{
    return Guarded([&] {
        PutNumber(0, pvarNumberOfPermissions);
        std::vector<std::optional<WString>> entries;
        // This status is a Win32 error code and not an HRESULT, so it is passed on without a cast.
        if (DWORD status = JobFilePermissions(m_strTaskName, m_strComputer, entries)) return ReportFailure(status);
        if (FAILED(PutTextArray(entries, pvarPermissions))) return ReportFailure(static_cast<DWORD>(E_OUTOFMEMORY));
        // Counts the empty entries too, so the number matches the array's length; it stays 0 if an
        // earlier step fails.
        PutNumber(static_cast<LONG>(entries.size()), pvarNumberOfPermissions);
        return S_OK;
    });
}

}  // namespace brindle
