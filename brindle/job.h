// Job: one task that JobScheduler.Job or EditTask opened.  Its properties
// and setters change the task in memory (JobScheduler.SaveTask writes it);
// AddSchedule, AddScheduleEx and DeleteSchedule save at once.
#pragma once

#include <optional>

#include "brindle/brindle_typelib.h"
#include "brindle/ibrindle.h"
#include "platform/atl.h"
#include "platform/com_ptr.h"
#include "platform/taskschd.h"

namespace brindle {

class Job : public comrt::DispatchImpl<IJob, &BrindleTypeLib, &JobInterface>,
            public comrt::SupportErrorInfoImpl<&IID_IJob> {
public:
    // `computer`: the JobScheduler's target (absent: this computer), where
    // the job file's permissions are read.
    Job(comrt::ComPtr<ITask> task, WString name, std::optional<WString> computer);
    ~Job();
    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_Schedule)(LONG lScheduleIndex, IDispatch** pVal) override;
    STDMETHOD(get_Account)(BSTR* pVal) override;
    STDMETHOD(put_Account)(BSTR newVal) override;
    STDMETHOD(put_Password)(BSTR newVal) override;
    STDMETHOD(get_ApplicationName)(BSTR* pVal) override;
    STDMETHOD(put_ApplicationName)(BSTR newVal) override;
    STDMETHOD(get_Parameters)(BSTR* pVal) override;
    STDMETHOD(put_Parameters)(BSTR newVal) override;
    STDMETHOD(get_WorkingFolder)(BSTR* pVal) override;
    STDMETHOD(put_WorkingFolder)(BSTR newVal) override;
    STDMETHOD(get_Comment)(BSTR* pVal) override;
    STDMETHOD(put_Comment)(BSTR newVal) override;
    STDMETHOD(get_NextRunTime)(BSTR* pVal) override;
    STDMETHOD(get_LastRunTime)(BSTR* pVal) override;
    STDMETHOD(get_Status)(BSTR* pVal) override;
    STDMETHOD(get_LastResult)(VARIANT* pVal) override;
    STDMETHOD(get_Creator)(BSTR* pVal) override;
    STDMETHOD(put_Creator)(BSTR newVal) override;
    STDMETHOD(GetMaxRunTime)(VARIANT* pvarHours, VARIANT* pvarMinutes) override;
    STDMETHOD(SetMaxRunTime)(LONG lHours, LONG lMinutes) override;
    STDMETHOD(AddSchedule)(VARIANT* pvarScheduleIndex) override;
    STDMETHOD(AddScheduleEx)
    (TaskRunType RunType, VARIANT varStartTime, VARIANT varStartDate, VARIANT varEndDate, VARIANT varPeriodicity,
     VARIANT* pvarScheduleIndex) override;
    STDMETHOD(EditSchedule)(LONG lScheduleIndex, IDispatch** pVal) override;
    STDMETHOD(DeleteSchedule)(LONG lScheduleIndex, LONG* blnRetVal) override;
    STDMETHOD(GetSchedules)(VARIANT* pvarNumberOfSchedules, VARIANT* pvarSchedules) override;
    STDMETHOD(GetPermissions)(VARIANT* pvarNumberOfPermissions, VARIANT* pvarPermissions) override;
    STDMETHOD(SetFlags)(BSTR bstrFlags, TaskFlagSetting FlagSetting) override;
    STDMETHOD(GetFlags)(VARIANT* pvarEnabledFlags, VARIANT* pvarDisabledFlags) override;
    STDMETHOD(SetTaskIdleTime)(LONG lIdleWait, LONG lMaximumWait) override;
    STDMETHOD(GetTaskIdleTime)(VARIANT* pvarIdleWait, VARIANT* pvarMaximumWait) override;
    STDMETHOD(GetLastRunStatus)(VARIANT* pvarStatus, VARIANT* pvarStatusDescription) override;

private:
    // A new trigger set to `trigger` and saved; the result is its schedule index.
    HRESULT AddTrigger(const TASK_TRIGGER& trigger, VARIANT* pvarScheduleIndex);

    comrt::ComPtr<ITask> m_pTask;
    WString m_strTaskName;
    std::optional<WString> m_strComputer;
    comrt::ComPtr<ITaskTrigger> m_pCurrentTrigger;
    WORD m_wNewTriggerIndex = 0;
    VARIANT m_varScheduleList;
};

// A new Job object for `task` opened by `name`, as IDispatch.
HRESULT CreateJob(comrt::ComPtr<ITask> task, WString name, std::optional<WString> computer, IDispatch** out);

// The job file's access list as "account - permission" texts (the
// GetPermissions list); 0 or the failing status of the security read.
DWORD JobFilePermissions(const WString& taskName, const std::optional<WString>& computer,
                         std::vector<std::optional<WString>>& entries);

}  // namespace brindle
