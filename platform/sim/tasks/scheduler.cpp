// The Task Scheduler of a computer: the local one, or the one
// SetTargetComputer names once the computer can be reached (ERROR_BAD_NETPATH
// for one that cannot, its access rule's denial until a connection with
// accepted credentials is made).  Every call reaches the computer again.
// The scheduler's target and an enumerator's position are kept under a
// lock, for callers on several threads.
#include <cstring>
#include <mutex>

#include "platform/atl.h"
#include "platform/sim/gate.h"
#include "platform/sim/names.h"
#include "platform/sim/tasks/task_objects.h"
#include "platform/wtext.h"

namespace sim {

// Answers the scheduler's COM calls by turning a task or computer name into a TaskPlace and
// working on the Tasks folder found there. The methods check their arguments, take a copy of the
// current target and go through the private Reach before touching the folder. Activate and
// NewWorkItem hand out task objects without writing anything, while AddWorkItem writes the file by
// binding an unplaced task. Enum gives its enumerator a list of names taken at that moment.
// SimTaskSchedulerClassObject is the way in, with a separate factory for tasks created on their
// own.
HRESULT CreateNewTaskObject(REFIID riid, void** ppv);

namespace {

const WCHAR* const kErrorSource = u"Task Scheduler";

// A snapshot of task names with a position in it: tasks added to or removed from the folder later
// do not show. The position stays between 0 and the number of names, and the subtractions in Next
// and Skip rely on that.
class WorkItems : public IEnumWorkItems {
public:
    // `place` is the computer whose folder the names come from: the faults
    // injected for its "IEnumWorkItems::Next" apply.
    WorkItems(TaskPlace place, std::vector<WString> names, size_t at = 0)
        : m_place(std::move(place)), m_names(std::move(names)), m_at(at)
    {
    }

    using Lock = std::lock_guard<std::mutex>;

    void* InternalQueryInterface(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IEnumWorkItems) return static_cast<IEnumWorkItems*>(this);
        return nullptr;
    }

    STDMETHOD(Next)(ULONG celt, LPWSTR** rgpwszNames, ULONG* pceltFetched) override
    {
        // The fetched count may be left out only when one name is asked for, since a caller asking
        // for more could not tell how many entries of a short batch are filled.
        if (!rgpwszNames || celt == 0 || (celt > 1 && !pceltFetched)) return E_INVALIDARG;
        *rgpwszNames = nullptr;
        if (pceltFetched) *pceltFetched = 0;
        // An injected fault is answered before the position is touched, so a caller that tries
        // again misses no names.
        if (DWORD status = InjectedFault(*m_place.computer, "IEnumWorkItems::Next")) return FromStatus(status);
        Lock lock(m_mutex);
        // With 5 names, the position at 3 and celt 4, count is 2: two names are returned with
        // S_FALSE and the position becomes 5. The next call finds count 0 and returns S_FALSE with
        // a null array.
        const size_t count = std::min<size_t>(celt, m_names.size() - m_at);
        if (count == 0) return S_FALSE;
        auto* names = static_cast<LPWSTR*>(CoTaskMemAlloc(count * sizeof(LPWSTR)));
        if (!names) return E_OUTOFMEMORY;
        for (size_t i = 0; i < count; ++i) {
            // A failed copy releases the i names already made and the array. The position has not
            // moved yet and the caller's pointer is still null, so nothing is lost or half
            // returned.
            if (FAILED(CopyOut(m_names[m_at + i], &names[i]))) {
                for (size_t j = 0; j < i; ++j) CoTaskMemFree(names[j]);
                CoTaskMemFree(names);
                return E_OUTOFMEMORY;
            }
        }
        // Moves on only once every copy has succeeded. From here the caller owns the array and
        // each text in it, all allocated with CoTaskMemAlloc.
        m_at += count;
        *rgpwszNames = names;
        if (pceltFetched) *pceltFetched = static_cast<ULONG>(count);
        return count == celt ? S_OK : S_FALSE;
    }
    STDMETHOD(Skip)(ULONG celt) override
    {
        Lock lock(m_mutex);
        // Skipping past the end stops at the end: with 2 names left, a Skip of 5 moves by 2 and
        // returns S_FALSE.
        const size_t count = std::min<size_t>(celt, m_names.size() - m_at);
        m_at += count;
        return count == celt ? S_OK : S_FALSE;
    }
    STDMETHOD(Reset)() override
    {
        Lock lock(m_mutex);
        m_at = 0;
        return S_OK;
    }
    STDMETHOD(Clone)(IEnumWorkItems** ppEnumWorkItems) override
    {
        if (!ppEnumWorkItems) return E_INVALIDARG;
        // The position is read under the lock. The clone gets its own list, position and mutex, so
        // the two enumerators then move independently.
        Lock lock(m_mutex);
        return comrt::ComObject<WorkItems>::CreateInstance(IID_IEnumWorkItems,
                                                           reinterpret_cast<void**>(ppEnumWorkItems), m_place, m_names,
                                                           m_at);
    }

private:
    // The place and the names are const after construction, so they are read without the lock.
    const TaskPlace m_place;
    const std::vector<WString> m_names;
    std::mutex m_mutex;
    size_t m_at;  // guarded by m_mutex
};

// Keeps only the target's name, not the computer or folder found for it, so each method has to
// resolve a fresh TaskPlace.
class Scheduler : public ITaskScheduler {
public:
    void* InternalQueryInterface(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_ITaskScheduler) return static_cast<ITaskScheduler*>(this);
        return nullptr;
    }

    STDMETHOD(SetTargetComputer)(LPCWSTR pwszComputer) override
    {
        WString name;
        if (pwszComputer) {
            // The names a description can give its computers.
            std::u16string_view bare = BareComputerName(pwszComputer);
            // A null name skips this check and leaves `name` empty, which Reach takes as the local
            // computer.
            if (!ValidComputerName(bare)) return HRESULT_FROM_WIN32(NERR_InvalidComputer);
            name = bare;
        }
        TaskPlace place;
        // The new target is reached before any member changes, so a failed call leaves the former
        // target in force. The lock is taken only afterwards and is not held while reaching.
        if (HRESULT hr = Reach(name, "ITaskScheduler::SetTargetComputer", place); FAILED(hr)) return hr;
        std::lock_guard lock(m_mutex);
        // Stores the name the computer has for itself, not the caller's spelling. Naming the local
        // computer explicitly sets m_local, so later calls take the same path as with no name.
        m_computer = place.computer->name;
        m_local = IsLocalName(*place.installation->network(), name.c_str());
        return S_OK;
    }
    STDMETHOD(GetTargetComputer)(LPWSTR* ppwszComputer) override
    {
        if (!ppwszComputer) return E_INVALIDARG;
        *ppwszComputer = nullptr;
        TaskPlace place;
        if (HRESULT hr = Reach(Target(), nullptr, place); FAILED(hr)) return hr;
        return CopyOut(u"\\\\" + place.computer->name, ppwszComputer);
    }
    STDMETHOD(Enum)(IEnumWorkItems** ppEnumWorkItems) override
    {
        if (!ppEnumWorkItems) return E_INVALIDARG;
        *ppEnumWorkItems = nullptr;
        TaskPlace place;
        if (HRESULT hr = Reach(Target(), "ITaskScheduler::Enum", place); FAILED(hr)) return hr;
        return comrt::ComObject<WorkItems>::CreateInstance(IID_IEnumWorkItems, reinterpret_cast<void**>(ppEnumWorkItems),
                                                           place, place.folder->Names());
    }
    STDMETHOD(Activate)(LPCWSTR pwszName, REFIID riid, IUnknown** ppUnk) override
    {
        if (!ppUnk) return E_INVALIDARG;
        *ppUnk = nullptr;
        if (!pwszName || !ValidTaskName(pwszName)) return E_INVALIDARG;
        TaskPlace place;
        if (HRESULT hr = Reach(Target(), "ITaskScheduler::Activate", place, pwszName); FAILED(hr)) return hr;
        std::string bytes, error;
        if (DWORD status = place.folder->Read(place.file, bytes)) return FromStatus(status);
        JobFile job;
        if (!ReadJobFile(bytes, job, error)) {
            // Bytes 2 and 3 hold the file version, low byte first. In a file that could not be
            // read, 02 00 gives 2 and the unknown-version error; 01 00 gives 1, the known version,
            // so the damage lies elsewhere and the task is invalid. Fewer than 4 bytes hold no
            // version and also count as an invalid task.
            const HRESULT hr = (bytes.size() >= 4 && (static_cast<uint8_t>(bytes[2]) | (static_cast<uint8_t>(bytes[3]) << 8)) !=
                                                         kJobFileVersion)
                                   ? SCHED_E_UNKNOWN_OBJECT_VERSION
                                   : SCHED_E_INVALID_TASK;
            WString text = u"The job file " + place.file + u" is damaged: " + FromUtf8(error);
            return comrt::ReportError(kErrorSource, IID_ITaskScheduler, text.c_str(), hr);
        }
        // The account is kept by the folder, apart from the job file. It has to be fetched before
        // `place` is moved away in the next statement.
        std::optional<StoredAccount> account = place.folder->Account(place.file);
        return CreateTaskObject(std::move(place), job, std::move(account), riid, reinterpret_cast<void**>(ppUnk));
    }
    STDMETHOD(Delete)(LPCWSTR pwszName) override
    {
        if (!pwszName || !ValidTaskName(pwszName)) return E_INVALIDARG;
        TaskPlace place;
        if (HRESULT hr = Reach(Target(), "ITaskScheduler::Delete", place, pwszName); FAILED(hr)) return hr;
        return FromStatus(place.folder->Remove(place.file));
    }
    STDMETHOD(NewWorkItem)(LPCWSTR pwszTaskName, REFCLSID rclsid, REFIID riid, IUnknown** ppUnk) override
    {
        if (!ppUnk) return E_INVALIDARG;
        *ppUnk = nullptr;
        if (rclsid != CLSID_CTask) return CLASS_E_CLASSNOTAVAILABLE;
        if (!pwszTaskName || !ValidTaskName(pwszTaskName)) return E_INVALIDARG;
        TaskPlace place;
        if (HRESULT hr = Reach(Target(), "ITaskScheduler::NewWorkItem", place, pwszTaskName); FAILED(hr)) return hr;
        // Only an early answer: the file is not created here but when the returned task is saved.
        if (place.folder->Exists(place.file)) return HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
        JobFile job;
        job.uuid = NewTaskUuid();
        return CreateTaskObject(std::move(place), job, std::nullopt, riid, reinterpret_cast<void**>(ppUnk));
    }
    STDMETHOD(AddWorkItem)(LPCWSTR pwszTaskName, IScheduledWorkItem* pWorkItem) override
    {
        if (!pWorkItem || !pwszTaskName || !ValidTaskName(pwszTaskName)) return E_INVALIDARG;
        TaskPlace place;
        if (HRESULT hr = Reach(Target(), "ITaskScheduler::AddWorkItem", place, pwszTaskName); FAILED(hr)) return hr;
        // Answers early for a name in use; Bind checks again while it writes, which covers a file
        // that appears in between.
        if (place.folder->Exists(place.file)) return HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
        return BindTaskObject(pWorkItem, std::move(place));
    }
    STDMETHOD(IsOfType)(LPCWSTR pwszName, REFIID riid) override
    {
        if (!pwszName || !ValidTaskName(pwszName)) return E_INVALIDARG;
        TaskPlace place;
        if (HRESULT hr = Reach(Target(), nullptr, place, pwszName); FAILED(hr)) return hr;
        if (!place.folder->Exists(place.file)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        // Judged from the file's existence and the interface asked for; the job file is not read,
        // so a damaged one still answers S_OK.
        return riid == IID_ITask || riid == IID_IScheduledWorkItem ? S_OK : S_FALSE;
    }

private:
    WString Target() const
    {
        // Returns a copy, so the lock is released before the computer is reached. Empty means the
        // local computer.
        std::lock_guard lock(m_mutex);
        return m_local ? WString() : m_computer;
    }

    // The computer named (empty: this one) with its Tasks folder, and the
    // job file of `task` when one is named.
    HRESULT Reach(const WString& computer, const char* operation, TaskPlace& place, LPCWSTR task = nullptr)
    {
        // The sim:: qualifiers are needed because this class has its own Target and Reach, which
        // would hide the namespace's.
        sim::Target target;
        if (DWORD status = sim::Reach(computer.empty() ? nullptr : computer.c_str(),
                                      operation ? operation : "ITaskScheduler", target))
            return FromStatus(status);
        place.installation = target.installation;
        place.computer = target.computer;
        place.folder = TasksOf(target);
        if (task) place.file = JobFileName(task);
        // Only a scheduler that is not installed is refused here. A stopped one passes, so its
        // tasks can still be listed, opened and deleted.
        if (place.folder->Scheduler() == SchedulerState::NotInstalled) return SCHED_E_SERVICE_NOT_INSTALLED;
        return S_OK;
    }

    mutable std::mutex m_mutex;
    WString m_computer;  // guarded by m_mutex, as is m_local
    bool m_local = true;
};

}  // namespace

}  // namespace sim

namespace {

// CoCreateInstance(CLSID_CTask): a task not yet in any Tasks folder, for AddWorkItem.
class NewTaskFactory final : public IClassFactory {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // The factory is a static object, so the counts are fixed: Release never reaches zero and
    // nothing is deleted.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (ppv) *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return sim::CreateNewTaskObject(riid, ppv);
    }
    STDMETHOD(LockServer)(BOOL) override { return S_OK; }
};

}  // namespace

extern "C" HRESULT SimTaskSchedulerClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (rclsid == CLSID_CTask) {
        // Built once on first use and kept until the process ends, which is what the factory's
        // fixed reference counts need.
        static NewTaskFactory factory;
        return factory.QueryInterface(riid, ppv);
    }
    return comrt::GetClassObject<sim::Scheduler>(CLSID_CTaskScheduler, rclsid, riid, ppv);
}
