// The simulated Task Scheduler: the description's tasks, the checks
// SetTrigger makes, the enumeration of work items and the security of the
// Tasks folder and its job files.
#include <cstring>

#include "platform/com_ptr.h"
#include "platform/handles.h"
#include "platform/security.h"
#include "platform/sim/tasks/task_objects.h"
#include "sim_test.h"

namespace {

using comrt::ComPtr;
using namespace simtest;

const char* const kNetwork = R"({
  "computers": [
    {"name": "HQ01"},
    {"name": "FS01", "systemRoot": "D:\\WINNT", "files": {"D:": {}}, "tasks": {"jobs": [
      {"name": "Backup", "application": "ntbackup.exe", "triggers": [{"type": "daily", "start": "2012-01-01T23:00"}]},
      {"name": "Audit", "application": "audit.exe", "owner": "S-1-5-32-544", "inherits": false,
       "dacl": [{"sid": "S-1-5-32-544", "mask": "0x1F01FF"}]}]}}
  ]
})";

class TaskSchedulerTest : public SimTest {
protected:
    ComPtr<ITaskScheduler> Scheduler(const char16_t* computer = nullptr)
    {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(SimTaskSchedulerClassObject(CLSID_CTaskScheduler, IID_IClassFactory, factory.PutVoid()), S_OK);
        ComPtr<ITaskScheduler> scheduler;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_ITaskScheduler, scheduler.PutVoid()), S_OK);
        if (computer) EXPECT_EQ(scheduler->SetTargetComputer(computer), S_OK);
        return scheduler;
    }
};

TEST_F(TaskSchedulerTest, DescriptionsThatAreRefused)
{
    const Refusal refusals[] = {
        {R"({"computers": [{"name": "A", "tasks": {"scheduler": "paused"}}]})", "unknown scheduler state \"paused\""},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "triggers": [{"type": "hourly",
            "start": "2012-01-01"}]}]}}]})",
         "unknown trigger type \"hourly\""},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "triggers": [{"type": "daily",
            "start": "2012-02-30T10:00"}]}]}}]})",
         "invalid local time \"2012-02-30T10:00\""},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x"}, {"name": "X.JOB"}]}}]})",
         "duplicate task \"X.JOB\""},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "a/b"}]}}]})", "invalid task name \"a/b\""},
        {R"({"computers": [{"name": "A"}, {"name": "B", "tasks": {"folder": "/tmp"}}]})",
         "/computers/1/tasks/folder: only the local computer's Tasks folder"},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "jobFile": "x.job", "comment": "c"}]}}]})",
         "takes its comment from the file"},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "jobFile": "/no/such.job"}]}}]})",
         "cannot read the job file \"/no/such.job\""},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "flags": ["FAST"]}]}}]})",
         "unknown name \"FAST\""},
    };
    ExpectRefusals(refusals);
}

TEST_F(TaskSchedulerTest, SetTriggerRefusesWhatTheSchedulerCannotRun)
{
    ComPtr<ITaskScheduler> scheduler = Scheduler();
    ComPtr<ITask> task;
    ASSERT_EQ(scheduler->NewWorkItem(u"T", CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(task.Put())), S_OK);
    ComPtr<ITaskTrigger> trigger;
    WORD index = 9;
    ASSERT_EQ(task->CreateTrigger(&index, trigger.Put()), S_OK);
    EXPECT_EQ(index, 0);
    TASK_TRIGGER good;
    ASSERT_EQ(trigger->GetTrigger(&good), S_OK);
    good.TriggerType = TASK_TIME_TRIGGER_DAILY;
    good.Type.Daily.DaysInterval = 1;
    EXPECT_EQ(trigger->SetTrigger(&good), S_OK);
    struct Case {
        const char* name;
        void (*spoil)(TASK_TRIGGER&);
    } cases[] = {
        {"size", [](TASK_TRIGGER& t) { t.cbTriggerSize = 40; }},
        {"type", [](TASK_TRIGGER& t) { t.TriggerType = static_cast<TASK_TRIGGER_TYPE>(8); }},
        {"begin date", [](TASK_TRIGGER& t) { t.wBeginMonth = 2, t.wBeginDay = 30; }},
        {"hour", [](TASK_TRIGGER& t) { t.wStartHour = 24; }},
        {"minute", [](TASK_TRIGGER& t) { t.wStartMinute = 60; }},
        {"end before begin",
         [](TASK_TRIGGER& t) { t.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE, t.wEndYear = t.wBeginYear - 1, t.wEndMonth = 1, t.wEndDay = 1; }},
        {"interval not below duration", [](TASK_TRIGGER& t) { t.MinutesDuration = 30, t.MinutesInterval = 30; }},
        {"days interval 0", [](TASK_TRIGGER& t) { t.Type.Daily.DaysInterval = 0; }},
        {"weekly without days",
         [](TASK_TRIGGER& t) { t.TriggerType = TASK_TIME_TRIGGER_WEEKLY, t.Type.Weekly.WeeksInterval = 1, t.Type.Weekly.rgfDaysOfTheWeek = 0; }},
        {"monthly without months",
         [](TASK_TRIGGER& t) { t.TriggerType = TASK_TIME_TRIGGER_MONTHLYDATE, t.Type.MonthlyDate.rgfDays = 1, t.Type.MonthlyDate.rgfMonths = 0; }},
        {"week of the month 6",
         [](TASK_TRIGGER& t) {
             t.TriggerType = TASK_TIME_TRIGGER_MONTHLYDOW;
             t.Type.MonthlyDOW.wWhichWeek = 6, t.Type.MonthlyDOW.rgfDaysOfTheWeek = 1, t.Type.MonthlyDOW.rgfMonths = 1;
         }},
    };
    for (const Case& c : cases) {
        TASK_TRIGGER bad = good;
        c.spoil(bad);
        EXPECT_EQ(trigger->SetTrigger(&bad), E_INVALIDARG) << c.name;
        TASK_TRIGGER now;
        trigger->GetTrigger(&now);
        EXPECT_EQ(std::memcmp(&now, &good, sizeof now), 0) << c.name << " changed the trigger";
    }
    // Event triggers need no calendar data.
    TASK_TRIGGER logon = good;
    logon.TriggerType = TASK_EVENT_TRIGGER_AT_LOGON;
    logon.Type.Daily.DaysInterval = 0;
    EXPECT_EQ(trigger->SetTrigger(&logon), S_OK);
}

TEST_F(TaskSchedulerTest, EnumerationComesInBatchesAndEnds)
{
    sim::InstallNetwork(sim::ParseNetwork(kNetwork, "test"));
    ComPtr<ITaskScheduler> scheduler = Scheduler(u"\\\\FS01");
    ComPtr<IEnumWorkItems> items;
    ASSERT_EQ(scheduler->Enum(items.Put()), S_OK);
    LPWSTR* names = nullptr;
    ULONG fetched = 0;
    EXPECT_EQ(items->Next(1, &names, &fetched), S_OK);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(N(names[0]), "Audit.job");
    CoTaskMemFree(names[0]);
    CoTaskMemFree(names);
    EXPECT_EQ(items->Next(5, &names, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(N(names[0]), "Backup.job");
    CoTaskMemFree(names[0]);
    CoTaskMemFree(names);
    EXPECT_EQ(items->Next(5, &names, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(names, nullptr);
    LPWSTR target = nullptr;
    ASSERT_EQ(scheduler->GetTargetComputer(&target), S_OK);
    EXPECT_EQ(N(target), "\\\\FS01");
    CoTaskMemFree(target);
    EXPECT_EQ(scheduler->IsOfType(u"Backup", IID_ITask), S_OK);
    EXPECT_EQ(scheduler->IsOfType(u"Nothing", IID_ITask), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    ComPtr<ITask> task;
    EXPECT_EQ(scheduler->NewWorkItem(u"backup.JOB", CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(task.Put())),
              HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
    EXPECT_EQ(scheduler->Activate(u"a\\b", IID_ITask, reinterpret_cast<IUnknown**>(task.Put())), E_INVALIDARG);
}

TEST_F(TaskSchedulerTest, TasksFolderAndJobFilesHaveTheirSecurity)
{
    sim::InstallNetwork(sim::ParseNetwork(kNetwork, "test"));
    auto read = [](const char16_t* path, DWORD& status) {
        PACL dacl = nullptr;
        platform::LocalMemory<void> descriptor;
        status = GetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                       nullptr, descriptor.put());
        return dacl ? dacl->AceCount : 0u;
    };
    DWORD status = 0;
    // The folder passes on what the Windows folder passes on.
    EXPECT_GT(read(u"\\\\FS01\\ADMIN$\\Tasks", status), 0u);
    EXPECT_EQ(status, 0u);
    EXPECT_GT(read(u"\\\\FS01\\D$\\WINNT\\Tasks\\Backup.job", status), 0u);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(read(u"\\\\FS01\\ADMIN$\\Tasks\\Audit.job", status), 1u);
    EXPECT_EQ(status, 0u);
    read(u"\\\\FS01\\ADMIN$\\Tasks\\Missing.job", status);
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Only the Windows folder's Tasks is the scheduler's.
    read(u"\\\\FS01\\D$\\Tasks\\Backup.job", status);
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    read(u"C:\\WINDOWS\\Tasks", status);
    EXPECT_EQ(status, 0u);
}

}  // namespace
