// JobScheduler through COM: creating, listing, starting, stopping and
// deleting tasks; the computers it reaches and how it fails.
#include "brindle_testing.h"

#include "brindle/error_report.h"
#include "platform/kernel.h"
#include "platform/mpr.h"
#include "platform/netapi.h"
#include "platform/sim/network.h"

namespace brindle_testing {
namespace {

// Five computers for the remote tests. PC01 answers with error 5 until the caller connects as
// CORP\admin, PC02 cannot be reached, PC03 has a stopped scheduler but keeps a job, and PC04 has
// no scheduler installed. The tests below rely on these names and states for their expected codes.
const char* const kTwoComputers = R"({
  "logon": {"user": "CORP\\auditor", "password": "pw"},
  "domains": [{"name": "CORP"}],
  "computers": [
    {"name": "ADMINWS", "domain": "CORP"},
    {"name": "PC01", "domain": "CORP",
     "access": {"denial": 5, "credentials": [{"user": "CORP\\admin", "password": "secret"}]},
     "tasks": {"jobs": [{"name": "Inventory", "application": "C:\\inv.exe",
                         "triggers": [{"type": "daily", "start": "2012-03-01T06:00"}]}]}},
    {"name": "PC02", "domain": "CORP", "reachable": false},
    {"name": "PC03", "domain": "CORP", "tasks": {"scheduler": "stopped",
      "jobs": [{"name": "Cleanup", "application": "cleanmgr.exe",
                "triggers": [{"type": "weekly", "start": "2012-03-01T06:00"}]}]}},
    {"name": "PC04", "domain": "CORP", "tasks": {"scheduler": "not installed"}}
  ]
})";

using JobSchedulerTest = BrindleTest;

// Builds the ten arguments of AddTaskEx in their fixed order: name, application, parameters,
// account, password, run type, time, date, end date and a last one that is left out. Missing()
// stands for an argument the caller omits, so a test can leave out time and date as well.
std::vector<VARIANT> TaskExArgs(const char16_t* name, LONG runType, VARIANT time, VARIANT date, VARIANT end = Missing())
{
    return {Text(name), Text(u"C:\\tools\\backup.exe"), Text(u"/full"), Text(u"system"), Text(u"ignored"),
            I4(runType), time, date, end, Missing()};
}

TEST_F(JobSchedulerTest, ListOfAnEmptyTasksFolderIsAnEmptyArray)
{
    ComPtr<IDispatch> scheduler = Scheduler();
    Var count;
    Var list = Get(scheduler.Get(), u"GetTasks", {Ref(count)});
    // A new Var is VT_EMPTY, so the type check proves that the count was really written; a zero
    // alone could be an untouched value.
    EXPECT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, 0);
    EXPECT_TRUE(Names(list).empty());
}

TEST_F(JobSchedulerTest, ListOfAFullFolderHoldsEveryJobFileInReverseOrder)
{
    ComPtr<IDispatch> scheduler = Scheduler();
    for (const char16_t* name : {u"Alpha", u"Bravo", u"Charlie"}) Get(scheduler.Get(), u"AddTask", {Text(name)});
    Var count;
    Var list = Get(scheduler.Get(), u"GetTasks", {Ref(count)});
    EXPECT_EQ(count.lVal, 3);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Charlie.job", "Bravo.job", "Alpha.job"}));
    EXPECT_TRUE(JobFileExists("Bravo.job"));
}

TEST_F(JobSchedulerTest, AddTaskMakesOneDailyTriggerAtTodayAndNowWithoutApplication)
{
    ComPtr<IDispatch> scheduler = Scheduler();
    SYSTEMTIME before;
    GetLocalTime(&before);
    Get(scheduler.Get(), u"AddTask", {Text(u"Daily")});
    sim::JobFile job = JobFileOf("Daily.job");
    EXPECT_TRUE(job.application.empty());
    ASSERT_EQ(job.triggers.size(), 1u);
    const TASK_TRIGGER& t = job.triggers[0];
    EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_DAILY);
    EXPECT_EQ(t.Type.Daily.DaysInterval, 1);
    EXPECT_EQ(t.wBeginYear, before.wYear);
    EXPECT_EQ(t.wBeginMonth, before.wMonth);
    // Compares minutes since midnight, so hour and minute count as one number: 14:05 is 845. Equal
    // is allowed because the call can end within the same minute, and greater covers a minute that
    // turned in between.
    EXPECT_EQ(t.wStartHour * 60 + t.wStartMinute >= before.wHour * 60 + before.wMinute, true);
}

TEST_F(JobSchedulerTest, AddTaskExForSystemRunsUnderTheLocalSystemAccount)
{
    ComPtr<IDispatch> scheduler = Scheduler();
    Get(scheduler.Get(), u"AddTaskEx", TaskExArgs(u"Backup", 1, Text(u"2:30"), Text(u"3/5/2012")));
    Var job = Get(scheduler.Get(), u"EditTask", {Text(u"Backup")});
    ASSERT_EQ(job.vt, VT_DISPATCH);
    // The word system given to AddTaskEx is stored as the empty account name, which the Task
    // Scheduler takes for the local system account.
    EXPECT_EQ(Read(job.pdispVal, u"Account"), "");
    EXPECT_EQ(Read(job.pdispVal, u"ApplicationName"), "C:\\tools\\backup.exe");
    EXPECT_EQ(Read(job.pdispVal, u"Parameters"), "/full");
    const sim::JobFile file = JobFileOf("Backup.job");
    EXPECT_EQ(file.triggers[0].TriggerType, TASK_TIME_TRIGGER_WEEKLY);
    // Run type 1 is weekly. Monday happens to be the weekday of 3/5/2012, but the round trip in
    // the schedule tests gets Monday for a Thursday start too, so the day is not taken from the
    // date.
    EXPECT_EQ(file.triggers[0].Type.Weekly.rgfDaysOfTheWeek, TASK_MONDAY);
}

struct BadText {
    const char16_t* time;
    const char16_t* date;
};

class InvalidTimeOrDate : public JobSchedulerTest, public testing::WithParamInterface<BadText> {};

TEST_P(InvalidTimeOrDate, FailsWithInvalidArgAndSavesNothing)
{
    ComPtr<IDispatch> scheduler = Scheduler();
    Var ignored;
    Outcome outcome = CallByName(scheduler.Get(), u"AddTaskEx",
                                 TaskExArgs(u"Bad", 0, Text(GetParam().time), Text(GetParam().date)), &ignored);
    // Invoke reports a failed member as DISP_E_EXCEPTION; the real code, text and source travel in
    // the exception information and are checked one by one.
    EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(outcome.scode, E_INVALIDARG);
    EXPECT_EQ(outcome.description, "The parameter is incorrect.");
    EXPECT_EQ(outcome.source, "Brindle.JobScheduler.1");
    EXPECT_FALSE(JobFileExists("Bad.job"));
}

// Hour 25 and month 13 fail the texts' rules; hour 24 and minute 60 pass
// them and are refused by the Task Scheduler; so is 2/30.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidTimeOrDate,
                         testing::Values(BadText{u"25:00", u"3/5/2012"}, BadText{u"10:00", u"13/1/2012"},
                                         BadText{u"24:00", u"3/5/2012"}, BadText{u"10:60", u"3/5/2012"},
                                         BadText{u"10", u"3/5/2012"}, BadText{u"10:00", u"2/30/2012"},
                                         BadText{u"10:00", u"3/5/999"}));

TEST_F(JobSchedulerTest, ExistingTaskCannotBeAddedAgain)
{
    ComPtr<IDispatch> scheduler = Scheduler();
    Get(scheduler.Get(), u"AddTask", {Text(u"Twice")});
    Var ignored;
    Outcome outcome = CallByName(scheduler.Get(), u"AddTask", {Text(u"Twice")}, &ignored);
    // ERROR_FILE_EXISTS is 80, so the expected code is 0x80070050. AddTask refuses the name
    // instead of overwriting the job.
    EXPECT_EQ(outcome.scode, HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
    EXPECT_EQ(outcome.description, "The file exists.");
}

TEST_F(JobSchedulerTest, DeleteOfAMissingTaskFailsWithTheSystemText)
{
    ComPtr<IDispatch> scheduler = Scheduler();
    Var result;
    Outcome outcome = CallByName(scheduler.Get(), u"DeleteTask", {Text(u"Nowhere")}, &result);
    EXPECT_EQ(outcome.scode, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(outcome.description, "The system cannot find the file specified.");
    Get(scheduler.Get(), u"AddTask", {Text(u"Here")});
    EXPECT_EQ(Get(scheduler.Get(), u"DeleteTask", {Text(u"Here")}).lVal, 1);
    EXPECT_FALSE(JobFileExists("Here.job"));
}

TEST_F(JobSchedulerTest, RunAndStop)
{
    ComPtr<IDispatch> scheduler = Scheduler();
    Get(scheduler.Get(), u"AddTaskEx", TaskExArgs(u"Run", 0, Missing(), Missing()));
    // Not running: left alone, success.
    EXPECT_EQ(Get(scheduler.Get(), u"StopTask", {Text(u"Run")}).lVal, 1);
    EXPECT_EQ(Get(scheduler.Get(), u"StartTask", {Text(u"Run")}).lVal, 1);
    // The job is opened after the start and once more after the stop, so each status text comes
    // from a fresh object and does not depend on an open one following later changes.
    Var job = Get(scheduler.Get(), u"EditTask", {Text(u"Run")});
    EXPECT_EQ(Read(job.pdispVal, u"Status"), "SCHED_S_TASK_RUNNING");
    EXPECT_EQ(JobFileOf("Run.job").status, SCHED_S_TASK_RUNNING);
    EXPECT_EQ(Get(scheduler.Get(), u"StopTask", {Text(u"Run")}).lVal, 1);
    EXPECT_EQ(JobFileOf("Run.job").status, SCHED_S_TASK_TERMINATED);
    Var again = Get(scheduler.Get(), u"EditTask", {Text(u"Run")});
    EXPECT_EQ(Read(again.pdispVal, u"Status"), "SCHED_S_TASK_TERMINATED");
    EXPECT_NE(Read(again.pdispVal, u"LastRunTime"), "0/0/0\t0:00");
}

TEST_F(JobSchedulerTest, AFailedRunIsReportedAsOneCode)
{
    ComPtr<IDispatch> scheduler = Scheduler();
    Get(scheduler.Get(), u"AddTask", {Text(u"NoApplication")});
    Var result;
    Outcome outcome = CallByName(scheduler.Get(), u"StartTask", {Text(u"NoApplication")}, &result);
    // AddTask set no application, so there is nothing to start. The cast is needed because the
    // literal 0x80040005 is too large for a signed 32-bit HRESULT. The stopped scheduler of PC03
    // gives the same code and text, so a caller cannot tell the two causes apart by them.
    EXPECT_EQ(outcome.scode, static_cast<HRESULT>(0x80040005u));
    EXPECT_EQ(outcome.description, "Need to run the object to perform this operation");
}

TEST_F(JobSchedulerTest, SaveTaskWithoutCurrentTaskDoesNothing)
{
    EXPECT_EQ(Get(Scheduler().Get(), u"SaveTask").vt, VT_EMPTY);
}

// The file is 30 bytes long, 4 written out and 26 of filler. The first string needs its explicit
// length, because its last byte is zero and would otherwise end it early.
TEST_F(JobSchedulerTest, DamagedJobFileCannotBeOpened)
{
    // Format version 1, then too short for the rest of the fixed-length section.
    WriteJobFileBytes("Broken.job", std::string("\x01\x05\x01\x00", 4) + std::string(26, '\x05'));
    ComPtr<IDispatch> scheduler = Scheduler();
    Var job;
    Outcome outcome = CallByName(scheduler.Get(), u"EditTask", {Text(u"Broken")}, &job);
    EXPECT_EQ(outcome.scode, SCHED_E_INVALID_TASK);
    EXPECT_EQ(outcome.description, "The object is either an invalid task object or is not a task object.");
}

TEST_F(JobSchedulerTest, RemoteComputerDeniesUntilConnected)
{
    Network(kTwoComputers);
    // Both forms of the name, with and without leading backslashes, must give the same result. The
    // computer's error 5 comes out as E_ACCESSDENIED, 0x80070005.
    for (const char16_t* name : {u"PC01", u"\\\\PC01"}) {
        ComPtr<IDispatch> scheduler = Scheduler(name);
        Var count, list;
        Outcome outcome = CallByName(scheduler.Get(), u"GetTasks", {Ref(count)}, &list);
        EXPECT_EQ(outcome.scode, E_ACCESSDENIED);
        EXPECT_EQ(outcome.description, "Access is denied.");
    }
    NETRESOURCEW resource{};
    // An array rather than a literal, because lpRemoteName points to writable text. The local name
    // in the structure stays null, so the connection takes no drive letter.
    WCHAR remote[] = u"\\\\PC01\\IPC$";
    resource.dwType = RESOURCETYPE_ANY;
    resource.lpRemoteName = remote;
    ASSERT_EQ(WNetAddConnection3W(nullptr, &resource, u"secret", u"CORP\\admin", 0), 0u);
    ComPtr<IDispatch> scheduler = Scheduler(u"PC01");
    Var count;
    EXPECT_EQ(Names(Get(scheduler.Get(), u"GetTasks", {Ref(count)})), (std::vector<std::string>{"Inventory.job"}));
    Var job = Get(scheduler.Get(), u"EditTask", {Text(u"Inventory")});
    EXPECT_EQ(Read(job.pdispVal, u"ApplicationName"), "C:\\inv.exe");
    // Drops the connection by force so that it does not outlive this test. The checks after
    // connecting are EXPECTs and do not end the test, so a failed one still reaches this line.
    WNetCancelConnection2W(remote, 0, TRUE);
}

TEST_F(JobSchedulerTest, UnreachableComputerAndSchedulersThatDoNotRun)
{
    Network(kTwoComputers);
    // Each case gives a computer, the member to call and the failure it must produce. A computer
    // that is down and one that does not exist look alike: ERROR_BAD_NETPATH is 53, giving
    // 0x80070035. An empty name is an error of its own and does not mean this computer.
    struct Case {
        const char16_t* computer;
        const char16_t* member;
        HRESULT code;
        const char* description;
    } cases[] = {
        {u"PC02", u"GetTasks", HRESULT_FROM_WIN32(ERROR_BAD_NETPATH), "The network path was not found."},
        {u"NOSUCHPC", u"GetTasks", HRESULT_FROM_WIN32(ERROR_BAD_NETPATH), "The network path was not found."},
        {u"", u"GetTasks", HRESULT_FROM_WIN32(NERR_InvalidComputer), "This Computer Name is Invalid"},
        {u"PC04", u"GetTasks", SCHED_E_SERVICE_NOT_INSTALLED,
         "The Task Scheduler Service is not installed on this computer."},
        {u"PC03", u"StartTask", static_cast<HRESULT>(0x80040005u), "Need to run the object to perform this operation"},
    };
    for (const Case& c : cases) {
        ComPtr<IDispatch> scheduler = Scheduler(c.computer);
        Var out, result;
        std::vector<VARIANT> args;
        // GetTasks needs a by-reference count and StartTask a task name. The comparison goes
        // through a std::u16string because == on two pointers would compare addresses, not texts.
        if (std::u16string(c.member) == u"GetTasks")
            args = {Ref(out)};
        else
            args = {Text(u"Cleanup")};
        Outcome outcome = CallByName(scheduler.Get(), c.member, std::move(args), &result);
        EXPECT_EQ(outcome.scode, c.code) << ToUtf8(c.computer);
        EXPECT_EQ(outcome.description, c.description) << ToUtf8(c.computer);
    }
    // A stopped scheduler still lists its folder.
    Var count;
    EXPECT_EQ(Names(Get(Scheduler(u"PC03").Get(), u"GetTasks", {Ref(count)})),
              (std::vector<std::string>{"Cleanup.job"}));
}

TEST_F(JobSchedulerTest, ErrorInformationNamesJobSchedulerForEveryClass)
{
    ComPtr<IDispatch> scheduler = Scheduler();
    Var result;
    CallByName(scheduler.Get(), u"EditTask", {Text(u"Missing")}, &result);
    Get(scheduler.Get(), u"AddTask", {Text(u"Present")});
    Var job = Get(scheduler.Get(), u"EditTask", {Text(u"Present")});
    Var schedule = Get(job.pdispVal, u"EditSchedule", {I4(1)});
    Var ignored;
    // 2/30 has the form of a date but is no real day. The error arises in a Schedule object, two
    // steps below the scheduler, and its source must still be the scheduler's name.
    Outcome outcome = CallByName(schedule.pdispVal, u"StartDate", {Text(u"2/30/2012")}, &ignored, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(outcome.scode, E_INVALIDARG);
    EXPECT_EQ(outcome.source, "Brindle.JobScheduler.1");
}

TEST(FailureTexts, NetworkStatusesHaveTheirTextsToo)
{
    // This test has no fixture, so it installs its own one-computer network and takes it down
    // again at the end, before other tests run.
    sim::NetworkBuilder().Workgroup("W").Computer("HERE").Install();
    struct Case {
        DWORD code;
        const char* text;
    };
    // A status gives the same text bare and wrapped as an HRESULT: NERR_InvalidComputer is 2351,
    // or 0x8007092F when wrapped. The wrapped form is a negative signed number, hence the cast to
    // DWORD. An unknown code gives an empty text.
    const Case cases[] = {
        {5, "Access is denied."},
        {NERR_UserNotFound, "The user name could not be found."},  // from netmsg.dll
        {static_cast<DWORD>(HRESULT_FROM_WIN32(NERR_InvalidComputer)), "This Computer Name is Invalid"},
        {NERR_InvalidComputer, "This Computer Name is Invalid"},
        {0x2BADF00D, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ToUtf8(brindle::FailureText(c.code)), c.text) << c.code;
    sim::ResetNetwork();
}

}  // namespace
}  // namespace brindle_testing
