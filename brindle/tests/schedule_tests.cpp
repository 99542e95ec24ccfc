// Schedule through COM: every run type through a saved and reopened job
// file, the texts of times, dates and lists, and the changes the Task
// Scheduler refuses.
#include "brindle_testing.h"

namespace brindle_testing {
namespace {

class ScheduleTest : public BrindleTest {
protected:
    // The first schedule of a task added with `runType`, after saving and reopening.
    Var Reopened(LONG runType, const char16_t* name = u"Typed")
    {
        m_scheduler = Scheduler();
        Get(m_scheduler.Get(), u"AddTaskEx",
            {Text(name), Text(u"x.exe"), Text(u""), Text(u""), Text(u""), I4(runType), Text(u"13:30"),
             Text(u"4/5/2012"), Text(u"12/31/2013"), I4(1)});
        Var job = Get(m_scheduler.Get(), u"EditTask", {Text(name)});
        // Attach takes over the reference held by the Var without adding one, so the Var has to be
        // emptied next or the object would be released twice. As a member, the job stays open
        // while the test uses its schedule.
        m_job = ComPtr<IDispatch>::Attach(job.pdispVal);
        job.vt = VT_EMPTY;
        return Get(m_job.Get(), u"EditSchedule", {I4(1)});
    }
    Var Schedule()
    {
        m_scheduler = Scheduler();
        Get(m_scheduler.Get(), u"AddTask", {Text(u"S")});
        Var job = Get(m_scheduler.Get(), u"EditTask", {Text(u"S")});
        m_job = ComPtr<IDispatch>::Attach(job.pdispVal);
        job.vt = VT_EMPTY;
        return Get(m_job.Get(), u"EditSchedule", {I4(1)});
    }
    // Saves first, so that the file holds the changes made through the schedule. It reads S.job,
    // so it fits tests that began with Schedule() and not those that used Reopened(). If no
    // trigger is left, at(0) throws and the test fails.
    TASK_TRIGGER SavedTrigger()
    {
        Get(m_scheduler.Get(), u"SaveTask");
        return JobFileOf("S.job").triggers.at(0);
    }

    ComPtr<IDispatch> m_scheduler;
    ComPtr<IDispatch> m_job;
};

class RunTypeRoundTrip : public ScheduleTest, public testing::WithParamInterface<int> {};

TEST_P(RunTypeRoundTrip, ThroughTheSavedJobFile)
{
    const LONG runType = GetParam();
    Var schedule = Reopened(runType);
    EXPECT_EQ(Get(schedule.pdispVal, u"ScheduleType", {}, DISPATCH_PROPERTYGET).lVal, runType);
    EXPECT_EQ(Read(schedule.pdispVal, u"StartTime"), "1:30 PM");
    EXPECT_EQ(Read(schedule.pdispVal, u"StartDate"), "4/5/2012");
    EXPECT_EQ(Read(schedule.pdispVal, u"EndDate"), "12/31/2013");
    Var interval, duration, flag;
    Get(schedule.pdispVal, u"GetRepeatTask", {Ref(interval), Ref(duration), Ref(flag)});
    // The 1 at the end of the AddTaskEx call comes back as an interval of 60 and a duration of 120
    // minutes, whatever the run type.
    EXPECT_EQ(interval.lVal, 60);
    EXPECT_EQ(duration.lVal, 120);
    const TASK_TRIGGER t = JobFileOf("Typed.job").triggers.at(0);
    // Run types count in their own order, so they are mapped by position and not by a cast: run
    // type 4 is ONCE, whose own value is 0.
    constexpr TASK_TRIGGER_TYPE kTypes[] = {TASK_TIME_TRIGGER_DAILY,      TASK_TIME_TRIGGER_WEEKLY,
                                            TASK_TIME_TRIGGER_MONTHLYDATE, TASK_TIME_TRIGGER_MONTHLYDOW,
                                            TASK_TIME_TRIGGER_ONCE,        TASK_EVENT_TRIGGER_AT_SYSTEMSTART,
                                            TASK_EVENT_TRIGGER_AT_LOGON,   TASK_EVENT_TRIGGER_ON_IDLE};
    EXPECT_EQ(t.TriggerType, kTypes[runType]);
    Var a, b, c;
    switch (runType) {
        case 0:
            Get(schedule.pdispVal, u"GetDaysInterval", {Ref(a)});
            EXPECT_EQ(a.lVal, 1);
            break;
        case 1:
            Get(schedule.pdispVal, u"GetWeekInfo", {Ref(a), Ref(b)});
            // AddTaskEx is given no weekday. Monday is set although 4/5/2012 is a Thursday.
            EXPECT_EQ(ToUtf8(b.bstrVal), "MONDAY ");
            break;
        case 2:
            // The 1st of January only.
            Get(schedule.pdispVal, u"GetMonthlyDateInfo", {Ref(a), Ref(b)});
            EXPECT_EQ(a.lVal, 1);
            EXPECT_EQ(ToUtf8(b.bstrVal), "JANUARY ");
            break;
        case 3:
            Get(schedule.pdispVal, u"GetMonthlyDOWInfo", {Ref(a), Ref(b), Ref(c)});
            // Zero and zero mean the first week and Monday; the setter test below shows the other
            // end of both scales.
            EXPECT_EQ(a.lVal, 0);
            EXPECT_EQ(b.lVal, 0);
            EXPECT_EQ(ToUtf8(c.bstrVal), "JANUARY ");
            break;
        default:
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRunType, RunTypeRoundTrip, testing::Range(0, 8));

TEST_F(ScheduleTest, StartTimesOnTheTwelveHourClock)
{
    Var schedule = Schedule();
    // Midnight and noon are the edge cases: hour 0 is shown as 12 AM and hour 12 as 12 PM, while
    // 13 becomes 1 PM.
    for (auto [text, shown] : {std::pair{u"0:05", "12:05 AM"}, {u"12:00", "12:00 PM"}, {u"13:30", "1:30 PM"}}) {
        Get(schedule.pdispVal, u"StartTime", {Text(text)}, DISPATCH_PROPERTYPUT);
        EXPECT_EQ(Read(schedule.pdispVal, u"StartTime"), shown);
    }
}

TEST_F(ScheduleTest, WeekMonthAndDayOfWeekSettings)
{
    Var schedule = Schedule();
    Get(schedule.pdispVal, u"SetWeekInfo", {I4(2), Text(u"MONDAY|FRIDAY")});
    Var weeks, days;
    Get(schedule.pdispVal, u"GetWeekInfo", {Ref(weeks), Ref(days)});
    EXPECT_EQ(weeks.lVal, 2);
    EXPECT_EQ(ToUtf8(days.bstrVal), "MONDAY | FRIDAY ");
    // The bits start at Sunday, so Monday is 0x02 and Friday 0x20, together 0x22.
    EXPECT_EQ(SavedTrigger().Type.Weekly.rgfDaysOfTheWeek, 0x22);

    Get(schedule.pdispVal, u"SetMonthlyDateInfo", {I4(15), Text(u"JANUARY|JULY")});
    TASK_TRIGGER t = SavedTrigger();
    // Day 15 is bit 14, or 0x4000. January is bit 0 and July bit 6, so the months give 0x01 + 0x40
    // = 0x41.
    EXPECT_EQ(t.Type.MonthlyDate.rgfDays, 0x4000u);
    EXPECT_EQ(t.Type.MonthlyDate.rgfMonths, 0x041);

    Get(schedule.pdispVal, u"SetMonthlyDOWInfo", {I4(4), I4(6), Text(u"MARCH")});
    t = SavedTrigger();
    // Weeks count from 0 in the call and from 1 in the trigger, so 4 becomes 5, the last week.
    // Weekdays in the call count from Monday, so 6 is Sunday, whose bit is 0x01.
    EXPECT_EQ(t.Type.MonthlyDOW.wWhichWeek, 5);
    EXPECT_EQ(t.Type.MonthlyDOW.rgfDaysOfTheWeek, 0x01);
}

TEST_F(ScheduleTest, TypeChangesAndUntouchedOutValues)
{
    Var schedule = Schedule();
    Get(schedule.pdispVal, u"ScheduleType", {I4(1)}, DISPATCH_PROPERTYPUT);
    // Assigning weekly leaves the daily type, 0, in force. SetWeekInfo brings the weekdays such a
    // trigger needs and changes the type itself. Logon, type 6, needs no further data, so there
    // the property alone is enough.
    EXPECT_EQ(Get(schedule.pdispVal, u"ScheduleType", {}, DISPATCH_PROPERTYGET).lVal, 0);
    Get(schedule.pdispVal, u"SetWeekInfo", {I4(1), Text(u"SUNDAY")});
    Var untouched;
    Get(schedule.pdispVal, u"GetDaysInterval", {Ref(untouched)});
    // The trigger is weekly by now and has no days interval, so the caller's value is left as it
    // was.
    EXPECT_EQ(untouched.vt, VT_EMPTY);
    Get(schedule.pdispVal, u"ScheduleType", {I4(6)}, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(SavedTrigger().TriggerType, TASK_EVENT_TRIGGER_AT_LOGON);
}

TEST_F(ScheduleTest, EndDateAndRepetition)
{
    Var schedule = Schedule();
    Get(schedule.pdispVal, u"EndDate", {Text(u"12/31/2030")}, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(Read(schedule.pdispVal, u"EndDate"), "12/31/2030");
    Get(schedule.pdispVal, u"SetRepeatTask", {I4(-1), I4(10), I4(1)});
    EXPECT_EQ(SavedTrigger().MinutesInterval, 0u);
    Get(schedule.pdispVal, u"SetRepeatTask", {I4(60), I4(10), I4(1)});
    EXPECT_EQ(SavedTrigger().rgFlags, static_cast<DWORD>(TASK_TRIGGER_FLAG_HAS_END_DATE |
                                                          TASK_TRIGGER_FLAG_KILL_AT_DURATION_END));
    Get(schedule.pdispVal, u"EndDate", {Text(u"")}, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(Read(schedule.pdispVal, u"EndDate"), "");
    // An empty date takes away just the end date flag; the flag set by SetRepeatTask survives.
    EXPECT_EQ(SavedTrigger().rgFlags, static_cast<DWORD>(TASK_TRIGGER_FLAG_KILL_AT_DURATION_END));
}

// The numbers are passed first and the text after them. A null text means that the member gets no
// such argument, while an empty one is passed on as an empty text.
struct Refused {
    const char16_t* member;
    std::vector<LONG> numbers;
    const char16_t* text;
};

// The member and its numbers, so the case reads the same in every run.
void PrintTo(const Refused& refused, std::ostream* out)
{
    // GoogleTest calls this to print a parameter; without it the raw bytes of the struct would be
    // shown, pointers included. The cast is enough because the member names are plain ASCII.
    for (const char16_t* c = refused.member; *c; ++c) *out << static_cast<char>(*c);
    for (LONG n : refused.numbers) *out << ' ' << n;
}

class RefusedTrigger : public ScheduleTest, public testing::WithParamInterface<Refused> {};

// Combinations SetTrigger refuses: the trigger stays as it was.
TEST_P(RefusedTrigger, GivesInvalidArgAndLeavesTheTrigger)
{
    Var schedule = Schedule();
    const TASK_TRIGGER before = SavedTrigger();
    std::vector<VARIANT> args;
    for (LONG n : GetParam().numbers) args.push_back(I4(n));
    if (GetParam().text) args.push_back(Text(GetParam().text));
    Var ignored;
    Outcome outcome = CallByName(schedule.pdispVal, GetParam().member, std::move(args), &ignored);
    EXPECT_EQ(outcome.scode, E_INVALIDARG);
    EXPECT_EQ(outcome.description, "The parameter is incorrect.");
    EXPECT_EQ(SavedTrigger().TriggerType, before.TriggerType);
}

// In order: an unknown weekday, no month, a week and then a weekday beyond its scale, day 40 of a
// month, and a repetition of 10 and 30, where 60 and 10 are accepted above.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTrigger,
    testing::Values(Refused{u"SetWeekInfo", {1}, u"NOTADAY"}, Refused{u"SetMonthlyDateInfo", {3}, u""},
                    Refused{u"SetMonthlyDOWInfo", {7, 0}, u"MAY"}, Refused{u"SetMonthlyDOWInfo", {0, 9}, u"MAY"},
                    Refused{u"SetMonthlyDateInfo", {40}, u"MAY"}, Refused{u"SetRepeatTask", {10, 30, 0}, nullptr}));

}  // namespace
}  // namespace brindle_testing
