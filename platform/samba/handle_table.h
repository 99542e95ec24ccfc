// The handles the samba backend hands out (search, registry key and service
// handles): each the address of an object it owns, so a handle it did not
// hand out is told apart and goes to the simulated network.
#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace samba {

template <typename Handle, typename Owned>
class HandleTable {
public:
    using Object = typename Owned::element_type;

    // The object behind `handle`; null when the handle is not one of ours.
    Object* Find(Handle handle)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_objects.find(handle);
        return found != m_objects.end() ? found->second.get() : nullptr;
    }
    Handle Add(Owned object)
    {
        const Handle handle = reinterpret_cast<Handle>(object.get());
        std::lock_guard lock(m_mutex);
        m_objects[handle] = std::move(object);
        return handle;
    }
    // The object, no longer in the table; null when the handle is not one of ours.
    Owned Take(Handle handle)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_objects.find(handle);
        if (found == m_objects.end()) return Owned();
        Owned object = std::move(found->second);
        m_objects.erase(found);
        return object;
    }

private:
    std::mutex m_mutex;
    std::map<Handle, Owned> m_objects;
};

}  // namespace samba
