// JobScheduler, Brindle's one creatable class: works on the tasks of one
// computer (the local one until ComputerName is set), hands out Job objects
// and keeps the task the last Job or EditTask call opened for SaveTask.
// Every call opens its own scheduler object and releases it.
#pragma once

#include <optional>

#include "brindle/brindle_typelib.h"
#include "brindle/ibrindle.h"
#include "platform/atl.h"
#include "platform/com_ptr.h"
#include "platform/taskschd.h"

namespace brindle {

class JobScheduler : public comrt::DispatchImpl<IJobScheduler, &BrindleTypeLib, &JobSchedulerInterface>,
                     public comrt::SupportErrorInfoImpl<&IID_IJobScheduler> {
public:
    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_ComputerName)(BSTR* pVal) override;
    STDMETHOD(put_ComputerName)(BSTR newVal) override;
    STDMETHOD(get_Job)(BSTR bstrTaskName, IDispatch** pVal) override;
    STDMETHOD(AddTask)(BSTR bstrTaskName) override;
    STDMETHOD(AddTaskEx)
    (BSTR bstrTaskName, BSTR bstrApplicationName, VARIANT varParameters, BSTR bstrUserName, BSTR bstrPassword,
     TaskRunType RunType, VARIANT varStartTime, VARIANT varStartDate, VARIANT varEndDate,
     VARIANT varPeriodicity) override;
    STDMETHOD(EditTask)(BSTR bstrTaskName, IDispatch** pVal) override;
    STDMETHOD(DeleteTask)(BSTR bstrTaskName, LONG* blnRetVal) override;
    STDMETHOD(GetTasks)(VARIANT* pvarNumberOfTasks, VARIANT* pvarTasks) override;
    STDMETHOD(StartTask)(BSTR bstrTaskName, LONG* blnRetVal) override;
    STDMETHOD(StopTask)(BSTR bstrTaskName, LONG* blnRetVal) override;
    STDMETHOD(SaveTask)() override;

private:
    // Opens the scheduler, makes the new task `name` and releases the scheduler.
    HRESULT NewTask(BSTR name, comrt::ComPtr<ITask>& task);
    // Opens the scheduler, activates the stored task `name` and releases the scheduler.
    HRESULT OpenTask(BSTR name, comrt::ComPtr<ITask>& task);

    std::optional<WString> m_strComputerName;
    comrt::ComPtr<ITask> m_pCurrentTask;
};

}  // namespace brindle
