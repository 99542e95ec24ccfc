// The automation interfaces of Brindle (IJobScheduler, IJob, ISchedule),
// the enumerations of its type library Brindle 1.3 and the identifiers of
// its classes.  The vtable order after the IDispatch slots is each
// interface's member order.  Members that hand out a Job or Schedule object
// declare it as IDispatch, the form a late-bound client takes it in.
#pragma once

#include "platform/oleauto.h"

// These identifiers are only declared here, so the program needs one definition of each. They are
// part of the binary contract: clients and the registry find the library, classes and interfaces
// by them, and a changed value makes existing clients fail to connect.
extern "C" const GUID LIBID_Brindle;          // {6E0C2D1A-5B7F-4C39-9A41-2F8D3B6C7E10}
extern "C" const CLSID CLSID_JobScheduler;    // {1B9E4A62-7C3D-4F85-B0A2-6D5E8F9A1C23}
extern "C" const IID IID_IJobScheduler;       // {2C8F5B73-8D4E-4096-A1B3-7E6F9A0B2D34}
extern "C" const CLSID CLSID_Job;             // {3D906C84-9E5F-41A7-B2C4-8F7A0B1C3E45}
extern "C" const IID IID_IJob;                // {4EA17D95-AF60-42B8-83D5-908B1C2D4F56}
extern "C" const CLSID CLSID_Schedule;        // {5FB28EA6-B071-43C9-94E6-A19C2D3E5067}
extern "C" const IID IID_ISchedule;           // {60C39FB7-C182-44DA-A5F7-B2AD3E4F6178}

// Of a fixed type, as in C: a client may pass any 32-bit value, and the
// members must be able to look at it to refuse it.
enum TaskRunType : LONG {
    // The numbers are compiled into clients, so new kinds belong after 7 and existing values must
    // stay.
    RUN_DAILY = 0,
    RUN_WEEKLY = 1,
    RUN_MONTHLYDATE = 2,
    RUN_MONTHLYDOW = 3,
    RUN_ONCE = 4,
    RUN_AT_SYSTEMSTART = 5,
    RUN_AT_LOGON = 6,
    RUN_ON_IDLE = 7,
};
// Counts from zero, so a value is one less than its ordinal: THIRD_WEEK is 2.
enum runWeek : LONG { FIRST_WEEK = 0, SECOND_WEEK = 1, THIRD_WEEK = 2, FOURTH_WEEK = 3, LAST_WEEK = 4 };
// Monday is 0 here, whereas SYSTEMTIME counts from Sunday as 0. Converting takes (day + 1) % 7:
// MONDAY gives 1 and SUNDAY, 6, gives 0.
enum weekDays : LONG { MONDAY = 0, TUESDAY = 1, WEDNESDAY = 2, THURSDAY = 3, FRIDAY = 4, SATURDAY = 5, SUNDAY = 6 };
enum RepeatFlag : LONG { DONT_KILL_JOB_AT_DURATION_END = 0, KILL_JOB_AT_DURATION_END = 1 };
// No method below has a parameter of this type; periodicity travels in a VARIANT so that it can be
// omitted.
enum TaskPeriodicity : LONG { NON_PERIODIC = 0, PERIODIC = 1 };
enum TaskFlagSetting : LONG { DONT_OVERWRITE_EXISTING = 0, OVERWRITE_EXISTING = 1 };

// IUnknown and IDispatch fill vtable slots 0 to 6, so get_ComputerName is slot 7 and SaveTask slot
// 17. Inserting or moving a method shifts the later slots and breaks clients that were compiled
// against the old layout.
struct IJobScheduler : IDispatch {
    STDMETHOD(get_ComputerName)(BSTR* pVal) = 0;
    STDMETHOD(put_ComputerName)(BSTR newVal) = 0;
    // By COM convention the returned pointer carries a reference that the caller must release.
    STDMETHOD(get_Job)(BSTR bstrTaskName, IDispatch** pVal) = 0;
    STDMETHOD(AddTask)(BSTR bstrTaskName) = 0;
    STDMETHOD(AddTaskEx)
    (BSTR bstrTaskName, BSTR bstrApplicationName, VARIANT varParameters, BSTR bstrUserName, BSTR bstrPassword,
     TaskRunType RunType, VARIANT varStartTime, VARIANT varStartDate, VARIANT varEndDate,
     VARIANT varPeriodicity) = 0;
    STDMETHOD(EditTask)(BSTR bstrTaskName, IDispatch** pVal) = 0;
    // The result is a 32-bit LONG, not the 16-bit VARIANT_BOOL, so a vtable caller must supply a
    // full LONG.
    STDMETHOD(DeleteTask)(BSTR bstrTaskName, LONG* blnRetVal) = 0;
    // Both variants are filled for the caller, who frees their contents with VariantClear.
    STDMETHOD(GetTasks)(VARIANT* pvarNumberOfTasks, VARIANT* pvarTasks) = 0;
    STDMETHOD(StartTask)(BSTR bstrTaskName, LONG* blnRetVal) = 0;
    STDMETHOD(StopTask)(BSTR bstrTaskName, LONG* blnRetVal) = 0;
    STDMETHOD(SaveTask)() = 0;
};

// Slots 7 to 37, from get_Schedule to GetLastRunStatus. JobMembers lists the same 31 methods in
// this order and has to be changed along with it.
struct IJob : IDispatch {
    STDMETHOD(get_Schedule)(LONG lScheduleIndex, IDispatch** pVal) = 0;
    STDMETHOD(get_Account)(BSTR* pVal) = 0;
    STDMETHOD(put_Account)(BSTR newVal) = 0;
    STDMETHOD(put_Password)(BSTR newVal) = 0;
    STDMETHOD(get_ApplicationName)(BSTR* pVal) = 0;
    STDMETHOD(put_ApplicationName)(BSTR newVal) = 0;
    STDMETHOD(get_Parameters)(BSTR* pVal) = 0;
    STDMETHOD(put_Parameters)(BSTR newVal) = 0;
    STDMETHOD(get_WorkingFolder)(BSTR* pVal) = 0;
    STDMETHOD(put_WorkingFolder)(BSTR newVal) = 0;
    STDMETHOD(get_Comment)(BSTR* pVal) = 0;
    STDMETHOD(put_Comment)(BSTR newVal) = 0;
    STDMETHOD(get_NextRunTime)(BSTR* pVal) = 0;
    STDMETHOD(get_LastRunTime)(BSTR* pVal) = 0;
    STDMETHOD(get_Status)(BSTR* pVal) = 0;
    STDMETHOD(get_LastResult)(VARIANT* pVal) = 0;
    STDMETHOD(get_Creator)(BSTR* pVal) = 0;
    STDMETHOD(put_Creator)(BSTR newVal) = 0;
    STDMETHOD(GetMaxRunTime)(VARIANT* pvarHours, VARIANT* pvarMinutes) = 0;
    STDMETHOD(SetMaxRunTime)(LONG lHours, LONG lMinutes) = 0;
    STDMETHOD(AddSchedule)(VARIANT* pvarScheduleIndex) = 0;
    // The vtable form has no optional arguments: a C++ caller passes all four variants, marking an
    // omitted one as VT_ERROR with DISP_E_PARAMNOTFOUND.
    STDMETHOD(AddScheduleEx)
    (TaskRunType RunType, VARIANT varStartTime, VARIANT varStartDate, VARIANT varEndDate, VARIANT varPeriodicity,
     VARIANT* pvarScheduleIndex) = 0;
    STDMETHOD(EditSchedule)(LONG lScheduleIndex, IDispatch** pVal) = 0;
    STDMETHOD(DeleteSchedule)(LONG lScheduleIndex, LONG* blnRetVal) = 0;
    STDMETHOD(GetSchedules)(VARIANT* pvarNumberOfSchedules, VARIANT* pvarSchedules) = 0;
    STDMETHOD(GetPermissions)(VARIANT* pvarNumberOfPermissions, VARIANT* pvarPermissions) = 0;
    STDMETHOD(SetFlags)(BSTR bstrFlags, TaskFlagSetting FlagSetting) = 0;
    STDMETHOD(GetFlags)(VARIANT* pvarEnabledFlags, VARIANT* pvarDisabledFlags) = 0;
    STDMETHOD(SetTaskIdleTime)(LONG lIdleWait, LONG lMaximumWait) = 0;
    STDMETHOD(GetTaskIdleTime)(VARIANT* pvarIdleWait, VARIANT* pvarMaximumWait) = 0;
    STDMETHOD(GetLastRunStatus)(VARIANT* pvarStatus, VARIANT* pvarStatusDescription) = 0;
};

// Slots 7 to 24, described by ScheduleMembers in the same order.
struct ISchedule : IDispatch {
    STDMETHOD(get_ScheduleType)(TaskRunType* pVal) = 0;
    STDMETHOD(put_ScheduleType)(TaskRunType newVal) = 0;
    STDMETHOD(get_StartTime)(BSTR* pVal) = 0;
    STDMETHOD(put_StartTime)(BSTR newVal) = 0;
    STDMETHOD(get_StartDate)(BSTR* pVal) = 0;
    STDMETHOD(put_StartDate)(BSTR newVal) = 0;
    STDMETHOD(get_EndDate)(BSTR* pVal) = 0;
    STDMETHOD(put_EndDate)(BSTR newVal) = 0;
    // Out values are variants because script languages pass variables by reference as VARIANT; the
    // matching setters take plain LONG and BSTR inputs.
    STDMETHOD(GetDaysInterval)(VARIANT* pvarDaysInterval) = 0;
    STDMETHOD(GetWeekInfo)(VARIANT* pvarWeeksInterval, VARIANT* pvarWeekDays) = 0;
    STDMETHOD(GetMonthlyDateInfo)(VARIANT* pvarDay, VARIANT* pvarMonths) = 0;
    STDMETHOD(GetMonthlyDOWInfo)(VARIANT* pvarWeek, VARIANT* pvarWeekDay, VARIANT* pvarMonths) = 0;
    STDMETHOD(GetRepeatTask)(VARIANT* pvarInterval, VARIANT* pvarDuration, VARIANT* pvarRepeatFlag) = 0;
    STDMETHOD(SetDaysInterval)(LONG lDaysInterval) = 0;
    STDMETHOD(SetWeekInfo)(LONG lWeeksInterval, BSTR bstrWeekDays) = 0;
    STDMETHOD(SetMonthlyDateInfo)(LONG lDay, BSTR bstrMonths) = 0;
    STDMETHOD(SetMonthlyDOWInfo)(runWeek Week, weekDays WeekDay, BSTR bstrMonths) = 0;
    // Duration comes before interval, the reverse of GetRepeatTask. Both are LONG, so the compiler
    // does not notice swapped arguments.
    STDMETHOD(SetRepeatTask)(LONG lMinutesDuration, LONG lMinutesInterval, RepeatFlag Flag) = 0;
};
