// The simulated Task Scheduler: the description's tasks, the checks
// SetTrigger makes, the enumeration of work items and the security of the
// Tasks folder and its job files.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "platform/com_ptr.h"
#include "platform/handles.h"
#include "platform/security.h"
#include "platform/sim/tasks/task_objects.h"
#include "platform/sim/tasks/trigger_rules.h"
#include "sim_test.h"

namespace {

using comrt::ComPtr;
using namespace simtest;

// HQ01 stands first, which makes it the local computer, and it describes no tasks, so a scheduler
// without a target starts with an empty folder. FS01 has a system root of its own and two jobs
// that differ in security: Backup gives no access list and takes what its folder passes on, Audit
// has one entry and inherits nothing. Backup is listed before Audit although the enumeration test
// expects the opposite order; keep it that way, or that test no longer shows that names are
// sorted.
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
    // Goes through the class factory as a COM client would and hands out a new scheduler object on
    // each call. Without a computer the target is left unset, which means the local one; the tests
    // pass the name both with and without leading backslashes. The checks are EXPECT because
    // gtest's ASSERT macros work only in functions that return void.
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
    // Each description breaks one rule, so the message can be tied to it. The less obvious ones:
    // "x" and "X.JOB" are one task because case and the .job ending do not count; 2012 is a leap
    // year, but February still ends at 29; the folder is refused because it belongs to the second
    // computer, index 1; and a task with a job file may not also give a comment.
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
         "no such file: \"/no/such.job\""},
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
    // Starts at a value the call should not return, so the 0 expected below must have been written
    // by CreateTrigger.
    WORD index = 9;
    ASSERT_EQ(task->CreateTrigger(&index, trigger.Put()), S_OK);
    EXPECT_EQ(index, 0);
    TASK_TRIGGER good;
    // Starting from the trigger the task itself made fills in the size and a valid begin date, so
    // only the daily schedule has to be set. Once SetTrigger accepts it, this is also the stored
    // state that every refused call is compared with.
    ASSERT_EQ(trigger->GetTrigger(&good), S_OK);
    good.TriggerType = TASK_TIME_TRIGGER_DAILY;
    good.Type.Daily.DaysInterval = 1;
    EXPECT_EQ(trigger->SetTrigger(&good), S_OK);
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything. Each
        // one gets a fresh copy of the good trigger and must leave exactly one thing wrong, or the
        // case would not show which check refused it.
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
             // Weeks of the month run from 1 to 5, where 5 means the last. The day and month masks
             // are set to valid bits so that the week is the only reason left for refusing.
             t.TriggerType = TASK_TIME_TRIGGER_MONTHLYDOW;
             t.Type.MonthlyDOW.wWhichWeek = 6, t.Type.MonthlyDOW.rgfDaysOfTheWeek = 1, t.Type.MonthlyDOW.rgfMonths = 1;
         }},
    };
    for (const Case& c : cases) {
        // Copied anew in each round, so one case's damage does not carry over to the next.
        TASK_TRIGGER bad = good;
        c.spoil(bad);
        EXPECT_EQ(trigger->SetTrigger(&bad), E_INVALIDARG) << c.name;
        TASK_TRIGGER now;
        trigger->GetTrigger(&now);
        // Compares all bytes of the structure, including the part of the union a daily trigger
        // does not use. A refused SetTrigger therefore must not have written even one field before
        // it found the error.
        EXPECT_EQ(std::memcmp(&now, &good, sizeof now), 0) << c.name << " changed the trigger";
    }
    // Event triggers need no calendar data.
    TASK_TRIGGER logon = good;
    // An interval of 0 days was refused above for a daily trigger. Here the same value passes,
    // because the type decides whether the calendar data is looked at.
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
    // S_OK means that as many names came as were asked for, not that more will follow. The caller
    // owns each string and also the array, and frees the strings first because the array holds
    // their addresses.
    EXPECT_EQ(items->Next(1, &names, &fetched), S_OK);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(N(names[0]), "Audit.job");
    CoTaskMemFree(names[0]);
    CoTaskMemFree(names);
    // Five are asked for and one is left: S_FALSE, but with a valid name. A caller has to use and
    // free what it fetched before it treats S_FALSE as the end.
    EXPECT_EQ(items->Next(5, &names, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(N(names[0]), "Backup.job");
    CoTaskMemFree(names[0]);
    CoTaskMemFree(names);
    // Past the end the count is 0 and the array pointer is reset to null, so the address freed
    // above does not remain in it and there is nothing to free.
    EXPECT_EQ(items->Next(5, &names, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(names, nullptr);
    LPWSTR target = nullptr;
    ASSERT_EQ(scheduler->GetTargetComputer(&target), S_OK);
    EXPECT_EQ(N(target), "\\\\FS01");
    CoTaskMemFree(target);
    // Names are accepted without the .job ending that the enumeration returns.
    EXPECT_EQ(scheduler->IsOfType(u"Backup", IID_ITask), S_OK);
    EXPECT_EQ(scheduler->IsOfType(u"Nothing", IID_ITask), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    ComPtr<ITask> task;
    // Matches the stored Backup.job despite the different case and the ending given, so no second
    // task can be made under a name that only looks different.
    EXPECT_EQ(scheduler->NewWorkItem(u"backup.JOB", CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(task.Put())),
              HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
    // A separator makes the name itself invalid, so the answer is E_INVALIDARG and not "file not
    // found": a task name cannot reach into another folder.
    EXPECT_EQ(scheduler->Activate(u"a\\b", IID_ITask, reinterpret_cast<IUnknown**>(task.Put())), E_INVALIDARG);
}

TEST_F(TaskSchedulerTest, TasksFolderAndJobFilesHaveTheirSecurity)
{
    sim::InstallNetwork(sim::ParseNetwork(kNetwork, "test"));
    // Returns the number of access entries and passes the status out separately, since 0 entries
    // can mean a failure, a missing list or an empty one. The list lies inside the descriptor,
    // which is freed when the lambda returns, so the count has to be taken here and the pointer
    // must not be handed out.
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
    // The system root of FS01 is D:\WINNT, so this path through the D$ share and the ADMIN$ path
    // lead to the same folder. Backup describes no access list, and its entries come from the
    // folder.
    EXPECT_GT(read(u"\\\\FS01\\D$\\WINNT\\Tasks\\Backup.job", status), 0u);
    EXPECT_EQ(status, 0u);
    // Exactly the one entry described for Audit. As it does not inherit, a larger count would mean
    // the folder's entries were added.
    EXPECT_EQ(read(u"\\\\FS01\\ADMIN$\\Tasks\\Audit.job", status), 1u);
    EXPECT_EQ(status, 0u);
    // The folder exists and the file does not, which gives a different error from the missing
    // folder further down. The count is ignored; only the status matters.
    read(u"\\\\FS01\\ADMIN$\\Tasks\\Missing.job", status);
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Only the Windows folder's Tasks is the scheduler's.
    read(u"\\\\FS01\\D$\\Tasks\\Backup.job", status);
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // A local path with no share, on HQ01: its Tasks folder exists although the description gives
    // it no tasks.
    read(u"C:\\WINDOWS\\Tasks", status);
    EXPECT_EQ(status, 0u);
}

// The new task exists only in memory until it is saved. A failure is recorded but does not end the
// test, so the returned pointer may be empty.
ComPtr<ITask> NewTask(ITaskScheduler* scheduler, const char16_t* name)
{
    ComPtr<ITask> task;
    EXPECT_EQ(scheduler->NewWorkItem(name, CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(task.Put())), S_OK);
    return task;
}

// Each call gives a separate object filled from the stored task. That is why the tests use it to
// see what a save really wrote, instead of asking the object they have just changed. The pointer
// may be empty after a failure.
ComPtr<ITask> Activate(ITaskScheduler* scheduler, const char16_t* name)
{
    ComPtr<ITask> task;
    EXPECT_EQ(scheduler->Activate(name, IID_ITask, reinterpret_cast<IUnknown**>(task.Put())), S_OK);
    return task;
}

// A null file name saves to the file the task already belongs to. The result is returned unchecked
// because several tests expect the save to fail.
HRESULT Save(ITask* task)
{
    ComPtr<IPersistFile> file;
    EXPECT_EQ(task->QueryInterface(IID_IPersistFile, file.PutVoid()), S_OK);
    return file->Save(nullptr, TRUE);
}

// A task made by CoCreateInstance(CLSID_CTask), in no Tasks folder yet.
ComPtr<ITask> CreatedTask()
{
    // Asks for the class object of the task, not of the scheduler. The task gets its name only
    // when AddWorkItem is called, while NewWorkItem gives one from the start.
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(SimTaskSchedulerClassObject(CLSID_CTask, IID_IClassFactory, factory.PutVoid()), S_OK);
    ComPtr<ITask> task;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ITask, task.PutVoid()), S_OK);
    return task;
}

// Gives a different text for each outcome: "(no task)" for an empty pointer, "?" for a null
// string, and an empty string for a task without a comment. A test that expects "" thus cannot
// pass because activation failed.
std::string Comment(ITask* task)
{
    LPWSTR text = nullptr;
    if (!task) return "(no task)";
    EXPECT_EQ(task->GetComment(&text), S_OK);
    std::string comment = text ? N(text) : "?";
    CoTaskMemFree(text);
    return comment;
}

TEST_F(TaskSchedulerTest, SaveRefusesATaskThatDoesNotFitAJobFile)
{
    sim::InstallNetwork(sim::ParseNetwork(kNetwork, "test"));
    ComPtr<ITaskScheduler> scheduler = Scheduler(u"FS01");
    // A text's count is 16 bits, and so is the offset of the triggers behind
    // all five texts: 70,000 characters break the first, 40,000 the second.
    for (size_t length : {70000u, 40000u}) {
        // The highest 16-bit value is 65,535. 70,000 characters exceed it as a count; 40,000 do
        // not, but at two bytes each they take 80,000 bytes and push the triggers' offset beyond
        // it. The task object itself takes either length, so the limit shows only on saving.
        const WString comment(length, u'c');
        ComPtr<ITask> task = NewTask(scheduler.Get(), u"Long");
        ASSERT_EQ(task->SetComment(comment.c_str()), S_OK);
        EXPECT_EQ(Save(task.Get()), E_INVALIDARG) << length;
        // A refused save leaves no file behind, not even a partial one. The second round relies on
        // this, since it creates a task with the same name.
        EXPECT_EQ(scheduler->IsOfType(u"Long", IID_ITask), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) << length;

        // A stored task keeps the file it had.
        ComPtr<ITask> backup = Activate(scheduler.Get(), u"Backup");
        ASSERT_EQ(backup->SetComment(comment.c_str()), S_OK);
        EXPECT_EQ(Save(backup.Get()), E_INVALIDARG) << length;
        // The object in memory still has the long comment, so the stored one is read through a
        // fresh activation. Backup was described without a comment, hence the empty text.
        EXPECT_EQ(Comment(Activate(scheduler.Get(), u"Backup").Get()), "") << length;
    }
    // As long as it fits, it is kept whole.
    const WString fits(30000, u'c');
    // 30,000 characters take 60,000 bytes, which leaves room for the other texts below the 65,535
    // limit of the offset.
    ComPtr<ITask> task = NewTask(scheduler.Get(), u"Long");
    ASSERT_EQ(task->SetComment(fits.c_str()), S_OK);
    EXPECT_EQ(Save(task.Get()), S_OK);
    EXPECT_EQ(Comment(Activate(scheduler.Get(), u"Long").Get()).size(), 30000u);
}

TEST_F(TaskSchedulerTest, FailedAddWorkItemCanBeRetried)
{
    // The fault makes one save fail with status 5, access denied, and is then used up. AddWorkItem
    // saves the task through the same operation, so its first call fails and the second goes
    // through.
    sim::InstallNetwork(sim::ParseNetwork(R"({"computers": [{"name": "HQ01",
        "faults": [{"operation": "IPersistFile::Save", "status": 5, "calls": 1}]}]})",
                                          "test"));
    ComPtr<ITaskScheduler> scheduler = Scheduler();
    ComPtr<ITask> task = CreatedTask();
    // Set once, before the failed attempt, so that finding it in the stored task at the end proves
    // the retry saved the same object with its contents intact.
    ASSERT_EQ(task->SetApplicationName(u"C:\\inv.exe"), S_OK);
    EXPECT_EQ(scheduler->AddWorkItem(u"Inventory", task.Get()), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(scheduler->IsOfType(u"Inventory", IID_ITask), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // Not bound by the failed attempt: it is saved where the retry puts it.
    EXPECT_EQ(scheduler->AddWorkItem(u"Inventory", task.Get()), S_OK);
    EXPECT_EQ(scheduler->IsOfType(u"Inventory", IID_ITask), S_OK);
    LPWSTR application = nullptr;
    ComPtr<ITask> added = Activate(scheduler.Get(), u"Inventory");
    ASSERT_TRUE(added);
    ASSERT_EQ(added->GetApplicationName(&application), S_OK);
    EXPECT_EQ(N(application), "C:\\inv.exe");
    CoTaskMemFree(application);
    // Once added, it cannot be added again.
    EXPECT_EQ(scheduler->AddWorkItem(u"Other", task.Get()), E_INVALIDARG);
}

TEST_F(TaskSchedulerTest, CreatedTasksGetTheirOwnIdentity)
{
    const std::string folder = testing::TempDir() + "sim-created-tasks";
    // Files left by an interrupted run would make the names One and Two already taken, so the
    // folder is emptied before it is used as well as afterwards.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Only the first computer may have a folder on disk. The path is put into the JSON unescaped,
    // so it must not contain quotes or backslashes.
    sim::InstallNetwork(sim::ParseNetwork(
        R"({"computers": [{"name": "HQ01", "tasks": {"folder": ")" + folder + R"("}}]})", "test"));
    ComPtr<ITaskScheduler> scheduler = Scheduler();
    EXPECT_EQ(scheduler->AddWorkItem(u"One", CreatedTask().Get()), S_OK);
    EXPECT_EQ(scheduler->AddWorkItem(u"Two", CreatedTask().Get()), S_OK);
    // Reads the file from disk and parses it instead of asking the scheduler, so the test sees the
    // identity that was really stored. Binary mode keeps the bytes unchanged; a missing file reads
    // as empty and is reported by name when parsing fails.
    auto uuidOf = [&](const char* file) {
        std::ifstream in(folder + "/" + file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        sim::JobFile job;
        std::string error;
        EXPECT_TRUE(sim::ReadJobFile(bytes.str(), job, error)) << file << ": " << error;
        return job.uuid;
    };
    const GUID none{}, one = uuidOf("One.job"), two = uuidOf("Two.job");
    EXPECT_NE(std::memcmp(&one, &none, sizeof one), 0);
    EXPECT_NE(std::memcmp(&one, &two, sizeof one), 0);
    // The version is in the top four bits of this 16-bit field: 0x4ABC >> 12 is 4.
    EXPECT_EQ(one.Data3 >> 12, 4) << "a random (version 4) UUID";
    std::filesystem::remove_all(folder);
}

TEST_F(TaskSchedulerTest, ConcurrentCallsOnOneTaskLoseNothing)
{
    sim::InstallNetwork(sim::ParseNetwork(kNetwork, "test"));
    ComPtr<ITaskScheduler> scheduler = Scheduler(u"FS01");
    ComPtr<ITask> task = Activate(scheduler.Get(), u"Backup");
    constexpr int kThreads = 8, kRounds = 250;
    // The threads only count, and the totals are checked after the join. `waiting` starts at the
    // number of threads and serves as the starting gate.
    std::atomic<int> runs{0}, terminations{0}, unexpected{0}, waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread's number is captured by value because the loop goes on changing it. The rest
        // is captured by reference, which holds because all threads are joined before these locals
        // go away.
        threads.emplace_back([&, t] {
            // One object shared by all threads, and one of this thread's own
            // for the same job file.
            ComPtr<ITask> own = Activate(scheduler.Get(), u"Backup");
            const WString comment = u"thread " + W(std::to_string(t));
            // Each thread reports itself ready and then spins until the last one has, so the
            // rounds really overlap and the first thread is not finished before the last begins.
            --waiting;
            while (waiting.load() > 0) std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                // Even rounds run and stop the shared object, odd rounds the thread's own. This
                // covers both calls that meet on one object and calls that meet only at the stored
                // file. Triggers and comments always go to the shared one.
                ITask* on = round % 2 ? own.Get() : task.Get();
                ComPtr<ITaskTrigger> trigger;
                WORD index = 0;
                if (task->CreateTrigger(&index, trigger.Put()) != S_OK) ++unexpected;
                if (task->SetComment(comment.c_str()) != S_OK) ++unexpected;
                if (on->Run() == S_OK)
                    ++runs;
                else
                    ++unexpected;
                // True in rounds 24, 49 and so on up to 249: ten saves per thread, mixed in with
                // the changes made by the others.
                if (round % 25 == 24 && Save(task.Get()) != S_OK) ++unexpected;
                // Another thread may have stopped the task since this one started it, so "not
                // running" is as good an answer as success.
                const HRESULT stopped = on->Terminate();
                if (stopped == S_OK)
                    ++terminations;
                else if (stopped != SCHED_E_TASK_NOT_RUNNING)
                    ++unexpected;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(unexpected.load(), 0);
    // 8 threads times 250 rounds are 2,000 runs. Run has to succeed even when another thread
    // already has the task running, whereas the number of successful stops depends on timing and
    // is only known to be at least one.
    EXPECT_EQ(runs.load(), kThreads * kRounds);
    EXPECT_GE(terminations.load(), 1);
    // Which thread wrote last is open, so only the start of the text is checked. Searching
    // backwards from position 0 finds the prefix at the very beginning or not at all.
    EXPECT_EQ(Comment(task.Get()).rfind("thread ", 0), 0u);
    // Every trigger made is there, in memory and in the saved file.
    WORD count = 0;
    ASSERT_EQ(task->GetTriggerCount(&count), S_OK);
    // The one trigger Backup was described with plus 2,000 new ones: 2,001. A lower number means
    // that two threads were given the same slot.
    EXPECT_EQ(count, 1 + kThreads * kRounds);
    // Needed because triggers may have been added after the last save made inside the threads.
    ASSERT_EQ(Save(task.Get()), S_OK);
    ComPtr<ITask> stored = Activate(scheduler.Get(), u"Backup");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->GetTriggerCount(&count), S_OK);
    EXPECT_EQ(count, 1 + kThreads * kRounds);
    // Every thread's last call stopped the task or found it stopped: no
    // save brings an earlier "running" back.
    HRESULT status = 0;
    ASSERT_EQ(stored->GetStatus(&status), S_OK);
    EXPECT_NE(status, SCHED_S_TASK_RUNNING);
    ASSERT_EQ(task->GetStatus(&status), S_OK);
    EXPECT_NE(status, SCHED_S_TASK_RUNNING);
}

TEST_F(TaskSchedulerTest, SaveKeepsTheRunStateTheSchedulerStored)
{
    sim::InstallNetwork(sim::ParseNetwork(kNetwork, "test"));
    ComPtr<ITaskScheduler> scheduler = Scheduler(u"FS01");
    // Two objects for one job file, both opened before the run. The editor therefore starts with
    // an outdated run state, which is what its save must not write back.
    ComPtr<ITask> editor = Activate(scheduler.Get(), u"Backup");
    ComPtr<ITask> runner = Activate(scheduler.Get(), u"Backup");
    ASSERT_EQ(runner->Run(), S_OK);
    // The editor opened the task before it ran; its save changes the
    // comment, not what the scheduler knows about the run.
    ASSERT_EQ(editor->SetComment(u"Edited"), S_OK);
    ASSERT_EQ(Save(editor.Get()), S_OK);
    ComPtr<ITask> stored = Activate(scheduler.Get(), u"Backup");
    ASSERT_TRUE(stored);
    HRESULT status = 0;
    ASSERT_EQ(stored->GetStatus(&status), S_OK);
    EXPECT_EQ(status, SCHED_S_TASK_RUNNING);
    EXPECT_EQ(Comment(stored.Get()), "Edited");
    SYSTEMTIME lastRun{};
    // S_OK shows that the time of the run was stored with the status and also survived the
    // editor's save.
    EXPECT_EQ(stored->GetMostRecentRunTime(&lastRun), S_OK);
    // And the editor's copy knows it too.
    ASSERT_EQ(editor->GetStatus(&status), S_OK);
    EXPECT_EQ(status, SCHED_S_TASK_RUNNING);
    ASSERT_EQ(runner->Terminate(), S_OK);
    // The reverse direction: the editor now remembers "running" while the stored task has been
    // terminated. Its save has to keep the stored state once more, so a fresh activation reports
    // the termination.
    ASSERT_EQ(Save(editor.Get()), S_OK);
    ASSERT_EQ(Activate(scheduler.Get(), u"Backup")->GetStatus(&status), S_OK);
    EXPECT_EQ(status, SCHED_S_TASK_TERMINATED);
}

TEST_F(TaskSchedulerTest, ConcurrentEnumerationHandsOutEveryNameOnce)
{
    sim::InstallNetwork(sim::ParseNetwork(kNetwork, "test"));
    ComPtr<ITaskScheduler> scheduler = Scheduler();
    constexpr int kTasks = 300, kThreads = 6;
    // These go to HQ01, whose folder starts empty, so the totals below are exactly the number
    // created here.
    for (int i = 0; i < kTasks; ++i) ASSERT_EQ(Save(NewTask(scheduler.Get(), W("T" + std::to_string(i)).c_str()).Get()), S_OK);
    ComPtr<IEnumWorkItems> items;
    ASSERT_EQ(scheduler->Enum(items.Put()), S_OK);
    // One list per thread, all made before the threads start. Each thread appends only to its own,
    // so no lock is needed.
    std::vector<std::vector<std::string>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (;;) {
                LPWSTR* names = nullptr;
                ULONG fetched = 0;
                // 300 names in threes come out even, so the last full batch still returns S_OK and
                // the end is seen only on an empty one. The names are collected before the result
                // is tested because S_FALSE may come with a partial batch.
                const HRESULT hr = items->Next(3, &names, &fetched);
                for (ULONG i = 0; i < fetched; ++i) {
                    seen[t].push_back(N(names[i]));
                    CoTaskMemFree(names[i]);
                }
                CoTaskMemFree(names);
                if (hr != S_OK) break;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> all;
    size_t total = 0;
    for (const auto& names : seen) {
        total += names.size();
        all.insert(names.begin(), names.end());
    }
    // Both checks are needed: one name handed out twice and another skipped would still total 300,
    // but leave only 299 different names.
    EXPECT_EQ(total, static_cast<size_t>(kTasks));
    EXPECT_EQ(all.size(), static_cast<size_t>(kTasks));
}

TEST_F(TaskSchedulerTest, EachInstallationKeepsItsOwnFolders)
{
    std::shared_ptr<const sim::Network> network = sim::ParseNetwork(kNetwork, "test");
    // Builds the target by hand, without installing the network globally, so that two
    // installations can exist side by side. The computer is a pointer into the network, which the
    // target keeps alive by sharing its ownership; index 1 is FS01, the one with tasks.
    auto targetIn = [&](std::shared_ptr<sim::Installation> installation) {
        sim::Target target;
        target.installation = std::move(installation);
        target.network = network;
        target.computer = &network->computers[1];
        return target;
    };
    const sim::Target first = targetIn(std::make_shared<sim::Installation>(network));
    const sim::Target second = targetIn(std::make_shared<sim::Installation>(network));
    std::shared_ptr<sim::TaskFolder> folder = sim::TasksOf(first);
    ASSERT_TRUE(folder);
    // Both installations come from the same network object, so the folder must belong to the
    // installation and not to the description. Asking in alternation then shows that a lookup for
    // one does not replace the folder of the other.
    EXPECT_NE(sim::TasksOf(second), folder);
    // A call in the other installation in between changes nothing here.
    EXPECT_EQ(sim::TasksOf(first), folder);
    std::shared_ptr<sim::TaskFolder> other = sim::TasksOf(second);
    EXPECT_EQ(sim::TasksOf(first), folder);
    EXPECT_EQ(sim::TasksOf(second), other);
}

TEST_F(TaskSchedulerTest, RepeatingTriggerRunsAgainWithinItsDuration)
{
    // The day of the week stays 0, and the comparison further down leaves that field out.
    auto at = [](int year, int month, int day, int hour, int minute) {
        SYSTEMTIME time{};
        time.wYear = static_cast<WORD>(year), time.wMonth = static_cast<WORD>(month), time.wDay = static_cast<WORD>(day);
        time.wHour = static_cast<WORD>(hour), time.wMinute = static_cast<WORD>(minute);
        return time;
    };
    // Starts from zeros, so no flag is set and the trigger has no end date. Interval and duration
    // are in minutes.
    auto trigger = [](TASK_TRIGGER_TYPE type, int hour, int minute, DWORD interval, DWORD duration) {
        TASK_TRIGGER t{};
        t.cbTriggerSize = sizeof t;
        t.TriggerType = type;
        t.wBeginYear = 2012, t.wBeginMonth = 3, t.wBeginDay = 1;
        t.wStartHour = static_cast<WORD>(hour), t.wStartMinute = static_cast<WORD>(minute);
        t.MinutesInterval = interval, t.MinutesDuration = duration;
        if (type == TASK_TIME_TRIGGER_DAILY) t.Type.Daily.DaysInterval = 1;
        return t;
    };
    // Every day from 8:00, every 30 minutes for 4 hours (the last run 11:30).
    const TASK_TRIGGER morning = trigger(TASK_TIME_TRIGGER_DAILY, 8, 0, 30, 240);
    // Every day from 23:00, hourly for 3 hours: into the next day.
    const TASK_TRIGGER night = trigger(TASK_TIME_TRIGGER_DAILY, 23, 0, 60, 180);
    // Once, on 2012-03-01 at 10:00, every 15 minutes for an hour.
    const TASK_TRIGGER once = trigger(TASK_TIME_TRIGGER_ONCE, 10, 0, 15, 60);
    // Its runs on March 5 start at 23:00 and would continue at 0:00 on March 6. That lies past the
    // end date, so at 23:30 there are no more runs.
    TASK_TRIGGER lastNight = night;
    lastNight.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE;
    lastNight.wEndYear = 2012, lastNight.wEndMonth = 3, lastNight.wEndDay = 5;
    struct Case {
        const char* name;
        TASK_TRIGGER trigger;
        SYSTEMTIME now;
        HRESULT result;
        SYSTEMTIME next;
    } cases[] = {
        {"before the first run", morning, at(2012, 3, 5, 7, 0), S_OK, at(2012, 3, 5, 8, 0)},
        {"between repetitions", morning, at(2012, 3, 5, 9, 10), S_OK, at(2012, 3, 5, 9, 30)},
        {"just before the last", morning, at(2012, 3, 5, 11, 29), S_OK, at(2012, 3, 5, 11, 30)},
        {"after the last", morning, at(2012, 3, 5, 11, 30), S_OK, at(2012, 3, 6, 8, 0)},
        {"the day before's window", night, at(2012, 3, 5, 0, 20), S_OK, at(2012, 3, 5, 1, 0)},
        {"past midnight", night, at(2012, 3, 5, 23, 40), S_OK, at(2012, 3, 6, 0, 0)},
        {"once, repeating", once, at(2012, 3, 1, 10, 40), S_OK, at(2012, 3, 1, 10, 45)},
        {"once, window over", once, at(2012, 3, 1, 10, 45), SCHED_S_TASK_NO_MORE_RUNS, SYSTEMTIME{}},
        {"no run past the end date", lastNight, at(2012, 3, 5, 23, 30), SCHED_S_TASK_NO_MORE_RUNS, SYSTEMTIME{}},
    };
    // The cases fix two limits. The next run is strictly later than now: at 11:30 the 11:30 run no
    // longer counts. The end of the duration is excluded: an hour from 10:00 in steps of 15
    // minutes ends with 10:45, not 11:00. At 0:20 the answer is 1:00 because the window that
    // opened at 23:00 the day before is still open.
    for (const Case& c : cases) {
        SYSTEMTIME next{};
        EXPECT_EQ(sim::NextRunTime({c.trigger}, c.now, next), c.result) << c.name;
        EXPECT_EQ(std::make_tuple(next.wYear, next.wMonth, next.wDay, next.wHour, next.wMinute),
                  std::make_tuple(c.next.wYear, c.next.wMonth, c.next.wDay, c.next.wHour, c.next.wMinute))
            << c.name;
    }
    // The earliest of several triggers.
    SYSTEMTIME next{};
    // At 0:30 the morning trigger is next due at 8:00 and the night trigger at 1:00, from the
    // window begun on March 4. The earlier one is second in the list, so taking the first result
    // would fail.
    EXPECT_EQ(sim::NextRunTime({morning, night}, at(2012, 3, 5, 0, 30), next), S_OK);
    EXPECT_EQ(next.wHour, 1);
    EXPECT_EQ(next.wDay, 5);
}

TEST_F(TaskSchedulerTest, DescribedTasksThatNoJobFileOrSchedulerTakes)
{
    // Here each value can be read but the task as a whole makes no sense. An interval without a
    // duration counts as one that is not shorter, as if the duration were 0. A mask of 0 and an
    // empty list of days are refused alike, and a null access list contradicts "inherits".
    const Refusal refusals[] = {
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "triggers": [{"type": "daily",
            "start": "2012-01-01T10:00", "end": "2011-12-31"}]}]}}]})",
         "/computers/0/tasks/jobs/0/triggers/0: invalid trigger: its end date comes before its start"},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "triggers": [{"type": "daily",
            "start": "2012-01-01T10:00", "interval": 30, "duration": 30}]}]}}]})",
         "invalid trigger: its repetition interval is not shorter than its duration"},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "triggers": [{"type": "daily",
            "start": "2012-01-01T10:00", "interval": 30}]}]}}]})",
         "invalid trigger: its repetition interval is not shorter than its duration"},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "triggers": [{"type": "weekly",
            "start": "2012-01-01T10:00", "days": 0}]}]}}]})",
         "invalid trigger: a weekly trigger needs at least one day of the week"},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "triggers": [{"type": "weekly",
            "start": "2012-01-01T10:00", "days": []}]}]}}]})",
         "invalid trigger: a weekly trigger needs at least one day of the week"},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "triggers": [{"type": "monthlyDate",
            "start": "2012-01-01T10:00", "monthDays": []}]}]}}]})",
         "invalid trigger: a monthly trigger needs at least one day of the month"},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "triggers": [{"type": "monthlyDow",
            "start": "2012-01-01T10:00", "months": 0}]}]}}]})",
         "invalid trigger: a monthly trigger needs at least one month"},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "group": "S-1-5-32-544", "dacl": null,
            "inherits": true}]}}]})",
         "/computers/0/tasks/jobs/0/inherits: an object without an access list inherits nothing"},
        {R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "jobFile": "no-such.job"}]}}]})",
         "/computers/0/tasks/jobs/0/jobFile: no such file"},
    };
    ExpectRefusals(refusals);
    // A text longer than a job file holds.
    const std::string comment(70000, 'c');
    // Checked apart from the table because its text is put together at run time, while a Refusal
    // only points to strings. The count limit that stops a save applies here on loading, and the
    // message names the task, the field and the length.
    try {
        sim::ParseNetwork(R"({"computers": [{"name": "A", "tasks": {"jobs": [{"name": "x", "comment": ")" + comment +
                              R"("}]}}]})",
                          "test.json");
        ADD_FAILURE() << "a 70,000-character comment was accepted";
    } catch (const sim::LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("/computers/0/tasks/jobs/0: the task does not fit in a job file: "
                                                 "the comment is 70000 characters long"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(TaskSchedulerTest, DescribedJobKeepsItsGroup)
{
    // Owner and group are deliberately different, so returning the owner in place of the group
    // would be noticed.
    sim::InstallNetwork(sim::ParseNetwork(R"({"computers": [{"name": "HQ01", "tasks": {"jobs": [
        {"name": "x", "application": "x.exe", "owner": "S-1-5-32-544", "group": "S-1-5-18"}]}}]})",
                                          "test"));
    PSID group = nullptr;
    // The group pointer leads into this descriptor, so it must stay alive until the SID has been
    // converted to text. It is released when the test body ends, before the fixture counts the
    // local blocks.
    platform::LocalMemory<void> descriptor;
    ASSERT_EQ(GetNamedSecurityInfoW(u"C:\\WINDOWS\\Tasks\\x.job", SE_FILE_OBJECT, GROUP_SECURITY_INFORMATION, nullptr,
                                    &group, nullptr, nullptr, descriptor.put()),
              0u);
    ASSERT_TRUE(group);
    LPWSTR text = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidW(group, &text));
    EXPECT_EQ(N(text), "S-1-5-18");
    // The converted text is a local block of its own, separate from the descriptor, and would be
    // reported as left over if it were not freed.
    LocalFree(text);
}

}  // namespace
