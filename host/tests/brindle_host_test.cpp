// The built corvane-host driving Brindle with a script that keeps the Job
// and Schedule objects its members returned: a task made, given a weekly
// schedule and saved, then read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host_process.h"

namespace host_test {
namespace {

using testing::HasSubstr;

// The simulated network: FS01 starts with one daily job, Backup, so the first test can tell its
// new task from one that was there before.
const char* const kNetwork = R"({
  "computers": [{"name": "HQ01"},
                {"name": "FS01", "tasks": {"jobs": [{"name": "Backup", "application": "ntbackup.exe",
                 "triggers": [{"type": "daily", "start": "2012-01-01T23:00"}]}]}}]
})";

class BrindleHost : public testing::Test {
protected:
    // Both modules are registered in a registry file inside the test's own directory, so the tests
    // share no registrations.
    void SetUp() override
    {
        for (const char* module : {MSTASK_MODULE, BRINDLE_MODULE}) {
            HostRun run = RunHost({"register", module}, registry_);
            ASSERT_EQ(run.status, 0) << run.err;
        }
    }

    // Must stay the first member, since the two below are initialised through it.
    TempDir dir_;
    std::string registry_ = dir_.File("class-registry.json");
    std::string network_ = dir_.Write("network.json", kNetwork);
};

// Each 'use' of a kept name switches to the returned object. The second 'use Brindle.JobScheduler'
// selects the object created by the first, so SaveTask runs on the one that got AddTask.
TEST_F(BrindleHost, ScriptKeepsReturnedObjectsUnderTheirNames)
{
    const std::string script = dir_.Write("weekly.txt", R"(use Brindle.JobScheduler
put ComputerName FS01
call AddTask Weekly
call EditTask Weekly -> job
use job
put ApplicationName "C:\Reports\weekly.exe"
call EditSchedule i4:1 -> schedule
use schedule
put StartTime 18:45
call SetWeekInfo i4:2 "MONDAY|FRIDAY"
use Brindle.JobScheduler
call SaveTask
call GetTasks
call EditTask Weekly -> saved
use saved
call ApplicationName
call GetSchedules
)");
    HostRun run = RunHost({"--network", network_, "run", script}, registry_);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("pvarTasks[0]=Weekly.job\npvarTasks[1]=Backup.job\n"));
    EXPECT_THAT(run.out, HasSubstr("pVal=C:\\Reports\\weekly.exe\n"));
    // Follows from the script: 18:45 reads as 6:45 PM, and i4:2 with MONDAY|FRIDAY as Mon, Fri of
    // every 2 weeks. The text stops before the start date, which the script does not set.
    EXPECT_THAT(run.out, HasSubstr("pvarSchedules[0]=At 6:45 PM every Mon, Fri of every 2 weeks, starting "));
}

TEST_F(BrindleHost, KeepingWhatIsNoObjectStopsTheScript)
{
    const std::string script = dir_.Write("bad.txt", "use Brindle.JobScheduler\ncall GetTasks -> list\n");
    HostRun run = RunHost({"--network", network_, "run", script}, registry_);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("bad.txt:2: 'GetTasks' returned no object to keep as 'list'"));
}

}  // namespace
}  // namespace host_test
