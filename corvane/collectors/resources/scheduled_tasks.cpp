// The scheduled-tasks report (GetResourceDetails "Scheduled Tasks"): every
// work item of the server's Task Scheduler, through the Task Scheduler 1.0
// interfaces, as rows of tblScheduledTasks, always written to the database
// file.  A column is written only when the call that supplies it succeeds.
//
// The names come in batches of up to 1000, each taken from its last name
// to its first.  A listing the scheduler breaks off with a failure is
// reported, so the report does not read as complete over part of the tasks.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/database/walk_table.h"
#include "corvane/framework/decimal_text.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/com_ptr.h"
#include "platform/taskschd.h"
#include "platform/work_item_names.h"

namespace corvane {

namespace {

const WCHAR kTaskItem[] = OLESTR("Scheduled Task Information");
const WCHAR kStep[] = OLESTR("GetScheduledTaskInfo");
const WCHAR kTable[] = OLESTR("tblScheduledTasks");
constexpr ULONG kBatch = 1000;

// COM on the collection thread for the step: every successful CoInitialize
// is matched by one CoUninitialize, also when the step ends by an exception.
class ComForStep {
public:
    ComForStep() : m_result(CoInitialize(nullptr)) {}
    ComForStep(const ComForStep&) = delete;
    ComForStep& operator=(const ComForStep&) = delete;
    ~ComForStep()
    {
        if (SUCCEEDED(m_result)) CoUninitialize();
    }
    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result;
};

// A text getter of the task: the text when the call succeeds.
template <typename Getter>
bool TaskText(Getter getter, WString& text)
{
    platform::TaskMemory<WCHAR> value;
    if (FAILED(getter(value.put()))) return false;
    text = TextOf(value.get());
    return true;
}

// "%d:%d:%d": the time of day alone, numbers without leading zeros.
WString TimeOfDay(const SYSTEMTIME& time)
{
    return DecimalText(time.wHour) + OLESTR(":") + DecimalText(time.wMinute) + OLESTR(":") + DecimalText(time.wSecond);
}

// "0x%x".
WString HexText(DWORD number)
{
    const char digits[] = "0123456789abcdef";
    WString text;
    do {
        text.insert(text.begin(), static_cast<WCHAR>(digits[number & 0xF]));
        number >>= 4;
    } while (number);
    return OLESTR("0x") + text;
}

// "Yes" when `flags` has `flag` (`yesWhenSet`), "No" otherwise; the other way round for "Enabled".
const WCHAR* FlagText(DWORD flags, DWORD flag, bool yesWhenSet = true)
{
    return ((flags & flag) != 0) == yesWhenSet ? OLESTR("Yes") : OLESTR("No");
}

// The row of one task, each column after "Task Name" only when its call succeeds.
void TaskRow(const WString& server, LPCWSTR name, ITask& task, ReportRow& row)
{
    row.Text(OLESTR("Host Name"), server).Text(OLESTR("Task Name"), TextOf(name));
    WString text;
    if (TaskText([&](LPWSTR* out) { return task.GetApplicationName(out); }, text)) row.Text(OLESTR("Application"), text);
    if (TaskText([&](LPWSTR* out) { return task.GetWorkingDirectory(out); }, text)) row.Text(OLESTR("Start in"), text);
    if (TaskText([&](LPWSTR* out) { return task.GetComment(out); }, text)) row.Text(OLESTR("Comments"), text);
    if (TaskText([&](LPWSTR* out) { return task.GetAccountInformation(out); }, text)) row.Text(OLESTR("Run As"), text);

    struct FlagColumn {
        const WCHAR* column;
        DWORD flag;
        bool yesWhenSet;
    };
    const FlagColumn flagColumns[] = {
        {OLESTR("Enabled"), TASK_FLAG_DISABLED, false},
        {OLESTR("Delete if not scheduled again"), TASK_FLAG_DELETE_WHEN_DONE, true},
        {OLESTR("Start if idle"), TASK_FLAG_START_ONLY_IF_IDLE, true},
        {OLESTR("Stop if ceases to idle"), TASK_FLAG_KILL_ON_IDLE_END, true},
        {OLESTR("Dont start if on batteries"), TASK_FLAG_DONT_START_IF_ON_BATTERIES, true},
        {OLESTR("Stop if going on batteries"), TASK_FLAG_KILL_IF_GOING_ON_BATTERIES, true},
        {OLESTR("Wake computer to run task"), TASK_FLAG_SYSTEM_REQUIRED, true},
    };
    for (const FlagColumn& column : flagColumns) {
        DWORD flags = 0;
        if (SUCCEEDED(task.GetFlags(&flags))) row.Text(column.column, FlagText(flags, column.flag, column.yesWhenSet));
    }

    WORD triggers = 0;
    if (SUCCEEDED(task.GetTriggerCount(&triggers))) {
        if (triggers > 1)
            row.Text(OLESTR("Schedule Description"), OLESTR("Multiple Schedule times"));
        else if (triggers == 1 && TaskText([&](LPWSTR* out) { return task.GetTriggerString(0, out); }, text))
            row.Text(OLESTR("Schedule Description"), text);
    }
    SYSTEMTIME time{};
    if (SUCCEEDED(task.GetNextRunTime(&time))) row.Text(OLESTR("Next Run Time"), TimeOfDay(time));
    time = SYSTEMTIME{};
    if (SUCCEEDED(task.GetMostRecentRunTime(&time))) row.Text(OLESTR("Last Run Time"), TimeOfDay(time));
    if (TaskText([&](LPWSTR* out) { return task.GetCreator(out); }, text)) row.Text(OLESTR("Creator"), text);
    DWORD exitCode = 0;
    if (SUCCEEDED(task.GetExitCode(&exitCode))) row.Text(OLESTR("Last Result"), HexText(exitCode));
    HRESULT status = S_OK;
    if (SUCCEEDED(task.GetStatus(&status))) {
        ResourceInfo::GetTaskStatusText(status, text);
        row.Text(OLESTR("Status"), text);
    }
}

}  // namespace

void ResourceInfo::GetTaskStatusText(HRESULT status, WString& text)
{
    text.clear();
    switch (status) {
        case SCHED_S_TASK_READY: text += OLESTR("Ready to run\n"); break;
        case SCHED_S_TASK_RUNNING: text += OLESTR("Running\n"); break;
        case SCHED_S_TASK_DISABLED: text += OLESTR("Disabled\n"); break;
        case SCHED_S_TASK_HAS_NOT_RUN: text += OLESTR("Not Yet Run\n"); break;
        case SCHED_S_TASK_NO_MORE_RUNS: text += OLESTR("No more runs scheduled\n"); break;
        case SCHED_S_TASK_NOT_SCHEDULED:
        case SCHED_E_TASK_NOT_READY:  // 0x8004130A: a task that lacks what it needs to run
        case SCHED_E_ACCOUNT_INFORMATION_NOT_SET:
            text += OLESTR("One/more properties not set\n");
            break;
        case SCHED_S_TASK_TERMINATED: text += OLESTR("Last run terminated by user\n"); break;
        case SCHED_S_TASK_NO_VALID_TRIGGERS: text += OLESTR("No triggers/existing triggers are disabled/not set.\n"); break;
        case SCHED_S_EVENT_TRIGGER: text += OLESTR("Do not have set run times\n"); break;
        default: break;
    }
}

void ResourceInfo::GetScheduledTaskInfo()
{
    try {
        m_strMessage = OLESTR("Collecting Scheduled Task details for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);

        ComForStep com;
        if (FAILED(com.Result())) {
            m_errorLog.WriteError(static_cast<DWORD>(com.Result()), OLESTR("CoInitialize failed"), kStep, WString(),
                                  WString());
            return;
        }
        comrt::ComPtr<ITaskScheduler> scheduler;
        HRESULT hr = CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                                      reinterpret_cast<void**>(scheduler.Put()));
        if (FAILED(hr)) {
            m_errorLog.WriteError(static_cast<DWORD>(hr), OLESTR("CoCreateInstance Failed"), kStep, WString(), WString());
            return;
        }
        comrt::ComPtr<IEnumWorkItems> items;
        hr = scheduler->SetTargetComputer(m_strServerName.c_str());
        if (SUCCEEDED(hr)) hr = scheduler->Enum(items.Put());
        if (FAILED(hr)) {
            SetErrorMessage(*this, static_cast<DWORD>(hr), kTaskItem, kStep, 0, WString());
            return;
        }

        m_pProgressDlg->EnableCancel(TRUE);
        WalkTable table(kTable, OLESTR("Select * from tblScheduledTasks where 1=2"));
        ULONG total = 0;
        LONG counter = 0;
        for (;;) {
            platform::WorkItemNames batch;
            hr = items->Next(kBatch, batch.put(), batch.fetched());
            if (FAILED(hr)) {
                SetErrorMessage(*this, static_cast<DWORD>(hr), kTaskItem, kStep, 0, WString());
                break;
            }
            if (batch.count() == 0) break;
            total += batch.count();
            m_pProgressDlg->SetRange(static_cast<LONG>(total));
            for (ULONG i = batch.count(); i-- > 0;) {
                m_pProgressDlg->SetPos(++counter);
                const LPCWSTR name = batch.names()[i];
                comrt::ComPtr<ITask> task;
                if (FAILED(scheduler->Activate(name, IID_ITask, reinterpret_cast<IUnknown**>(task.Put())))) continue;
                ReportRow row;
                TaskRow(m_strServerName, name, *task.Get(), row);
                const RowOutcome outcome = table.Write(m_strDbName, row);
                if (outcome == RowOutcome::TableNotOpen) {
                    ReportTableNotOpen(*this, kTable, kTaskItem);
                    return;  // every later task would fail alike
                }
                if (outcome == RowOutcome::Refused) ReportRefusedRow(*this, TextOf(name), kTable, kTaskItem);
            }
        }
    } catch (...) {
        SetExceptionMessage(*this, kStep, kTaskItem);
    }
}

}  // namespace corvane
