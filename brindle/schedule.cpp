/*
 * Exposes one task trigger as a COM object whose properties and methods translate between
 * TASK_TRIGGER fields and texts, numbers and enum values. No copy of the record is kept between
 * calls: getters fetch it through Read, and setters pass a lambda to Update, which reads, changes
 * and writes the whole record, so fields a setter leaves alone survive. TriggerType says which
 * member of the Type union is valid, so the getters of calendar data check it first and the
 * setters of that data set both together.
 */
#include "brindle/schedule.h"

#include "brindle/error_report.h"
#include "brindle/name_lists.h"
#include "brindle/time_date.h"
#include "brindle/trigger_fill.h"
#include "brindle/variant_values.h"

namespace brindle {
namespace {

// The weekDays value of each day bit, in weekDays order (MONDAY = 0 ... SUNDAY = 6).
constexpr WORD kWeekDayBits[] = {TASK_MONDAY,   TASK_TUESDAY,  TASK_WEDNESDAY, TASK_THURSDAY,
                                 TASK_FRIDAY,   TASK_SATURDAY, TASK_SUNDAY};

// Searches the table backwards from bit to index: TASK_WEDNESDAY gives 2. A set of several days
// matches no entry and gives -1, which is why GetMonthlyDOWInfo asks SingleBit first.
LONG WeekDayOf(WORD bit)
{
    for (LONG day = 0; day < 7; ++day)
        if (kWeekDayBits[day] == bit) return day;
    return -1;
}

// Subtracting 1 flips the lowest set bit and those below it, so the AND is zero when there was
// just one: 0x08 & 0x07 is 0, but 0x0A & 0x09 leaves 0x08. Zero needs its own test because it
// would pass the second one.
bool SingleBit(WORD bits) { return bits != 0 && (bits & (bits - 1)) == 0; }

}  // namespace

// The caller's reference moves into the new object, which holds the trigger as long as it lives.
HRESULT CreateSchedule(comrt::ComPtr<ITaskTrigger> trigger, IDispatch** out)
{
    return comrt::ComObject<Schedule>::CreateInstance(IID_IDispatch, reinterpret_cast<void**>(out),
                                                      std::move(trigger));
}

void* Schedule::InternalQueryInterface(REFIID riid)
{
    // The casts matter because the result is a void pointer: each must name the base whose vtable
    // the caller will use. IUnknown goes through ISchedule so that the object's identity is one
    // fixed pointer.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ISchedule) return static_cast<ISchedule*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
}

HRESULT Schedule::Read(TASK_TRIGGER& trigger)
{
    HRESULT hr = m_pTrigger->GetTrigger(&trigger);
    return FAILED(hr) ? ReportFailure(static_cast<DWORD>(hr)) : S_OK;
}

// Runs `change` between a read and a write, inside Guarded so that an exception becomes a result
// code. Only S_OK from `change` leads to SetTrigger. S_FALSE ends as S_OK with nothing written,
// and a failure is passed on as it is, so `change` must report its own errors.
template <class Change>
HRESULT Schedule::Update(Change change)
{
    return Guarded([&] {
        TASK_TRIGGER trigger;
        if (HRESULT hr = Read(trigger); FAILED(hr)) return hr;
        HRESULT changed = change(trigger);
        if (changed != S_OK) return SUCCEEDED(changed) ? S_OK : changed;
        HRESULT hr = m_pTrigger->SetTrigger(&trigger);
        return FAILED(hr) ? ReportFailure(static_cast<DWORD>(hr)) : S_OK;
    });
}

HRESULT Schedule::get_ScheduleType(TaskRunType* pVal)
{
    return Guarded([&] {
        if (!pVal) return PlainFailure(E_POINTER);
        TASK_TRIGGER trigger;
        if (HRESULT hr = Read(trigger); FAILED(hr)) return hr;
        *pVal = RunTypeOf(trigger.TriggerType);
        return S_OK;
    });
}

// For the types that need more data this writes nothing and succeeds; the trigger keeps its old
// type until, for example, SetDaysInterval is called. The trigger is still read, so a failing read
// is returned in that case too.
HRESULT Schedule::put_ScheduleType(TaskRunType newVal)
{
    m_eRunType = newVal;
    return Update([&](TASK_TRIGGER& trigger) -> HRESULT {
        // The calendar types wait for their set methods, which bring their data.
        if (newVal != RUN_ONCE && newVal != RUN_AT_SYSTEMSTART && newVal != RUN_AT_LOGON && newVal != RUN_ON_IDLE)
            return S_FALSE;
        trigger.TriggerType = TriggerTypeOf(newVal);
        if (newVal == RUN_ON_IDLE) trigger.wRandomMinutesInterval = 0;
        return S_OK;
    });
}

// Checks the out pointer before touching the trigger, so a null pVal gives E_POINTER even when the
// read would fail. `format` must return a type that PutBstr takes.
template <class Format>
HRESULT Schedule::ReadText(BSTR* pVal, Format format)
{
    return Guarded([&] {
        if (!pVal) return PlainFailure(E_POINTER);
        TASK_TRIGGER trigger;
        if (HRESULT hr = Read(trigger); FAILED(hr)) return hr;
        return PutBstr(format(trigger), pVal);
    });
}

HRESULT Schedule::get_StartTime(BSTR* pVal)
{
    return ReadText(pVal, [](const TASK_TRIGGER& t) { return TimeText(t.wStartHour, t.wStartMinute); });
}

HRESULT Schedule::put_StartTime(BSTR newVal)
{
    return Update([&](TASK_TRIGGER& trigger) -> HRESULT {
        // Parsed into locals first; a text that cannot be read ends in E_INVALIDARG before the
        // write, and the stored start time stays.
        WORD hour = 0, minute = 0;
        if (!ReadTime(newVal, hour, minute)) return ReportFailure(static_cast<DWORD>(E_INVALIDARG));
        trigger.wStartHour = hour;
        trigger.wStartMinute = minute;
        return S_OK;
    });
}

HRESULT Schedule::get_StartDate(BSTR* pVal)
{
    return ReadText(pVal, [](const TASK_TRIGGER& t) { return DateText(t.wBeginMonth, t.wBeginDay, t.wBeginYear); });
}

HRESULT Schedule::put_StartDate(BSTR newVal)
{
    return Update([&](TASK_TRIGGER& trigger) -> HRESULT {
        WORD month = 0, day = 0, year = 0;
        if (!ReadDate(newVal, month, day, year)) return ReportFailure(static_cast<DWORD>(E_INVALIDARG));
        trigger.wBeginMonth = month;
        trigger.wBeginDay = day;
        trigger.wBeginYear = year;
        return S_OK;
    });
}

HRESULT Schedule::get_EndDate(BSTR* pVal)
{
    // Without the flag the end fields mean nothing, so the caller gets an empty text instead of a
    // date. Both returns must have the same type for the lambda's result to be deduced.
    return ReadText(pVal, [](const TASK_TRIGGER& t) {
        if (!(t.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE)) return WString();
        return DateText(t.wEndMonth, t.wEndDay, t.wEndYear);
    });
}

HRESULT Schedule::put_EndDate(BSTR newVal)
{
    return Update([&](TASK_TRIGGER& trigger) -> HRESULT {
        WORD month = 0, day = 0, year = 0;
        // The flags are rebuilt from this bit alone, plus the end-date bit when a date was read.
        // With both set (0x3), an empty text leaves 0x2, so the choice made in SetRepeatTask
        // survives.
        const DWORD kill = trigger.rgFlags & TASK_TRIGGER_FLAG_KILL_AT_DURATION_END;
        // Unlike put_StartDate, a null, empty or unreadable text is no error here: it removes the
        // end date.
        if (newVal && *newVal && ReadDate(newVal, month, day, year)) {
            trigger.wEndMonth = month;
            trigger.wEndDay = day;
            trigger.wEndYear = year;
            trigger.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE | kill;
        } else {
            trigger.rgFlags = kill;
        }
        return S_OK;
    });
}

// For a trigger of another type the call succeeds and leaves the VARIANT untouched, so a caller
// has to check ScheduleType or preset the value. The other calendar getters do the same.
HRESULT Schedule::GetDaysInterval(VARIANT* pvarDaysInterval)
{
    return Guarded([&] {
        TASK_TRIGGER trigger;
        if (HRESULT hr = Read(trigger); FAILED(hr)) return hr;
        if (trigger.TriggerType == TASK_TIME_TRIGGER_DAILY)
            PutNumber(trigger.Type.Daily.DaysInterval, pvarDaysInterval);
        return S_OK;
    });
}

HRESULT Schedule::GetWeekInfo(VARIANT* pvarWeeksInterval, VARIANT* pvarWeekDays)
{
    return Guarded([&] {
        TASK_TRIGGER trigger;
        if (HRESULT hr = Read(trigger); FAILED(hr)) return hr;
        if (trigger.TriggerType != TASK_TIME_TRIGGER_WEEKLY) return S_OK;
        PutNumber(trigger.Type.Weekly.WeeksInterval, pvarWeeksInterval);
        return PutText(ListText(trigger.Type.Weekly.rgfDaysOfTheWeek, WeekDayNames()), pvarWeekDays);
    });
}

HRESULT Schedule::GetMonthlyDateInfo(VARIANT* pvarDay, VARIANT* pvarMonths)
{
    return Guarded([&] {
        TASK_TRIGGER trigger;
        if (HRESULT hr = Read(trigger); FAILED(hr)) return hr;
        if (trigger.TriggerType != TASK_TIME_TRIGGER_MONTHLYDATE) return S_OK;
        // Bit 0 is day 1. The result has room for one day, so the search runs downwards and the
        // latest day wins: with days 1 and 15 set it gives 15. With no day set, pvarDay stays
        // untouched but the months are still written.
        for (LONG day = 31; day >= 1; --day)
            if (trigger.Type.MonthlyDate.rgfDays & (1u << (day - 1))) {
                PutNumber(day, pvarDay);
                break;
            }
        return PutText(ListText(trigger.Type.MonthlyDate.rgfMonths, MonthNames()), pvarMonths);
    });
}

HRESULT Schedule::GetMonthlyDOWInfo(VARIANT* pvarWeek, VARIANT* pvarWeekDay, VARIANT* pvarMonths)
{
    return Guarded([&] {
        TASK_TRIGGER trigger;
        if (HRESULT hr = Read(trigger); FAILED(hr)) return hr;
        if (trigger.TriggerType != TASK_TIME_TRIGGER_MONTHLYDOW) return S_OK;
        // Undoes the + 1 of SetMonthlyDOWInfo; a stored week of 0 therefore reads as -1.
        PutNumber(static_cast<LONG>(trigger.Type.MonthlyDOW.wWhichWeek) - 1, pvarWeek);
        // A weekDays value can name one day, so for several days pvarWeekDay is left as it was.
        if (SingleBit(trigger.Type.MonthlyDOW.rgfDaysOfTheWeek))
            PutNumber(WeekDayOf(trigger.Type.MonthlyDOW.rgfDaysOfTheWeek), pvarWeekDay);
        return PutText(ListText(trigger.Type.MonthlyDOW.rgfMonths, MonthNames()), pvarMonths);
    });
}

// The repeat fields lie outside the Type union and hold for each trigger type, so there is no type
// check. Interval comes before duration here, while SetRepeatTask takes the duration first.
HRESULT Schedule::GetRepeatTask(VARIANT* pvarInterval, VARIANT* pvarDuration, VARIANT* pvarRepeatFlag)
{
    return Guarded([&] {
        TASK_TRIGGER trigger;
        if (HRESULT hr = Read(trigger); FAILED(hr)) return hr;
        PutNumber(static_cast<LONG>(trigger.MinutesInterval), pvarInterval);
        PutNumber(static_cast<LONG>(trigger.MinutesDuration), pvarDuration);
        PutNumber((trigger.rgFlags & TASK_TRIGGER_FLAG_KILL_AT_DURATION_END) ? 1 : 0, pvarRepeatFlag);
        return S_OK;
    });
}

HRESULT Schedule::SetDaysInterval(LONG lDaysInterval)
{
    // Zero and negative values are ignored with S_OK, before the trigger is even read; SetWeekInfo
    // and SetMonthlyDateInfo treat their number alike.
    if (lDaysInterval <= 0) return S_OK;
    return Update([&](TASK_TRIGGER& trigger) -> HRESULT {
        trigger.TriggerType = TASK_TIME_TRIGGER_DAILY;
        trigger.Type.Daily.DaysInterval = static_cast<WORD>(lDaysInterval);
        return S_OK;
    });
}

HRESULT Schedule::SetWeekInfo(LONG lWeeksInterval, BSTR bstrWeekDays)
{
    if (lWeeksInterval <= 0) return S_OK;
    return Update([&](TASK_TRIGGER& trigger) -> HRESULT {
        trigger.TriggerType = TASK_TIME_TRIGGER_WEEKLY;
        trigger.Type.Weekly.WeeksInterval = static_cast<WORD>(lWeeksInterval);
        // Names are matched, not checked: "MONDAY | FRIDAY" gives 0x22, and a null or unknown text
        // gives an empty set of days.
        trigger.Type.Weekly.rgfDaysOfTheWeek = static_cast<WORD>(ReadList(bstrWeekDays, WeekDaySearchOrder()));
        return S_OK;
    });
}

HRESULT Schedule::SetMonthlyDateInfo(LONG lDay, BSTR bstrMonths)
{
    if (lDay <= 0) return S_OK;
    return Update([&](TASK_TRIGGER& trigger) -> HRESULT {
        trigger.TriggerType = TASK_TIME_TRIGGER_MONTHLYDATE;
        // Day 32 and beyond name no day: the Task Scheduler refuses the empty set.
        trigger.Type.MonthlyDate.rgfDays = lDay <= 31 ? 1u << (lDay - 1) : 0;
        trigger.Type.MonthlyDate.rgfMonths = static_cast<WORD>(ReadList(bstrMonths, MonthNames()));
        return S_OK;
    });
}

HRESULT Schedule::SetMonthlyDOWInfo(runWeek Week, weekDays WeekDay, BSTR bstrMonths)
{
    return Update([&](TASK_TRIGGER& trigger) -> HRESULT {
        trigger.TriggerType = TASK_TIME_TRIGGER_MONTHLYDOW;
        // The stored week is one above the runWeek value, leaving 0 for a value out of range.
        trigger.Type.MonthlyDOW.wWhichWeek = Week >= FIRST_WEEK && Week <= LAST_WEEK ? static_cast<WORD>(Week + 1) : 0;
        // The range test also keeps the index inside kWeekDayBits.
        trigger.Type.MonthlyDOW.rgfDaysOfTheWeek = WeekDay >= MONDAY && WeekDay <= SUNDAY ? kWeekDayBits[WeekDay] : 0;
        trigger.Type.MonthlyDOW.rgfMonths = static_cast<WORD>(ReadList(bstrMonths, MonthNames()));
        return S_OK;
    });
}

HRESULT Schedule::SetRepeatTask(LONG lMinutesDuration, LONG lMinutesInterval, RepeatFlag Flag)
{
    // Zero is let through, unlike in the interval setters, so the repetition can be set back to 0.
    if (lMinutesDuration < 0 || lMinutesInterval < 0) return S_OK;
    return Update([&](TASK_TRIGGER& trigger) -> HRESULT {
        trigger.MinutesDuration = static_cast<DWORD>(lMinutesDuration);
        trigger.MinutesInterval = static_cast<DWORD>(lMinutesInterval);
        // Either branch leaves the end-date bit as it is, so an end date set earlier stays. From
        // 0x3, the else branch leaves 0x1.
        if (Flag == KILL_JOB_AT_DURATION_END)
            trigger.rgFlags |= TASK_TRIGGER_FLAG_KILL_AT_DURATION_END;
        else
            trigger.rgFlags &= TASK_TRIGGER_FLAG_HAS_END_DATE;
        return S_OK;
    });
}

}  // namespace brindle
