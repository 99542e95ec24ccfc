// Job through COM: flags, run times, schedules and the permissions of the
// job file.
#include "brindle/job.h"
#include "brindle_testing.h"

namespace brindle_testing {
namespace {

// The texts of a list of `count` elements; "(empty)" for an element
// without one (an entry whose account is unknown).
std::vector<std::string> Elements(const VARIANT& list, LONG count)
{
    // The caller must check the count and the call's success first, because list.parray is used as
    // it is. Indexes start at 0.
    std::vector<std::string> texts;
    for (LONG index = 0; index < count; ++index) {
        Var item;
        SafeArrayGetElement(list.parray, &index, &item);
        texts.push_back(item.vt == VT_BSTR ? ToUtf8(item.bstrVal) : item.vt == VT_EMPTY ? "(empty)" : "?");
    }
    return texts;
}

class JobTest : public BrindleTest {
protected:
    // A new task (one daily trigger), opened: the Job object.
    Var Open(const char16_t* name = u"Task")
    {
        m_scheduler = Scheduler();
        Get(m_scheduler.Get(), u"AddTask", {Text(name)});
        return Get(m_scheduler.Get(), u"EditTask", {Text(name)});
    }
    void Save() { Get(m_scheduler.Get(), u"SaveTask"); }

    // SaveTask acts on the task that EditTask opened on the same scheduler object, so the
    // scheduler is kept for the length of the test. Calling Open again replaces it, and Save then
    // works on the new one.
    ComPtr<IDispatch> m_scheduler;
};

TEST_F(JobTest, SetFlagsAddsOrReplaces)
{
    Var job = Open();
    Get(job.pdispVal, u"SetFlags", {Text(u"DELETE_JOB_WHEN_DONE"), I4(1)});
    // A setting of 0 adds to the flags already set and 1 replaces them, so this call keeps
    // DELETE_JOB_WHEN_DONE and the one further down drops it. Spaces around a name are ignored.
    Get(job.pdispVal, u"SetFlags", {Text(u" DISABLE_JOB |WAKE_COMPUTER_TO_RUN "), I4(0)});
    Save();
    EXPECT_EQ(JobFileOf("Task.job").flags, static_cast<uint32_t>(TASK_FLAG_DELETE_WHEN_DONE | TASK_FLAG_DISABLED |
                                                                 TASK_FLAG_SYSTEM_REQUIRED));
    EXPECT_EQ(JobFileOf("Task.job").maxRunTime, 0xFFFFFFFFu);
    Get(job.pdispVal, u"SetFlags", {Text(u"DISABLE_JOB|WAKE_COMPUTER_TO_RUN"), I4(1)});
    Var enabled, disabled;
    Get(job.pdispVal, u"GetFlags", {Ref(enabled), Ref(disabled)});
    // The text ends in a space after the last name as well. It comes from the open object, while
    // the file still has the old flags.
    EXPECT_EQ(ToUtf8(enabled.bstrVal), "DISABLE_JOB | WAKE_COMPUTER_TO_RUN ");
    // Saved only when asked.
    EXPECT_NE(JobFileOf("Task.job").flags, static_cast<uint32_t>(TASK_FLAG_DISABLED | TASK_FLAG_SYSTEM_REQUIRED));
    Save();
    EXPECT_EQ(JobFileOf("Task.job").flags, static_cast<uint32_t>(TASK_FLAG_DISABLED | TASK_FLAG_SYSTEM_REQUIRED));
}

TEST_F(JobTest, StopAtMaxTimeInAnyTokenSetsSeventyTwoHours)
{
    Var job = Open();
    for (LONG setting : {0, 1}) {
        // One and a half hours first, so that 72 hours can only come from SetFlags. The name is
        // found inside a token with other words around it, and has the same effect when adding (0)
        // as when replacing (1).
        Get(job.pdispVal, u"SetMaxRunTime", {I4(1), I4(30)});
        Get(job.pdispVal, u"SetFlags", {Text(u"x|a STOP_JOB_AT_MAX_TIME b"), I4(setting)});
        Var hours, minutes;
        Get(job.pdispVal, u"GetMaxRunTime", {Ref(hours), Ref(minutes)});
        EXPECT_EQ(hours.lVal, 72);
        EXPECT_EQ(minutes.lVal, 0);
    }
}

TEST_F(JobTest, NoFlagsAndUnlimitedRunTime)
{
    Var job = Open();
    // An empty text with 1 replaces the flags by none, so all nine names turn up as disabled.
    Get(job.pdispVal, u"SetFlags", {Text(u""), I4(1)});
    Var enabled, disabled, hours, minutes;
    Get(job.pdispVal, u"GetFlags", {Ref(enabled), Ref(disabled)});
    EXPECT_EQ(ToUtf8(enabled.bstrVal), "");
    EXPECT_EQ(ToUtf8(disabled.bstrVal),
              "DISABLE_JOB | DELETE_JOB_WHEN_DONE | RUN_ONLY_IF_LOGGED_ON | STOP_JOB_AT_MAX_TIME | START_ONLY_IF_IDLE "
              "| STOP_ON_IDLE_END | DONT_START_IF_ON_BATTERY | STOP_IF_BATTERYMODE_STARTS | WAKE_COMPUTER_TO_RUN ");
    Get(job.pdispVal, u"GetMaxRunTime", {Ref(hours), Ref(minutes)});
    // Unlimited is 0xFFFFFFFF milliseconds, read back like any other time: 4294967295 / 3600000
    // gives 1193 whole hours, and the 167295 ms left over give 2 whole minutes.
    EXPECT_EQ(hours.lVal, 1193);
    EXPECT_EQ(minutes.lVal, 2);
    // Zero for both does not produce a run time of nothing; it still reads as the unlimited 1193
    // hours.
    Get(job.pdispVal, u"SetMaxRunTime", {I4(0), I4(0)});
    Get(job.pdispVal, u"GetMaxRunTime", {Ref(hours), Ref(minutes)});
    EXPECT_EQ(hours.lVal, 1193);
}

TEST_F(JobTest, TextPropertiesReachTheJobFileWhenSaved)
{
    Var job = Open();
    Get(job.pdispVal, u"Comment", {Text(u"Nightly copy")}, DISPATCH_PROPERTYPUT);
    Get(job.pdispVal, u"Creator", {Text(u"CORP\\jsmith")}, DISPATCH_PROPERTYPUT);
    Get(job.pdispVal, u"WorkingFolder", {Text(u"D:\\Work")}, DISPATCH_PROPERTYPUT);
    Get(job.pdispVal, u"Account", {Text(u"CORP\\svc")}, DISPATCH_PROPERTYPUT);
    Get(job.pdispVal, u"Password", {Text(u"pw")}, DISPATCH_PROPERTYPUT);
    Get(job.pdispVal, u"SetTaskIdleTime", {I4(5), I4(20)});
    Save();
    const sim::JobFile file = JobFileOf("Task.job");
    EXPECT_EQ(ToUtf8(file.comment), "Nightly copy");
    EXPECT_EQ(ToUtf8(file.author), "CORP\\jsmith");
    EXPECT_EQ(ToUtf8(file.workingDirectory), "D:\\Work");
    EXPECT_EQ(file.idleWait, 5);
    EXPECT_EQ(file.idleDeadline, 20);
    EXPECT_TRUE(file.flags & TASK_FLAG_START_ONLY_IF_IDLE);
    Var again = Get(m_scheduler.Get(), u"EditTask", {Text(u"Task")});
    EXPECT_EQ(Read(again.pdispVal, u"Account"), "CORP\\svc");
}

TEST_F(JobTest, NeverRunTaskReadsZeroTimesAndHasNotRun)
{
    Var job = Open();
    EXPECT_EQ(Read(job.pdispVal, u"LastRunTime"), "0/0/0\t0:00");
    EXPECT_EQ(Read(job.pdispVal, u"Status"), "SCHED_S_TASK_HAS_NOT_RUN");
    Var status, description;
    Get(job.pdispVal, u"GetLastRunStatus", {Ref(status), Ref(description)});
    EXPECT_EQ(status.lVal, SCHED_S_TASK_HAS_NOT_RUN);
    EXPECT_EQ(ToUtf8(description.bstrVal), "The task has not yet run.");
    // The exact value depends on the clock, so the test only asks for something other than zeros.
    // The daily trigger made by AddTask provides the next run.
    EXPECT_NE(Read(job.pdispVal, u"NextRunTime"), "0/0/0\t0:00");
}

TEST_F(JobTest, SchedulesAreAddedListedOpenedAndDeleted)
{
    Var job = Open();
    // The returned number is the new schedule's position counted from 1; AddTask has already made
    // the first one.
    EXPECT_EQ(Get(job.pdispVal, u"AddSchedule").lVal, 2);
    EXPECT_EQ(Get(job.pdispVal, u"AddScheduleEx", {I4(2), Text(u"9:15"), Text(u"1/2/2013"), Missing(), Missing()}).lVal,
              3);
    // The file has all three without a Save: adding and deleting schedules writes it at once,
    // unlike setting flags. In the next check 0x0FFF is twelve bits, one for each month.
    EXPECT_EQ(JobFileOf("Task.job").triggers.size(), 3u);
    EXPECT_EQ(JobFileOf("Task.job").triggers[2].Type.MonthlyDate.rgfMonths, 0x0FFF);
    Var count;
    std::vector<std::string> texts = Names(Get(job.pdispVal, u"GetSchedules", {Ref(count)}));
    ASSERT_EQ(count.lVal, 3);
    EXPECT_EQ(texts[2], "At 9:15 AM on day 1 of every month, starting 1/2/2013");
    // Valid positions here are 1 to 3, so 0 and 4 are the nearest wrong ones. The failure carries
    // a code but an empty description.
    for (LONG index : {0, 4}) {
        Var none;
        Outcome outcome = CallByName(job.pdispVal, u"EditSchedule", {I4(index)}, &none);
        EXPECT_EQ(outcome.scode, E_INVALIDARG);
        EXPECT_EQ(outcome.description, "");
    }
    EXPECT_EQ(Get(job.pdispVal, u"DeleteSchedule", {I4(1)}).lVal, 1);
    EXPECT_EQ(JobFileOf("Task.job").triggers.size(), 2u);
    Var none;
    EXPECT_EQ(CallByName(job.pdispVal, u"DeleteSchedule", {I4(3)}, &none).scode, E_INVALIDARG);
}

TEST_F(JobTest, PermissionsOfTheJobFile)
{
    Network(R"({"computers": [{"name": "ADMINWS", "tasks": {"jobs": [
        {"name": "Locked", "application": "a.exe", "inherits": false, "dacl": [
            {"sid": "S-1-5-32-544", "mask": "0x1F01FF"},
            {"type": 1, "sid": "S-1-5-32-545", "mask": "0x1F01FF"},
            {"sid": "S-1-5-18", "mask": "0x1200A9"},
            {"sid": "S-1-5-11", "mask": "0x1301BF"},
            {"sid": "S-1-5-32-551", "mask": "0x10000"},
            {"sid": "S-1-5-21-1-2-3-4242", "mask": "0x1200A9"}]},
        {"name": "Open.JOB", "application": "b.exe", "dacl": null}]}}]})");
    ::unsetenv("CORVANE_TASKS_FOLDER");
    ComPtr<IDispatch> scheduler = Scheduler();
    Var job = Get(scheduler.Get(), u"EditTask", {Text(u"Locked")});
    Var count;
    Var list = Get(job.pdispVal, u"GetPermissions", {Ref(count)});
    ASSERT_EQ(count.lVal, 6);
    // The words follow from type and mask: 0x1F01FF is Full Control, 0x1200A9 Read and 0x1301BF
    // Change, while 0x10000, the right to delete, is Special Access with the letter D. A denial of
    // full access becomes No Access. The last SID has no account on this network and keeps its
    // place as an empty element, so positions still match the entries.
    EXPECT_EQ(Elements(list, 6),
              (std::vector<std::string>{"BUILTIN\\Administrators - Full Control", "BUILTIN\\Users - No Access",
                                        "NT AUTHORITY\\SYSTEM - Read", "NT AUTHORITY\\Authenticated Users - Change",
                                        "BUILTIN\\Backup Operators - Special Access (D)", "(empty)"}));
    // A name ending in .JOB is the file's own name.
    Var open = Get(scheduler.Get(), u"EditTask", {Text(u"Open.JOB")});
    // A null DACL lets everyone in. Its text is written FullControl, without the space that an
    // entry's Full Control has.
    EXPECT_EQ(Names(Get(open.pdispVal, u"GetPermissions", {Ref(count)})),
              (std::vector<std::string>{"Everyone - FullControl"}));
}

TEST_F(JobTest, EveryFormOfAllowAndDenyHasItsWordAndOtherEntriesStayEmpty)
{
    // Type 9 is a callback allowance, 10 a callback denial and 2 an audit entry. All three share
    // one mask, so the results can differ only because of the type.
    Network(R"({"computers": [{"name": "ADMINWS", "tasks": {"jobs": [
        {"name": "Kinds", "application": "a.exe", "inherits": false, "dacl": [
            {"type": 10, "sid": "S-1-5-32-545", "mask": "0x1F01FF"},
            {"type": 9, "sid": "S-1-5-32-544", "mask": "0x1F01FF"},
            {"type": 2, "sid": "S-1-1-0", "mask": "0x1F01FF"}]}]}}]})");
    ::unsetenv("CORVANE_TASKS_FOLDER");
    ComPtr<IDispatch> scheduler = Scheduler();
    Var job = Get(scheduler.Get(), u"EditTask", {Text(u"Kinds")});
    Var count;
    // A callback denial is a denial, a callback allowance an allowance; an
    // audit entry allows and denies nothing, and keeps its place empty.
    Var list = Get(job.pdispVal, u"GetPermissions", {Ref(count)});
    ASSERT_EQ(count.lVal, 3);
    EXPECT_EQ(Elements(list, 3), (std::vector<std::string>{"BUILTIN\\Users - No Access",
                                                           "BUILTIN\\Administrators - Full Control", "(empty)"}));
}

TEST_F(JobTest, ARemoteComputersOwnAccountsAreNamedByThatComputer)
{
    // The first SID is SRV's own, S-1-5-21-7-8-9, with the account number 1001 added. ADMINWS
    // lists no such account, so the name is found only if the lookup is made on SRV.
    Network(R"({"computers": [{"name": "ADMINWS"},
        {"name": "SRV", "sid": "S-1-5-21-7-8-9", "accounts": [{"name": "backup", "rid": 1001}],
         "tasks": {"jobs": [{"name": "Nightly", "application": "a.exe", "inherits": false, "dacl": [
            {"sid": "S-1-5-21-7-8-9-1001", "mask": "0x1200A9"},
            {"sid": "S-1-5-32-544", "mask": "0x1F01FF"}]}]}}]})");
    ComPtr<IDispatch> scheduler = Scheduler(u"\\\\SRV");
    Var job = Get(scheduler.Get(), u"EditTask", {Text(u"Nightly")});
    Var count;
    EXPECT_EQ(Names(Get(job.pdispVal, u"GetPermissions", {Ref(count)})),
              (std::vector<std::string>{"SRV\\backup - Read", "BUILTIN\\Administrators - Full Control"}));
}

TEST(JobFilePath, NamesThatWouldReachAnotherFileAreRefused)
{
    struct Case {
        const char16_t* task;
        const char16_t* computer;  // null: this computer
    };
    // Task and computer name both become part of a path. Separators, trailing dots, a drive colon
    // or an empty task name could lead away from the intended job file, and a computer name such
    // as SRV\C$ would bring in a share of its own.
    const Case cases[] = {
        {u"..\\..\\system32\\config\\SAM", nullptr},
        {u"Sub\\Task", nullptr},
        {u"Sub/Task", nullptr},
        {u"..", nullptr},
        {u"Task..", nullptr},
        {u"C:Task", nullptr},
        {u"", nullptr},
        {u"Task", u"SRV\\C$"},
        {u"Task", u"\\\\SRV\\C$\\Secret"},
        {u"Task", u".."},
        {u"Task", u"SRV/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.task) + " on " + (c.computer ? ToUtf8(c.computer) : std::string("this computer")));
        // The list starts with an entry in it, so the last check proves that a refusal also clears
        // it.
        std::vector<std::optional<WString>> entries{WString(u"left over")};
        const std::optional<WString> computer = c.computer ? std::optional<WString>(c.computer) : std::nullopt;
        EXPECT_EQ(brindle::JobFilePermissions(c.task, computer, entries), static_cast<DWORD>(ERROR_INVALID_NAME));
        EXPECT_TRUE(entries.empty());
    }
}

}  // namespace
}  // namespace brindle_testing
