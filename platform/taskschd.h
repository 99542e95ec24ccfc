// Task Scheduler 1.0: the scheduler of a computer, its work items (tasks)
// and their triggers, and the persistence interface that saves a task's job
// file.  Texts the interfaces hand out are released with CoTaskMemFree.
#pragma once

#include "com.h"
#include "kernel.h"

#ifdef _WIN32
#include <mstask.h>
#else

// ---- Status codes ----
constexpr HRESULT SCHED_S_TASK_READY = 0x00041300;
// The SCHED_S_ codes have the top bit clear, so SUCCEEDED accepts them. Code that needs to know a
// task's state must compare with the exact value.
constexpr HRESULT SCHED_S_TASK_RUNNING = 0x00041301;
constexpr HRESULT SCHED_S_TASK_DISABLED = 0x00041302;
constexpr HRESULT SCHED_S_TASK_HAS_NOT_RUN = 0x00041303;
constexpr HRESULT SCHED_S_TASK_NO_MORE_RUNS = 0x00041304;
constexpr HRESULT SCHED_S_TASK_NOT_SCHEDULED = 0x00041305;
constexpr HRESULT SCHED_S_TASK_TERMINATED = 0x00041306;
constexpr HRESULT SCHED_S_TASK_NO_VALID_TRIGGERS = 0x00041307;
constexpr HRESULT SCHED_S_EVENT_TRIGGER = 0x00041308;
// The SCHED_E_ codes have the top bit set, which makes them negative as HRESULT and lets FAILED
// catch them. The literal is unsigned because it does not fit a signed 32-bit integer; the cast
// keeps its bits.
constexpr HRESULT SCHED_E_TRIGGER_NOT_FOUND = (HRESULT)0x80041309u;
constexpr HRESULT SCHED_E_TASK_NOT_READY = (HRESULT)0x8004130Au;
constexpr HRESULT SCHED_E_TASK_NOT_RUNNING = (HRESULT)0x8004130Bu;
constexpr HRESULT SCHED_E_SERVICE_NOT_INSTALLED = (HRESULT)0x8004130Cu;
constexpr HRESULT SCHED_E_CANNOT_OPEN_TASK = (HRESULT)0x8004130Du;
constexpr HRESULT SCHED_E_INVALID_TASK = (HRESULT)0x8004130Eu;
constexpr HRESULT SCHED_E_ACCOUNT_INFORMATION_NOT_SET = (HRESULT)0x8004130Fu;
constexpr HRESULT SCHED_E_ACCOUNT_NAME_NOT_FOUND = (HRESULT)0x80041310u;
constexpr HRESULT SCHED_E_ACCOUNT_DBASE_CORRUPT = (HRESULT)0x80041311u;
constexpr HRESULT SCHED_E_NO_SECURITY_SERVICES = (HRESULT)0x80041312u;
constexpr HRESULT SCHED_E_UNKNOWN_OBJECT_VERSION = (HRESULT)0x80041313u;
constexpr HRESULT SCHED_E_UNSUPPORTED_ACCOUNT_OPTION = (HRESULT)0x80041314u;
constexpr HRESULT SCHED_E_SERVICE_NOT_RUNNING = (HRESULT)0x80041315u;

// ---- Work item flags ----
#define TASK_FLAG_INTERACTIVE 0x1
// Single bits, joined with OR in the DWORD of SetFlags: hidden and deleted when done is 0x202.
#define TASK_FLAG_DELETE_WHEN_DONE 0x2
#define TASK_FLAG_DISABLED 0x4
#define TASK_FLAG_START_ONLY_IF_IDLE 0x10
#define TASK_FLAG_KILL_ON_IDLE_END 0x20
#define TASK_FLAG_DONT_START_IF_ON_BATTERIES 0x40
#define TASK_FLAG_KILL_IF_GOING_ON_BATTERIES 0x80
#define TASK_FLAG_RUN_ONLY_IF_DOCKED 0x100
#define TASK_FLAG_HIDDEN 0x200
#define TASK_FLAG_RUN_IF_CONNECTED_TO_INTERNET 0x400
#define TASK_FLAG_RESTART_ON_IDLE_RESUME 0x800
#define TASK_FLAG_SYSTEM_REQUIRED 0x1000
#define TASK_FLAG_RUN_ONLY_IF_LOGGED_ON 0x2000

// ---- Triggers ----
#define TASK_TRIGGER_FLAG_HAS_END_DATE 0x1
// These bits belong in TASK_TRIGGER::rgFlags and are numbered apart from the work item flags: 0x2
// here ends running tasks with the repetition, while in a work item it means deletion when done.
#define TASK_TRIGGER_FLAG_KILL_AT_DURATION_END 0x2
#define TASK_TRIGGER_FLAG_DISABLED 0x4

// One bit for each weekday, so a set of days fits one WORD: Monday to Friday is 0x3E.
#define TASK_SUNDAY 0x1
#define TASK_MONDAY 0x2
#define TASK_TUESDAY 0x4
#define TASK_WEDNESDAY 0x8
#define TASK_THURSDAY 0x10
#define TASK_FRIDAY 0x20
#define TASK_SATURDAY 0x40

// Month n has bit n - 1, so December is 0x800 and the whole year 0xFFF.
#define TASK_JANUARY 0x1
#define TASK_FEBRUARY 0x2
#define TASK_MARCH 0x4
#define TASK_APRIL 0x8
#define TASK_MAY 0x10
#define TASK_JUNE 0x20
#define TASK_JULY 0x40
#define TASK_AUGUST 0x80
#define TASK_SEPTEMBER 0x100
#define TASK_OCTOBER 0x200
#define TASK_NOVEMBER 0x400
#define TASK_DECEMBER 0x800

// Plain numbers for wWhichWeek, not bits, so they cannot be joined with OR. TASK_LAST_WEEK means
// the last such weekday of the month, whether that is the fourth or the fifth.
#define TASK_FIRST_WEEK 1
#define TASK_SECOND_WEEK 2
#define TASK_THIRD_WEEK 3
#define TASK_FOURTH_WEEK 4
#define TASK_LAST_WEEK 5

// Of a fixed type, as C's enums are 32 bits on Windows: a job file or a
// caller may hold any value, and the checks that refuse it must be able to
// look at it.
enum TASK_TRIGGER_TYPE : LONG {
    // The type decides which member of TRIGGER_TYPE_UNION holds data: Daily, Weekly, MonthlyDate
    // and MonthlyDOW for 1 to 4. A single run and the event triggers use none of them.
    TASK_TIME_TRIGGER_ONCE = 0,
    TASK_TIME_TRIGGER_DAILY = 1,
    TASK_TIME_TRIGGER_WEEKLY = 2,
    TASK_TIME_TRIGGER_MONTHLYDATE = 3,
    TASK_TIME_TRIGGER_MONTHLYDOW = 4,
    TASK_EVENT_TRIGGER_ON_IDLE = 5,
    TASK_EVENT_TRIGGER_AT_SYSTEMSTART = 6,
    TASK_EVENT_TRIGGER_AT_LOGON = 7,
};

struct DAILY {
    WORD DaysInterval;
};
struct WEEKLY {
    WORD WeeksInterval;
    // TASK_SUNDAY to TASK_SATURDAY joined with OR; with WeeksInterval 2 and 0x12 the task runs on
    // Monday and Thursday of every second week.
    WORD rgfDaysOfTheWeek;
};
struct MONTHLYDATE {
    // Day n has bit n - 1: the 1st is 0x1, the 15th 0x4000 and the 31st 0x40000000.
    DWORD rgfDays;
    WORD rgfMonths;
};
// The second Tuesday of March is wWhichWeek 2, rgfDaysOfTheWeek 0x4 and rgfMonths 0x4. The first
// is a number, the other two are bit sets.
struct MONTHLYDOW {
    WORD wWhichWeek;
    WORD rgfDaysOfTheWeek;
    WORD rgfMonths;
};
// The members share storage, so only the one that TriggerType names may be read. MONTHLYDATE sets
// the size: 4 bytes, 2 and 2 of padding make 8.
union TRIGGER_TYPE_UNION {
    DAILY Daily;
    WEEKLY Weekly;
    MONTHLYDATE MonthlyDate;
    MONTHLYDOW MonthlyDOW;
};

// 48 bytes; cbTriggerSize = sizeof(TASK_TRIGGER).
struct TASK_TRIGGER {
    // The caller fills in the structure's size before handing it over.
    WORD cbTriggerSize;
    WORD Reserved1;
    WORD wBeginYear;
    WORD wBeginMonth;
    WORD wBeginDay;
    // The end date counts only when rgFlags has TASK_TRIGGER_FLAG_HAS_END_DATE.
    WORD wEndYear;
    WORD wEndMonth;
    WORD wEndDay;
    WORD wStartHour;
    WORD wStartMinute;
    // Repetition after the start time: a duration of 60 with an interval of 15 starts the task
    // again each quarter of an hour within that hour. Both are zero when there is no repetition.
    DWORD MinutesDuration;
    DWORD MinutesInterval;
    DWORD rgFlags;
    TASK_TRIGGER_TYPE TriggerType;
    TRIGGER_TYPE_UNION Type;
    WORD Reserved2;
    WORD wRandomMinutesInterval;
};
typedef TASK_TRIGGER* PTASK_TRIGGER;
// Ten WORDs make 20 bytes, three DWORDs and the type 16, the union 8 and the last two WORDs 4. A
// new field or a wider enum would break this sum.
static_assert(sizeof(TASK_TRIGGER) == 48, "TASK_TRIGGER keeps its 48-byte layout");

// ---- Interfaces ----
struct ITaskTrigger : IUnknown {
    // The const applies to the pointer, not to the structure behind it, so the compiler does not
    // stop an implementation from writing to the caller's trigger.
    STDMETHOD(SetTrigger)(const PTASK_TRIGGER pTrigger) = 0;
    STDMETHOD(GetTrigger)(PTASK_TRIGGER pTrigger) = 0;
    STDMETHOD(GetTriggerString)(LPWSTR* ppwszTrigger) = 0;
};

struct IScheduledWorkItem : IUnknown {
    // Hands back both the new trigger and its index, which is what the methods taking iTrigger
    // expect.
    STDMETHOD(CreateTrigger)(WORD* piNewTrigger, ITaskTrigger** ppTrigger) = 0;
    STDMETHOD(DeleteTrigger)(WORD iTrigger) = 0;
    STDMETHOD(GetTriggerCount)(WORD* pwCount) = 0;
    STDMETHOD(GetTrigger)(WORD iTrigger, ITaskTrigger** ppTrigger) = 0;
    STDMETHOD(GetTriggerString)(WORD iTrigger, LPWSTR* ppwszTrigger) = 0;
    // pCount works both ways: the number of times wanted on entry, the number found on return. The
    // array is allocated for the caller, who releases it with CoTaskMemFree.
    STDMETHOD(GetRunTimes)
    (const LPSYSTEMTIME pstBegin, const LPSYSTEMTIME pstEnd, WORD* pCount, LPSYSTEMTIME* rgstTaskTimes) = 0;
    STDMETHOD(GetNextRunTime)(SYSTEMTIME* pstNextRun) = 0;
    STDMETHOD(SetIdleWait)(WORD wIdleMinutes, WORD wDeadlineMinutes) = 0;
    STDMETHOD(GetIdleWait)(WORD* pwIdleMinutes, WORD* pwDeadlineMinutes) = 0;
    STDMETHOD(Run)() = 0;
    STDMETHOD(Terminate)() = 0;
    STDMETHOD(EditWorkItem)(HWND hParent, DWORD dwReserved) = 0;
    STDMETHOD(GetMostRecentRunTime)(SYSTEMTIME* pstLastRun) = 0;
    // Two results: the return value tells whether the query worked, *phrStatus holds the task's
    // state as a SCHED_S_ code.
    STDMETHOD(GetStatus)(HRESULT* phrStatus) = 0;
    STDMETHOD(GetExitCode)(DWORD* pdwExitCode) = 0;
    STDMETHOD(SetComment)(LPCWSTR pwszComment) = 0;
    STDMETHOD(GetComment)(LPWSTR* ppwszComment) = 0;
    STDMETHOD(SetCreator)(LPCWSTR pwszCreator) = 0;
    STDMETHOD(GetCreator)(LPWSTR* ppwszCreator) = 0;
    // The size is a WORD, so the data is limited to 65535 bytes.
    STDMETHOD(SetWorkItemData)(WORD cbData, BYTE rgbData[]) = 0;
    STDMETHOD(GetWorkItemData)(WORD* pcbData, BYTE** prgbData) = 0;
    STDMETHOD(SetErrorRetryCount)(WORD wRetryCount) = 0;
    STDMETHOD(GetErrorRetryCount)(WORD* pwRetryCount) = 0;
    STDMETHOD(SetErrorRetryInterval)(WORD wRetryInterval) = 0;
    STDMETHOD(GetErrorRetryInterval)(WORD* pwRetryInterval) = 0;
    STDMETHOD(SetFlags)(DWORD dwFlags) = 0;
    STDMETHOD(GetFlags)(DWORD* pdwFlags) = 0;
    // The password goes in only; GetAccountInformation gives back just the account name.
    STDMETHOD(SetAccountInformation)(LPCWSTR pwszAccountName, LPCWSTR pwszPassword) = 0;
    STDMETHOD(GetAccountInformation)(LPWSTR* ppwszAccountName) = 0;
};

struct ITask : IScheduledWorkItem {
    STDMETHOD(SetApplicationName)(LPCWSTR pwszApplicationName) = 0;
    STDMETHOD(GetApplicationName)(LPWSTR* ppwszApplicationName) = 0;
    STDMETHOD(SetParameters)(LPCWSTR pwszParameters) = 0;
    STDMETHOD(GetParameters)(LPWSTR* ppwszParameters) = 0;
    STDMETHOD(SetWorkingDirectory)(LPCWSTR pwszWorkingDirectory) = 0;
    STDMETHOD(GetWorkingDirectory)(LPWSTR* ppwszWorkingDirectory) = 0;
    STDMETHOD(SetPriority)(DWORD dwPriority) = 0;
    STDMETHOD(GetPriority)(DWORD* pdwPriority) = 0;
    // A set of flags separate from the TASK_FLAG_ bits of SetFlags.
    STDMETHOD(SetTaskFlags)(DWORD dwFlags) = 0;
    STDMETHOD(GetTaskFlags)(DWORD* pdwFlags) = 0;
    // In milliseconds: 72 hours is 259200000.
    STDMETHOD(SetMaxRunTime)(DWORD dwMaxRunTimeMS) = 0;
    STDMETHOD(GetMaxRunTime)(DWORD* pdwMaxRunTimeMS) = 0;
};

struct IEnumWorkItems : IUnknown {
    // Up to celt names; the array and each name are released with
    // CoTaskMemFree.  S_FALSE when fewer than celt were left.
    STDMETHOD(Next)(ULONG celt, LPWSTR** rgpwszNames, ULONG* pceltFetched) = 0;
    STDMETHOD(Skip)(ULONG celt) = 0;
    STDMETHOD(Reset)() = 0;
    // The copy starts at the same position and then moves independently.
    STDMETHOD(Clone)(IEnumWorkItems** ppEnumWorkItems) = 0;
};

struct ITaskScheduler : IUnknown {
    STDMETHOD(SetTargetComputer)(LPCWSTR pwszComputer) = 0;
    STDMETHOD(GetTargetComputer)(LPWSTR* ppwszComputer) = 0;
    STDMETHOD(Enum)(IEnumWorkItems** ppEnumWorkItems) = 0;
    // ppUnk is typed IUnknown**, but what it receives is the interface asked for by riid, so
    // callers cast their own pointer to pass it. They release it when done.
    STDMETHOD(Activate)(LPCWSTR pwszName, REFIID riid, IUnknown** ppUnk) = 0;
    STDMETHOD(Delete)(LPCWSTR pwszName) = 0;
    // The new task has no job file until it is saved through IPersistFile.
    STDMETHOD(NewWorkItem)(LPCWSTR pwszTaskName, REFCLSID rclsid, REFIID riid, IUnknown** ppUnk) = 0;
    STDMETHOD(AddWorkItem)(LPCWSTR pwszTaskName, IScheduledWorkItem* pWorkItem) = 0;
    // The answer is S_OK or S_FALSE. Both pass SUCCEEDED, so compare with S_OK.
    STDMETHOD(IsOfType)(LPCWSTR pwszName, REFIID riid) = 0;
};

// The persistence of a task: Save(nullptr, TRUE) writes its job file.
struct IPersist : IUnknown {
    STDMETHOD(GetClassID)(CLSID* pClassID) = 0;
};
struct IPersistFile : IPersist {
    // S_OK means there are unsaved changes and S_FALSE none, so this too needs a comparison with
    // S_OK.
    STDMETHOD(IsDirty)() = 0;
    STDMETHOD(Load)(LPCOLESTR pszFileName, DWORD dwMode) = 0;
    STDMETHOD(Save)(LPCOLESTR pszFileName, BOOL fRemember) = 0;
    STDMETHOD(SaveCompleted)(LPCOLESTR pszFileName) = 0;
    STDMETHOD(GetCurFile)(LPOLESTR* ppszFileName) = 0;
};

// CLSID_CTask is the class to pass to NewWorkItem, together with IID_ITask; CLSID_CTaskScheduler
// creates the scheduler itself.
extern "C" PLATFORM_API const CLSID CLSID_CTaskScheduler;  // {148BD52A-A2AB-11CE-B11F-00AA00530503}
extern "C" PLATFORM_API const CLSID CLSID_CTask;           // {148BD520-A2AB-11CE-B11F-00AA00530503}
extern "C" PLATFORM_API const IID IID_ITaskScheduler;      // {148BD527-A2AB-11CE-B11F-00AA00530503}
extern "C" PLATFORM_API const IID IID_IEnumWorkItems;      // {148BD528-A2AB-11CE-B11F-00AA00530503}
extern "C" PLATFORM_API const IID IID_ITask;               // {148BD524-A2AB-11CE-B11F-00AA00530503}
extern "C" PLATFORM_API const IID IID_IScheduledWorkItem;  // {A6B952F0-A4B1-11D0-997D-00AA006887EC}
extern "C" PLATFORM_API const IID IID_ITaskTrigger;        // {148BD52B-A2AB-11CE-B11F-00AA00530503}
extern "C" PLATFORM_API const IID IID_IPersist;            // {0000010C-0000-0000-C000-000000000046}
extern "C" PLATFORM_API const IID IID_IPersistFile;        // {0000010B-0000-0000-C000-000000000046}

#endif  // _WIN32
