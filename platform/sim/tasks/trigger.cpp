// A trigger of a task: the task's record itself, so that a change reaches
// the task in memory at once and its job file when the task is saved.
#include <cstring>

#include "platform/atl.h"
#include "platform/sim/tasks/task_objects.h"
#include "platform/sim/tasks/trigger_rules.h"

namespace sim {

namespace {

class Trigger : public ITaskTrigger {
public:
    explicit Trigger(std::shared_ptr<TASK_TRIGGER> record) : m_record(std::move(record)) {}

    void* InternalQueryInterface(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_ITaskTrigger) return static_cast<ITaskTrigger*>(this);
        return nullptr;
    }

    STDMETHOD(SetTrigger)(const PTASK_TRIGGER pTrigger) override
    {
        if (!pTrigger || !ValidTrigger(*pTrigger)) return E_INVALIDARG;
        *m_record = *pTrigger;
        return S_OK;
    }
    STDMETHOD(GetTrigger)(PTASK_TRIGGER pTrigger) override
    {
        if (!pTrigger) return E_INVALIDARG;
        *pTrigger = *m_record;
        return S_OK;
    }
    STDMETHOD(GetTriggerString)(LPWSTR* ppwszTrigger) override
    {
        if (!ppwszTrigger) return E_INVALIDARG;
        return CopyOut(TriggerText(*m_record), ppwszTrigger);
    }

private:
    std::shared_ptr<TASK_TRIGGER> m_record;
};

}  // namespace

HRESULT CreateTriggerObject(std::shared_ptr<TASK_TRIGGER> record, ITaskTrigger** trigger)
{
    return comrt::ComObject<Trigger>::CreateInstance(IID_ITaskTrigger, reinterpret_cast<void**>(trigger),
                                                     std::move(record));
}

}  // namespace sim
