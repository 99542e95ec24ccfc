// One batch of work-item names from IEnumWorkItems::Next: the array and
// each name in it belong to the task allocator and are freed however the
// work on the batch ends.
#pragma once

#include "platform/handles.h"
#include "platform/taskschd.h"

namespace platform {

class WorkItemNames {
public:
    WorkItemNames() = default;
    WorkItemNames(const WorkItemNames&) = delete;
    WorkItemNames& operator=(const WorkItemNames&) = delete;
    ~WorkItemNames()
    {
        if (m_names)
            for (ULONG i = 0; i < m_fetched; ++i) CoTaskMemFree(m_names.get()[i]);
    }
    // For Next(celt, put(), fetched()).
    LPWSTR** put() { return m_names.put(); }
    ULONG* fetched() { return &m_fetched; }
    LPWSTR* names() const { return m_names.get(); }
    ULONG count() const { return m_names ? m_fetched : 0; }

private:
    TaskMemory<LPWSTR> m_names;
    ULONG m_fetched = 0;
};

}  // namespace platform
