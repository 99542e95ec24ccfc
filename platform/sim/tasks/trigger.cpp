// A trigger of a task: the task's record itself, so that a change reaches
// the task in memory at once and its job file when the task is saved.  The
// record is read and written under the task's lock.
#include <cstring>
#include <mutex>

#include "platform/atl.h"
#include "platform/sim/tasks/task_objects.h"
#include "platform/sim/tasks/trigger_rules.h"

namespace sim {

namespace {

class Trigger : public ITaskTrigger {
public:
    Trigger(std::shared_ptr<TASK_TRIGGER> record, std::shared_ptr<std::mutex> lock)
        : m_record(std::move(record)), m_lock(std::move(lock))
    {
    }

    void* InternalQueryInterface(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_ITaskTrigger) return static_cast<ITaskTrigger*>(this);
        return nullptr;
    }

    STDMETHOD(SetTrigger)(const PTASK_TRIGGER pTrigger) override
    {
        if (!pTrigger || !ValidTrigger(*pTrigger)) return E_INVALIDARG;
        std::lock_guard lock(*m_lock);
        *m_record = *pTrigger;
        return S_OK;
    }
    STDMETHOD(GetTrigger)(PTASK_TRIGGER pTrigger) override
    {
        if (!pTrigger) return E_INVALIDARG;
        std::lock_guard lock(*m_lock);
        *pTrigger = *m_record;
        return S_OK;
    }
    STDMETHOD(GetTriggerString)(LPWSTR* ppwszTrigger) override
    {
        if (!ppwszTrigger) return E_INVALIDARG;
        std::lock_guard lock(*m_lock);
        return CopyOut(TriggerText(*m_record), ppwszTrigger);
    }

private:
    std::shared_ptr<TASK_TRIGGER> m_record;
    std::shared_ptr<std::mutex> m_lock;
};

}  // namespace

HRESULT CreateTriggerObject(std::shared_ptr<TASK_TRIGGER> record, std::shared_ptr<std::mutex> lock,
                            ITaskTrigger** trigger)
{
    return comrt::ComObject<Trigger>::CreateInstance(IID_ITaskTrigger, reinterpret_cast<void**>(trigger),
                                                     std::move(record), std::move(lock));
}

}  // namespace sim
