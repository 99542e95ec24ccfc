// The scheduled-tasks report end to end: GetResourceDetails "Scheduled
// Tasks" called by name on a Corvane object created by ProgID, the Task
// Scheduler module registered beside it, over small networks, checked in
// tblScheduledTasks, tblError, tblStatus and the error log.
#include <gmock/gmock.h>

#include "corvane/collectors/resources/resource_info.h"
#include "platform/taskschd.h"
#include "resource_type_report_fixture.h"

namespace {

using corvane_test::Rows;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// An HRESULT as the error rows hold it (a 32-bit signed number).
std::string Code(uint32_t hr) { return std::to_string(static_cast<int32_t>(hr)); }

// Adds the reading of tblScheduledTasks to a fixture that registers the Task Scheduler module
// before a test and checks for leftover network buffers, search handles and descriptors after it.
// A leak on a failure path therefore fails a test even when its rows are right.
class ScheduledTaskReport : public corvane_test::ResourceTypeReport {
protected:
    // select * ties the expected rows to the column order of the table, so a column added to the
    // schema shifts the values compared by position. Ordering by rowid gives the order of
    // insertion, which makes the batch order visible.
    Rows TaskRows() const { return Query("select * from tblScheduledTasks order by rowid"); }
    std::vector<std::string> TaskNames() const { return Column(TaskRows(), 1); }
};

// APP01's tasks: every kind of column.
void InstallTaskServer(const std::function<void(sim::NetworkBuilder&)>& more = {})
{
    sim::NetworkBuilder network;
    // The builder works on the computer named last, so a task goes to the Computer before it. The
    // three tasks divide the cases: one trigger and a successful run, three triggers without
    // account or run, and no trigger with a large exit code.
    network.Domain("CORP")
        .Computer("ADMINWS", {.major = 6, .minor = 1})
        .Computer("APP01", {.major = 5, .minor = 2})
        .Task("Nightly Backup",
              R"({"application": "C:\\Backup\\ntbackup.exe", "workingDirectory": "C:\\Backup", "comment": "Full backup",
                  "author": "CORP\\jsmith", "account": "CORP\\svc-backup", "flags": ["DONT_START_IF_ON_BATTERIES"],
                  "lastRun": "2013-04-09T23:00", "exitCode": 0, "status": "ready",
                  "triggers": [{"type": "daily", "start": "2011-06-01T07:05"}]})")
        .Task("Cleanup",
              R"({"application": "C:\\Tools\\cleanup.cmd", "flags": ["DISABLED", "DELETE_WHEN_DONE"],
                  "triggers": [{"type": "daily", "start": "2011-06-01T01:00"},
                               {"type": "weekly", "start": "2011-06-05T03:00", "days": ["SUNDAY"]},
                               {"type": "logon", "start": "2011-06-01T00:00"}]})")
        .Task("Idle Defrag",
              R"({"application": "C:\\WINDOWS\\system32\\defrag.exe", "exitCode": 3221225786, "lastRun": "2013-04-01T12:30",
                  "flags": ["START_ONLY_IF_IDLE", "KILL_ON_IDLE_END", "KILL_IF_GOING_ON_BATTERIES", "SYSTEM_REQUIRED"]})");
    if (more) more(network);
    network.Install();
}

TEST_F(ScheduledTaskReport, EveryColumnOfEveryKindOfTask)
{
    InstallTaskServer();
    Run("APP01", "scheduled tasks");
    const Rows rows = TaskRows();
    ASSERT_EQ(rows.size(), 3u);
    // The folder lists its job files by name; each batch is taken from its last name to its first.
    EXPECT_THAT(TaskNames(), ElementsAre("Nightly Backup.job", "Idle Defrag.job", "Cleanup.job"));
    const auto find = [&](const std::string& name) {
        for (const auto& row : rows)
            if (row[1] == name) return row;
        return std::vector<std::string>{};
    };
    const std::vector<std::string> backup = find("Nightly Backup.job");
    // Of the seven Yes/No values the first is No for a task flagged DISABLED, the second Yes for
    // DELETE_WHEN_DONE and the fifth Yes for DONT_START_IF_ON_BATTERIES; the other four answer to
    // the flags of Idle Defrag. Times have no leading zeros, so 07:05 becomes 7:5:0.
    EXPECT_THAT(backup, ElementsAre("\\\\APP01", "Nightly Backup.job", "C:\\Backup\\ntbackup.exe", "C:\\Backup",
                                    "Full backup", "CORP\\svc-backup", "Yes", "No", "No", "No", "Yes", "No", "No",
                                    HasSubstr("every day"), "7:5:0", "23:0:0", "CORP\\jsmith", "0x0", "Ready to run\n"));
    // Disabled, three triggers, no account (not set), never run.
    const std::vector<std::string> cleanup = find("Cleanup.job");
    // With several triggers the start time is 0:0:0, although the triggers have start times of
    // their own. An unset account reads as NULL, while an unset directory, comment or author is an
    // empty string.
    EXPECT_THAT(cleanup, ElementsAre("\\\\APP01", "Cleanup.job", "C:\\Tools\\cleanup.cmd", "", "", "NULL", "No", "Yes",
                                     "No", "No", "No", "No", "No", "Multiple Schedule times", "0:0:0", "0:0:0", "",
                                     "0x0", "Disabled\n"));
    // No trigger: no schedule description.
    const std::vector<std::string> idle = find("Idle Defrag.job");
    // The exit code is shown as unsigned hexadecimal: 3221225786 is 0xc000013a. Of the last run
    // the time is kept, 12:30:0, and the date left out.
    EXPECT_THAT(idle, ElementsAre("\\\\APP01", "Idle Defrag.job", "C:\\WINDOWS\\system32\\defrag.exe", "", "", "NULL",
                                  "Yes", "No", "Yes", "Yes", "No", "Yes", "Yes", "NULL", "0:0:0", "12:30:0", "",
                                  "0xc000013a", "One/more properties not set\n"));
    EXPECT_THAT(ErrorRows(), IsEmpty());
    EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("\\\\APP01", "scheduled tasks", "D")));
}

TEST_F(ScheduledTaskReport, NoTasksAStoppedSchedulerAndMoreThanOneBatch)
{
    InstallTaskServer([](sim::NetworkBuilder& network) {
        network.Computer("EMPTY").Computer("STOPPED").TaskScheduler("stopped").Task("Report", R"({"application": "r.exe"})");
        network.Computer("BUSY");
        // One task more than a batch of 1000 holds. Names sort as text, so Job999 is the last of
        // the 1001 and is left alone in the second batch, although Job1000 was added after it.
        for (int i = 0; i < 1001; ++i) network.Task("Job" + std::to_string(i));
    });
    Run("EMPTY", "Scheduled Tasks");
    EXPECT_THAT(TaskRows(), IsEmpty());
    // A stopped scheduler still lists its tasks.
    Run("STOPPED", "Scheduled Tasks");
    EXPECT_THAT(TaskNames(), ElementsAre("Report.job"));
    // Report.job of STOPPED is still in the table and would make the next count 1002.
    ClearReportTables();
    Run("BUSY", "Scheduled Tasks");
    const std::vector<std::string> names = TaskNames();
    ASSERT_EQ(names.size(), 1001u);
    // The first batch of 1000 (Job0, Job1, Job10 ... Job998 by name) from
    // its last name, then the batch of one.
    EXPECT_EQ(names[0], "Job998.job");
    EXPECT_EQ(names[999], "Job0.job");
    EXPECT_EQ(names[1000], "Job999.job");
    EXPECT_THAT(ErrorRows(), IsEmpty());
}

TEST_F(ScheduledTaskReport, SchedulersThatCannotBeAskedAndTasksThatCannotBeOpened)
{
    struct Case {
        const char* name;
        std::function<void(sim::NetworkBuilder&)> computer;
        std::vector<std::string> errors;  // ErrorNumber of each error row
        std::vector<std::string> tasks;
    };
    // COM failures are recorded as signed 32-bit numbers: 0x80070005 is expected as -2147024891,
    // and 0x80070035 wraps the Win32 error 53. An empty errors list means that no error row may
    // appear.
    const Case cases[] = {
        {"not installed", [](sim::NetworkBuilder& n) { n.Computer("SRV").TaskScheduler("not installed").Task("A"); },
         {Code(0x8004130Cu)}, {}},
        {"unreachable", [](sim::NetworkBuilder& n) { n.Computer("SRV").Unreachable(); }, {Code(0x80070035u)}, {}},
        {"denied", [](sim::NetworkBuilder& n) { n.Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").Task("A"); },
         {Code(0x80070005u)}, {}},
        {"enumeration refused",
         [](sim::NetworkBuilder& n) { n.Computer("SRV").Task("A").FailsWith("ITaskScheduler::Enum", 0x80070005u); },
         {Code(0x80070005u)}, {}},
        // A task that cannot be opened is passed over.
        {"one task refused",
         [](sim::NetworkBuilder& n) {
             // The failure is spent after one call. The batch is taken from its last name, so B is
             // the task refused and A is still written.
             n.Computer("SRV").Task("A").Task("B").FailsWith("ITaskScheduler::Activate", 0x80070005u, 1);
         },
         {}, {"A.job"}},
        // A listing the scheduler breaks off is reported, not taken as complete.
        {"listing broken off",
         [](sim::NetworkBuilder& n) { n.Computer("SRV").Task("A").FailsWith("IEnumWorkItems::Next", 0x8007001Fu); },
         {Code(0x8007001Fu)}, {}},
        {"exception",
         [](sim::NetworkBuilder& n) { n.Computer("SRV").Task("A").Throws("ITaskScheduler::Enum", 0xC0000005u); },
         {"0"}, {}},
    };
    for (const Case& c : cases) {
        InstallTaskServer(c.computer);
        ClearReportTables();
        Run("SRV", "Scheduled Tasks");
        const Rows errors = Query("select Src, ErrorNumber, ErrorItemName from tblError order by rowid");
        EXPECT_EQ(Column(errors, 1), c.errors) << c.name;
        for (const auto& row : errors) {
            EXPECT_EQ(row[0], "SRV") << c.name;
            EXPECT_EQ(row[2], "Scheduled Task Information") << c.name;
        }
        EXPECT_EQ(TaskNames(), c.tasks) << c.name;
        // The status is D, as after a successful run, even when the scheduler could not be asked;
        // a failure has to be read from tblError.
        EXPECT_THAT(Column(StatusRows(), 2), ElementsAre("D")) << c.name;
        sim::ResetNetwork();
    }
    // The error row of an exception holds just 0, so its code is looked for in the log. The log
    // covers the whole loop and one of the seven cases raises, hence one line.
    EXPECT_THAT(LinesWith("Exception in GetScheduledTaskInfo, Code(HEX) = c0000005"), testing::SizeIs(1));
}

TEST_F(ScheduledTaskReport, WithoutTheTaskSchedulerOnlyTheLogSaysSo)
{
    InstallTaskServer();
    // SetUp registered the module, so it is taken out again here. APP01 has three tasks, which
    // means the empty table comes from the scheduler object that could not be created.
    ASSERT_EQ(comrt::CallServerExport(MSTASK_MODULE, "DllUnregisterServer"), S_OK);
    Run("APP01", "Scheduled Tasks");
    EXPECT_THAT(TaskRows(), IsEmpty());
    EXPECT_THAT(ErrorRows(), IsEmpty());
    EXPECT_THAT(LinesWith("CoCreateInstance Failed"), testing::SizeIs(1));
    EXPECT_THAT(Column(StatusRows(), 2), ElementsAre("D"));
}

TEST_F(ScheduledTaskReport, ARefusedRowAndAMissingTable)
{
    InstallTaskServer();
    // In SQLite, raise(abort) in a before-insert trigger makes that one insert fail and leaves
    // earlier rows alone. Cleanup.job is the last of the three to be written, so the other two are
    // already there.
    Execute(R"(create trigger refuse before insert on tblScheduledTasks when new."Task Name" = 'Cleanup.job'
               begin select raise(abort, 'refused'); end)");
    Run("APP01", "Scheduled Tasks");
    EXPECT_THAT(TaskNames(), ElementsAre("Nightly Backup.job", "Idle Defrag.job"));
    EXPECT_THAT(ErrorRows(), ElementsAre(ElementsAre("APP01", "Scheduled Tasks", "0", "Scheduled Task Information",
                                                     HasSubstr("Couldn't write Cleanup.job to tblScheduledTasks"))));
    ClearReportTables();
    // Dropping the table drops its trigger too. TaskRows would need the table, so the error row is
    // what is checked: one for the report, not one per task.
    Execute("drop table tblScheduledTasks");
    Run("APP01", "Scheduled Tasks");
    EXPECT_THAT(Column(ErrorRows(), 4), ElementsAre(HasSubstr("Couldn't open tblScheduledTasks")));
}

TEST(TaskStatusText, EachStatusItsText)
{
    // The line feed is part of the text and is stored with it, as the rows of the first test show.
    // S_OK and E_FAIL are expected to give an empty text.
    const struct {
        HRESULT status;
        const char* text;
    } cases[] = {
        {SCHED_S_TASK_READY, "Ready to run\n"},
        {SCHED_S_TASK_RUNNING, "Running\n"},
        {SCHED_S_TASK_DISABLED, "Disabled\n"},
        {SCHED_S_TASK_HAS_NOT_RUN, "Not Yet Run\n"},
        {SCHED_S_TASK_NO_MORE_RUNS, "No more runs scheduled\n"},
        {SCHED_S_TASK_NOT_SCHEDULED, "One/more properties not set\n"},
        {SCHED_E_TASK_NOT_READY, "One/more properties not set\n"},
        {SCHED_E_ACCOUNT_INFORMATION_NOT_SET, "One/more properties not set\n"},
        {SCHED_S_TASK_TERMINATED, "Last run terminated by user\n"},
        {SCHED_S_TASK_NO_VALID_TRIGGERS, "No triggers/existing triggers are disabled/not set.\n"},
        {SCHED_S_EVENT_TRIGGER, "Do not have set run times\n"},
        {S_OK, ""},
        {E_FAIL, ""},
    };
    for (const auto& c : cases) {
        // The text starts out filled, so the two empty results prove that old content is replaced
        // and not left standing when no text fits the status.
        WString text = OLESTR("left over");
        corvane::ResourceInfo::GetTaskStatusText(c.status, text);
        EXPECT_EQ(ToUtf8(text), c.text) << std::hex << c.status;
    }
}

}  // namespace
