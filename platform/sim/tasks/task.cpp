// A task: its job file in memory, changed by the ITask setters and written
// to its Tasks folder by IPersistFile::Save.  Run and Terminate go to the
// scheduler, which updates the stored file's status at once.
//
// The class is registered for any apartment, so one task may be called
// from several threads: a lock per task guards its copy of the job file and
// its trigger records (which its trigger objects share), and the stored
// file is read and rewritten under its folder's lock.
#include <cstring>
#include <mutex>
#include <random>

#include "platform/atl.h"
#include "platform/kernel.h"
#include "platform/sim/gate.h"
#include "platform/sim/tasks/task_objects.h"
#include "platform/sim/tasks/trigger_rules.h"

namespace sim {

// Keeps an editable copy of a job file and moves changes between it and the stored file. Setters
// touch only the copy; Save writes it out after taking the run state from the stored file, while
// Run and Terminate change the stored file first and then bring its run state back into the copy.
// Triggers live outside the copy as shared records, gathered again for each write. A task is
// created with a place by CreateTaskObject, or without one by CreateNewTaskObject and placed later
// through BindTaskObject; until then it can be edited but not saved or run.
HRESULT CopyOut(std::u16string_view text, LPWSTR* out)
{
    if (!out) return E_INVALIDARG;
    *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (!*out) return E_OUTOFMEMORY;
    // The text need not be terminated, so the terminator is written separately: "abc" allocates 8
    // bytes, copies 6 and sets the last character to 0. The caller frees the result with
    // CoTaskMemFree.
    std::memcpy(*out, text.data(), text.size() * sizeof(WCHAR));
    (*out)[text.size()] = 0;
    return S_OK;
}

// Reaches a known place again, so that a computer that has become unreachable since the task was
// opened is noticed. The place must have its computer and folder set; callers check Bound() first.
HRESULT ReachPlace(const TaskPlace& place, const char* operation)
{
    Target target;
    if (DWORD status = ReachComputer(place.installation, *place.computer, operation, target)) return FromStatus(status);
    // A stopped scheduler passes, since a task can be saved without it; ChangeRun makes the
    // stricter check itself.
    if (place.folder->Scheduler() == SchedulerState::NotInstalled) return SCHED_E_SERVICE_NOT_INSTALLED;
    return S_OK;
}

GUID NewTaskUuid()
{
    // One generator serves every thread and each call changes its state, so the lock covers both
    // draws.
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    const uint64_t a = generator(), b = generator();
    GUID uuid{};
    uuid.Data1 = static_cast<uint32_t>(a);
    uuid.Data2 = static_cast<uint16_t>(a >> 32);
    // Puts the version number 4 in the top four bits and keeps 12 random ones: 0xABCD becomes
    // 0x4BCD.
    uuid.Data3 = static_cast<uint16_t>(0x4000 | ((a >> 48) & 0x0FFF));
    for (int i = 0; i < 8; ++i) uuid.Data4[i] = static_cast<uint8_t>(b >> (8 * i));
    // The top two bits become 10, the variant of standard UUIDs, and six random bits stay: 0xFF
    // becomes 0xBF.
    uuid.Data4[0] = static_cast<uint8_t>(0x80 | (uuid.Data4[0] & 0x3F));
    return uuid;
}

namespace {

using Lock = std::lock_guard<std::mutex>;

// All state sits behind one non-recursive mutex. Public methods take it; the private Status,
// Triggers, TakeRunState and SaveLocked expect it to be held already, and taking it again there
// would deadlock.
class Task : public ITask, public IPersistFile {
public:
    Task(TaskPlace place, const JobFile& job, std::optional<StoredAccount> account)
        : m_place(std::move(place)), m_job(job), m_account(std::move(account))
    {
        // Each trigger moves into a record of its own that trigger objects can share. The list in
        // m_job is then left empty, so there is one source of truth for triggers.
        for (const TASK_TRIGGER& trigger : m_job.triggers) m_triggers.push_back(std::make_shared<TASK_TRIGGER>(trigger));
        m_job.triggers.clear();
    }

    void* InternalQueryInterface(REFIID riid)
    {
        // IUnknown is answered through ITask every time, because COM compares IUnknown pointers to
        // tell whether two interfaces belong to the same object.
        if (riid == IID_IUnknown || riid == IID_IScheduledWorkItem || riid == IID_ITask) return static_cast<ITask*>(this);
        if (riid == IID_IPersist || riid == IID_IPersistFile) return static_cast<IPersistFile*>(this);
        return nullptr;
    }

    // AddWorkItem: the task takes its place when its file is written there;
    // a failed attempt leaves it unbound, so it can be added again.
    HRESULT Bind(TaskPlace place)
    {
        Lock lock(*m_lock);
        // A task is bound once; one that already has a place cannot be added under a second name.
        if (Bound()) return E_INVALIDARG;
        // Set before the write, since SaveLocked takes the folder and file name from m_place.
        m_place = std::move(place);
        const HRESULT hr = SaveLocked(true);
        if (FAILED(hr)) m_place = TaskPlace();
        return hr;
    }

    // ---- Triggers ----
    STDMETHOD(CreateTrigger)(WORD* piNewTrigger, ITaskTrigger** ppTrigger) override
    {
        Lock lock(*m_lock);
        if (!piNewTrigger || !ppTrigger) return E_INVALIDARG;
        *ppTrigger = nullptr;
        // Indices and the count are WORDs: at most 65535 triggers fit, with 65534 as the highest
        // index.
        if (m_triggers.size() >= 0xFFFF) return E_OUTOFMEMORY;
        auto record = std::make_shared<TASK_TRIGGER>();
        // Fields not set below stay zero, so the new trigger has no end date, no repetition and no
        // flags: it runs once, at the current local minute.
        std::memset(record.get(), 0, sizeof(TASK_TRIGGER));
        SYSTEMTIME now;
        GetLocalTime(&now);
        record->cbTriggerSize = sizeof(TASK_TRIGGER);
        record->wBeginYear = now.wYear;
        record->wBeginMonth = now.wMonth;
        record->wBeginDay = now.wDay;
        record->wStartHour = now.wHour;
        record->wStartMinute = now.wMinute;
        record->TriggerType = TASK_TIME_TRIGGER_ONCE;
        // The object is made before the record joins the list, so a failure leaves the triggers as
        // they were.
        if (HRESULT hr = CreateTriggerObject(record, m_lock, ppTrigger); FAILED(hr)) return hr;
        m_triggers.push_back(record);
        *piNewTrigger = static_cast<WORD>(m_triggers.size() - 1);
        return S_OK;
    }
    STDMETHOD(DeleteTrigger)(WORD iTrigger) override
    {
        Lock lock(*m_lock);
        if (iTrigger >= m_triggers.size()) return SCHED_E_TRIGGER_NOT_FOUND;
        // Later triggers move down by one: after deleting index 1, the former index 2 is 1. A
        // trigger object still held for the deleted one keeps its record alive, but changes made
        // through it no longer reach the task.
        m_triggers.erase(m_triggers.begin() + iTrigger);
        return S_OK;
    }
    STDMETHOD(GetTriggerCount)(WORD* pwCount) override
    {
        Lock lock(*m_lock);
        if (!pwCount) return E_INVALIDARG;
        *pwCount = static_cast<WORD>(m_triggers.size());
        return S_OK;
    }
    STDMETHOD(GetTrigger)(WORD iTrigger, ITaskTrigger** ppTrigger) override
    {
        Lock lock(*m_lock);
        if (!ppTrigger) return E_INVALIDARG;
        *ppTrigger = nullptr;
        if (iTrigger >= m_triggers.size()) return SCHED_E_TRIGGER_NOT_FOUND;
        // The object shares the record and the lock, so a change made through it is seen by this
        // task at once and goes into the next save. Asking twice gives two objects over one
        // record.
        return CreateTriggerObject(m_triggers[iTrigger], m_lock, ppTrigger);
    }
    STDMETHOD(GetTriggerString)(WORD iTrigger, LPWSTR* ppwszTrigger) override
    {
        Lock lock(*m_lock);
        if (!ppwszTrigger) return E_INVALIDARG;
        *ppwszTrigger = nullptr;
        if (iTrigger >= m_triggers.size()) return SCHED_E_TRIGGER_NOT_FOUND;
        return CopyOut(TriggerText(*m_triggers[iTrigger]), ppwszTrigger);
    }
    STDMETHOD(GetRunTimes)(const LPSYSTEMTIME, const LPSYSTEMTIME, WORD*, LPSYSTEMTIME*) override { return E_NOTIMPL; }
    STDMETHOD(GetNextRunTime)(SYSTEMTIME* pstNextRun) override
    {
        Lock lock(*m_lock);
        if (!pstNextRun) return E_INVALIDARG;
        *pstNextRun = SYSTEMTIME{};
        // The flag is taken from this copy, saved or not. The caller gets an all-zero time with
        // this answer.
        if (m_job.flags & TASK_FLAG_DISABLED) return SCHED_S_TASK_DISABLED;
        SYSTEMTIME now;
        GetLocalTime(&now);
        return NextRunTime(Triggers(), now, *pstNextRun);
    }

    // ---- Idle, running ----
    STDMETHOD(SetIdleWait)(WORD wIdleMinutes, WORD wDeadlineMinutes) override
    {
        Lock lock(*m_lock);
        m_job.idleWait = wIdleMinutes;
        m_job.idleDeadline = wDeadlineMinutes;
        return S_OK;
    }
    STDMETHOD(GetIdleWait)(WORD* pwIdleMinutes, WORD* pwDeadlineMinutes) override
    {
        Lock lock(*m_lock);
        if (!pwIdleMinutes || !pwDeadlineMinutes) return E_INVALIDARG;
        *pwIdleMinutes = m_job.idleWait;
        *pwDeadlineMinutes = m_job.idleDeadline;
        return S_OK;
    }
    STDMETHOD(Run)() override
    {
        return ChangeRun("ITask::Run", [](JobFile& job) -> HRESULT {
            // Tests the stored file, not this copy: an application name that was set but not saved
            // does not make the task ready.
            if (job.application.empty()) return SCHED_E_TASK_NOT_READY;
            job.status = SCHED_S_TASK_RUNNING;
            // The count is set, not raised, so running a task that is already running leaves it at
            // 1, with a new start time.
            job.runningInstances = 1;
            GetLocalTime(&job.lastRun);
            return S_OK;
        });
    }
    STDMETHOD(Terminate)() override
    {
        return ChangeRun("ITask::Terminate", [](JobFile& job) -> HRESULT {
            // Either sign of a run is enough. The task is refused only when the status is not
            // running and the count is 0 as well.
            if (job.status != SCHED_S_TASK_RUNNING && job.runningInstances == 0) return SCHED_E_TASK_NOT_RUNNING;
            job.status = SCHED_S_TASK_TERMINATED;
            job.runningInstances = 0;
            return S_OK;
        });
    }
    STDMETHOD(EditWorkItem)(HWND, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetMostRecentRunTime)(SYSTEMTIME* pstLastRun) override
    {
        Lock lock(*m_lock);
        if (!pstLastRun) return E_INVALIDARG;
        *pstLastRun = m_job.lastRun;
        // The time is filled in both cases; all zeros come with the has-not-run code, which is a
        // success code, so FAILED() does not catch it.
        return m_job.NeverRan() ? SCHED_S_TASK_HAS_NOT_RUN : S_OK;
    }
    STDMETHOD(GetStatus)(HRESULT* phrStatus) override
    {
        Lock lock(*m_lock);
        if (!phrStatus) return E_INVALIDARG;
        *phrStatus = Status();
        return S_OK;
    }
    STDMETHOD(GetExitCode)(DWORD* pdwExitCode) override
    {
        Lock lock(*m_lock);
        if (!pdwExitCode) return E_INVALIDARG;
        *pdwExitCode = m_job.NeverRan() ? 0 : m_job.exitCode;
        return m_job.NeverRan() ? SCHED_S_TASK_HAS_NOT_RUN : S_OK;
    }

    // ---- Texts and settings ----
    STDMETHOD(SetComment)(LPCWSTR text) override { return SetText(&JobFile::comment, text); }
    STDMETHOD(GetComment)(LPWSTR* text) override { return GetText(&JobFile::comment, text); }
    STDMETHOD(SetCreator)(LPCWSTR text) override { return SetText(&JobFile::author, text); }
    STDMETHOD(GetCreator)(LPWSTR* text) override { return GetText(&JobFile::author, text); }
    STDMETHOD(SetWorkItemData)(WORD cbData, BYTE rgbData[]) override
    {
        Lock lock(*m_lock);
        // A null pointer is accepted with a count of 0, which clears the data.
        if (cbData && !rgbData) return E_INVALIDARG;
        m_job.userData.assign(reinterpret_cast<const char*>(rgbData), cbData);
        return S_OK;
    }
    STDMETHOD(GetWorkItemData)(WORD* pcbData, BYTE** prgbData) override
    {
        Lock lock(*m_lock);
        if (!pcbData || !prgbData) return E_INVALIDARG;
        *pcbData = static_cast<WORD>(m_job.userData.size());
        *prgbData = nullptr;
        // No data is a success with count 0 and a null pointer, so there is nothing for the caller
        // to free.
        if (m_job.userData.empty()) return S_OK;
        *prgbData = static_cast<BYTE*>(CoTaskMemAlloc(m_job.userData.size()));
        if (!*prgbData) return E_OUTOFMEMORY;
        std::memcpy(*prgbData, m_job.userData.data(), m_job.userData.size());
        return S_OK;
    }
    STDMETHOD(SetErrorRetryCount)(WORD count) override { return SetNumber(&JobFile::errorRetryCount, count); }
    STDMETHOD(GetErrorRetryCount)(WORD* count) override { return GetNumber(&JobFile::errorRetryCount, count); }
    STDMETHOD(SetErrorRetryInterval)(WORD interval) override { return SetNumber(&JobFile::errorRetryInterval, interval); }
    STDMETHOD(GetErrorRetryInterval)(WORD* interval) override { return GetNumber(&JobFile::errorRetryInterval, interval); }
    STDMETHOD(SetFlags)(DWORD dwFlags) override { return SetNumber(&JobFile::flags, dwFlags); }
    STDMETHOD(GetFlags)(DWORD* pdwFlags) override { return GetNumber(&JobFile::flags, pdwFlags); }
    STDMETHOD(SetAccountInformation)(LPCWSTR pwszAccountName, LPCWSTR pwszPassword) override
    {
        Lock lock(*m_lock);
        if (!pwszAccountName) return E_INVALIDARG;
        // Only whether a password was given is kept, not its text. Null and empty both count as
        // none.
        const bool password = pwszPassword && *pwszPassword;
        // The local system account has no password.
        if (!*pwszAccountName && password) return E_INVALIDARG;
        // Held in memory until a save succeeds and SaveLocked hands it to the folder.
        m_account = StoredAccount{pwszAccountName, password};
        return S_OK;
    }
    STDMETHOD(GetAccountInformation)(LPWSTR* ppwszAccountName) override
    {
        Lock lock(*m_lock);
        if (!ppwszAccountName) return E_INVALIDARG;
        *ppwszAccountName = nullptr;
        if (!m_account) return SCHED_E_ACCOUNT_INFORMATION_NOT_SET;
        return CopyOut(m_account->name, ppwszAccountName);
    }
    STDMETHOD(SetApplicationName)(LPCWSTR text) override { return SetText(&JobFile::application, text); }
    STDMETHOD(GetApplicationName)(LPWSTR* text) override { return GetText(&JobFile::application, text); }
    STDMETHOD(SetParameters)(LPCWSTR text) override { return SetText(&JobFile::parameters, text); }
    STDMETHOD(GetParameters)(LPWSTR* text) override { return GetText(&JobFile::parameters, text); }
    STDMETHOD(SetWorkingDirectory)(LPCWSTR text) override { return SetText(&JobFile::workingDirectory, text); }
    STDMETHOD(GetWorkingDirectory)(LPWSTR* text) override { return GetText(&JobFile::workingDirectory, text); }
    STDMETHOD(SetPriority)(DWORD dwPriority) override
    {
        Lock lock(*m_lock);
        // Exactly one of these four values is accepted, not a combination: 0x60 is refused.
        if (dwPriority != 0x20 && dwPriority != 0x40 && dwPriority != 0x80 && dwPriority != 0x100) return E_INVALIDARG;
        m_job.priority = dwPriority;
        return S_OK;
    }
    STDMETHOD(GetPriority)(DWORD* pdwPriority) override { return GetNumber(&JobFile::priority, pdwPriority); }
    STDMETHOD(SetTaskFlags)(DWORD dwFlags) override { return SetNumber(&JobFile::taskFlags, dwFlags); }
    STDMETHOD(GetTaskFlags)(DWORD* pdwFlags) override { return GetNumber(&JobFile::taskFlags, pdwFlags); }
    STDMETHOD(SetMaxRunTime)(DWORD dwMaxRunTimeMS) override { return SetNumber(&JobFile::maxRunTime, dwMaxRunTimeMS); }
    STDMETHOD(GetMaxRunTime)(DWORD* pdwMaxRunTimeMS) override { return GetNumber(&JobFile::maxRunTime, pdwMaxRunTimeMS); }

    // ---- IPersistFile ----
    STDMETHOD(GetClassID)(CLSID* pClassID) override
    {
        if (!pClassID) return E_POINTER;
        *pClassID = CLSID_CTask;
        return S_OK;
    }
    // Changes are not tracked, so the task reports itself as changed every time, even right after
    // a save.
    STDMETHOD(IsDirty)() override { return S_OK; }
    STDMETHOD(Load)(LPCOLESTR, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Save)(LPCOLESTR pszFileName, BOOL) override
    {
        // A task is saved where it lives; saving a copy elsewhere is not offered.
        if (pszFileName) return E_NOTIMPL;
        Lock lock(*m_lock);
        return SaveLocked(false);
    }
    STDMETHOD(SaveCompleted)(LPCOLESTR) override { return S_OK; }
    STDMETHOD(GetCurFile)(LPOLESTR* ppszFileName) override
    {
        Lock lock(*m_lock);
        if (!ppszFileName) return E_POINTER;
        *ppszFileName = nullptr;
        if (!Bound()) return E_UNEXPECTED;
        // The path is the one on the task's own computer, built from its system root, with no
        // computer name in front.
        return CopyOut(*m_place.computer->systemRoot + u"\\Tasks\\" + m_place.file, ppszFileName);
    }

private:
    HRESULT SetText(WString JobFile::*field, LPCWSTR text)
    {
        Lock lock(*m_lock);
        // A null text clears the field. The length is not checked here; one too long for a job
        // file makes the next save fail.
        m_job.*field = text ? text : u"";
        return S_OK;
    }
    HRESULT GetText(WString JobFile::*field, LPWSTR* text)
    {
        Lock lock(*m_lock);
        return CopyOut(m_job.*field, text);
    }
    template <class Field, class Value>
    HRESULT SetNumber(Field JobFile::*field, Value value)
    {
        Lock lock(*m_lock);
        // Field and Value are deduced separately because the COM integer types and the fixed-width
        // ones in JobFile need not be the same type.
        m_job.*field = value;
        return S_OK;
    }
    template <class Field, class Value>
    HRESULT GetNumber(Field JobFile::*field, Value* value)
    {
        Lock lock(*m_lock);
        if (!value) return E_INVALIDARG;
        *value = m_job.*field;
        return S_OK;
    }

    // The folder pointer alone decides: a default TaskPlace has none, which is how Bind undoes a
    // failed attempt.
    bool Bound() const { return m_place.folder != nullptr; }

    // What the scheduler keeps about runs, taken from the stored file so
    // that a save never brings back an older state than it holds.
    void TakeRunState(const JobFile& stored)
    {
        m_job.status = stored.status;
        m_job.runningInstances = stored.runningInstances;
        m_job.lastRun = stored.lastRun;
        m_job.exitCode = stored.exitCode;
    }

    // Writes the job file; with `create` only where there is none yet.  A
    // task that does not fit in a job file is refused with E_INVALIDARG
    // and nothing is written.
    HRESULT SaveLocked(bool create)
    {
        if (!Bound()) return E_UNEXPECTED;
        if (HRESULT hr = ReachPlace(m_place, "IPersistFile::Save"); FAILED(hr)) return hr;
        const DWORD status = m_place.folder->Update(m_place.file, [&](const std::string* stored, std::string& bytes) -> DWORD {
            // Tested inside the update, with the folder locked, so two callers adding the same
            // name cannot both succeed.
            if (stored && create) return ERROR_FILE_EXISTS;
            JobFile current;
            std::string error;
            // A stored file that cannot be read adds nothing: this copy's run state is kept and
            // the save replaces the damaged file.
            if (stored && ReadJobFile(*stored, current, error)) TakeRunState(current);
            // Works on a second copy, so the gathered triggers and the computed status go into the
            // file but not into m_job.
            JobFile job = m_job;
            job.triggers = Triggers();
            // The status written is the one GetStatus would give: a task last stopped by the user
            // and now disabled is stored as disabled. A running status is left alone.
            if (job.status != SCHED_S_TASK_RUNNING) job.status = Status();
            if (!WriteJobFile(job, bytes, error)) return static_cast<DWORD>(E_INVALIDARG);
            return 0;
        });
        if (status) return FromStatus(status);
        // Done only after the file is written, so a refused save does not change the folder's
        // account. A task without account information leaves the folder's entry untouched.
        if (m_account) m_place.folder->SetAccount(m_place.file, m_account);
        return S_OK;
    }

    std::vector<TASK_TRIGGER> Triggers() const
    {
        // Copies the values in index order, so the result no longer changes with the shared
        // records. The caller holds m_lock.
        std::vector<TASK_TRIGGER> triggers;
        for (const auto& record : m_triggers) triggers.push_back(*record);
        return triggers;
    }

    // What GetStatus answers: running, disabled, without a schedule, never
    // run, stopped by the user, with no run ahead, or ready.
    HRESULT Status() const
    {
        // The order of the tests decides: a running task is reported as running even if it has
        // been disabled since it started.
        if (m_job.status == SCHED_S_TASK_RUNNING || m_job.runningInstances > 0) return SCHED_S_TASK_RUNNING;
        if (m_job.flags & TASK_FLAG_DISABLED) return SCHED_S_TASK_DISABLED;
        bool enabled = false;
        // One enabled trigger is enough. With no triggers at all `enabled` stays false, so the
        // task counts as not scheduled.
        for (const auto& record : m_triggers) enabled = enabled || !(record->rgFlags & TASK_TRIGGER_FLAG_DISABLED);
        if (!enabled) return SCHED_S_TASK_NOT_SCHEDULED;
        if (m_job.NeverRan()) return SCHED_S_TASK_HAS_NOT_RUN;
        // Comes before the look ahead, so a task stopped by the user says so even when its
        // triggers have no runs left.
        if (m_job.status == SCHED_S_TASK_TERMINATED) return SCHED_S_TASK_TERMINATED;
        SYSTEMTIME now, next;
        GetLocalTime(&now);
        // Only this one answer is singled out; whatever else NextRunTime returns, the task is
        // reported as ready.
        if (NextRunTime(Triggers(), now, next) == SCHED_S_TASK_NO_MORE_RUNS) return SCHED_S_TASK_NO_MORE_RUNS;
        return SCHED_S_TASK_READY;
    }

    // The scheduler changes the stored job file's run state, and this copy's.
    template <class Change>
    HRESULT ChangeRun(const char* operation, Change change)
    {
        // The task's lock is taken first and the folder's inside Update, the same order as in a
        // save. Code that needs both has to keep it, or two threads can block each other.
        Lock lock(*m_lock);
        if (!Bound()) return SCHED_E_TASK_NOT_READY;
        if (HRESULT hr = ReachPlace(m_place, operation); FAILED(hr)) return hr;
        // Run and Terminate need a working scheduler, unlike a save, which goes through while it
        // is stopped.
        if (m_place.folder->Scheduler() == SchedulerState::Stopped) return SCHED_E_SERVICE_NOT_RUNNING;
        // Declared outside the lambda because the changed run state is still needed after the
        // update.
        JobFile stored;
        const DWORD status = m_place.folder->Update(m_place.file, [&](const std::string* bytes, std::string& out) -> DWORD {
            if (!bytes) return ERROR_FILE_NOT_FOUND;
            std::string error;
            if (!ReadJobFile(*bytes, stored, error)) return static_cast<DWORD>(SCHED_E_INVALID_TASK);
            if (HRESULT hr = change(stored); FAILED(hr)) return static_cast<DWORD>(hr);
            // Writes back what was read plus the change, not m_job, so edits not yet saved stay
            // out of the file.
            if (!WriteJobFile(stored, out, error)) return static_cast<DWORD>(SCHED_E_INVALID_TASK);
            return 0;
        });
        if (status) return FromStatus(status);
        // Reached only after a successful write, so a refused change leaves this copy's run state
        // as it was.
        TakeRunState(stored);
        return S_OK;
    }

    // Guards everything below and the trigger records.
    const std::shared_ptr<std::mutex> m_lock = std::make_shared<std::mutex>();
    TaskPlace m_place;
    // Its trigger list is empty after construction; m_triggers holds the real ones.
    JobFile m_job;
    // Shared with the trigger objects handed out, so a record lives as long as either side uses
    // it.
    std::vector<std::shared_ptr<TASK_TRIGGER>> m_triggers;
    // No value means the account was never set; a value with an empty name is the local system
    // account.
    std::optional<StoredAccount> m_account;
};

}  // namespace

HRESULT CreateTaskObject(TaskPlace place, const JobFile& job, std::optional<StoredAccount> account, REFIID riid,
                         void** ppv)
{
    return comrt::ComObject<Task>::CreateInstance(riid, ppv, std::move(place), job, std::move(account));
}

HRESULT BindTaskObject(IScheduledWorkItem* item, TaskPlace place)
{
    // Only objects of this class can be bound, since binding needs its private state. Another
    // implementation of the interface, or a null item, gives a null pointer here and is refused.
    auto* task = dynamic_cast<Task*>(item);
    if (!task) return E_INVALIDARG;
    return task->Bind(std::move(place));
}

HRESULT CreateNewTaskObject(REFIID riid, void** ppv)
{
    // Starts from JobFile's defaults. The identifier is given now and goes into the file when the
    // task is bound.
    JobFile job;
    job.uuid = NewTaskUuid();
    return comrt::ComObject<Task>::CreateInstance(riid, ppv, TaskPlace(), job, std::nullopt);
}

}  // namespace sim
