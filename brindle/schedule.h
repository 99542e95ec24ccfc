// Schedule: one trigger of a task, opened through Job.Schedule or
// Job.EditSchedule.  Every change reads the trigger, changes the fields it
// concerns and writes it back to the task in memory; the job file is written
// when the task is saved.
#pragma once

#include "brindle/brindle_typelib.h"
#include "brindle/ibrindle.h"
#include "platform/atl.h"
#include "platform/com_ptr.h"
#include "platform/taskschd.h"

namespace brindle {

class Schedule : public comrt::DispatchImpl<ISchedule, &BrindleTypeLib, &ScheduleInterface>,
                 public comrt::SupportErrorInfoImpl<&IID_ISchedule> {
public:
    explicit Schedule(comrt::ComPtr<ITaskTrigger> trigger) : m_pTrigger(std::move(trigger)) {}
    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_ScheduleType)(TaskRunType* pVal) override;
    STDMETHOD(put_ScheduleType)(TaskRunType newVal) override;
    STDMETHOD(get_StartTime)(BSTR* pVal) override;
    STDMETHOD(put_StartTime)(BSTR newVal) override;
    STDMETHOD(get_StartDate)(BSTR* pVal) override;
    STDMETHOD(put_StartDate)(BSTR newVal) override;
    STDMETHOD(get_EndDate)(BSTR* pVal) override;
    STDMETHOD(put_EndDate)(BSTR newVal) override;
    STDMETHOD(GetDaysInterval)(VARIANT* pvarDaysInterval) override;
    STDMETHOD(GetWeekInfo)(VARIANT* pvarWeeksInterval, VARIANT* pvarWeekDays) override;
    STDMETHOD(GetMonthlyDateInfo)(VARIANT* pvarDay, VARIANT* pvarMonths) override;
    STDMETHOD(GetMonthlyDOWInfo)(VARIANT* pvarWeek, VARIANT* pvarWeekDay, VARIANT* pvarMonths) override;
    STDMETHOD(GetRepeatTask)(VARIANT* pvarInterval, VARIANT* pvarDuration, VARIANT* pvarRepeatFlag) override;
    STDMETHOD(SetDaysInterval)(LONG lDaysInterval) override;
    STDMETHOD(SetWeekInfo)(LONG lWeeksInterval, BSTR bstrWeekDays) override;
    STDMETHOD(SetMonthlyDateInfo)(LONG lDay, BSTR bstrMonths) override;
    STDMETHOD(SetMonthlyDOWInfo)(runWeek Week, weekDays WeekDay, BSTR bstrMonths) override;
    STDMETHOD(SetRepeatTask)(LONG lMinutesDuration, LONG lMinutesInterval, RepeatFlag Flag) override;

private:
    // Reads the record; a failed read is reported.
    HRESULT Read(TASK_TRIGGER& trigger);
    // Reads, lets `change` alter the record (S_FALSE from it: nothing to
    // write), writes it back.
    template <class Change>
    HRESULT Update(Change change);
    // A text made from the record by `format`.
    template <class Format>
    HRESULT ReadText(BSTR* pVal, Format format);

    comrt::ComPtr<ITaskTrigger> m_pTrigger;
    TaskRunType m_eRunType = RUN_DAILY;
};

// A new Schedule object for `trigger`, as IDispatch.
HRESULT CreateSchedule(comrt::ComPtr<ITaskTrigger> trigger, IDispatch** out);

}  // namespace brindle
