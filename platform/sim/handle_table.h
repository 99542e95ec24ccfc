// One table for every kind of handle the families hand out (registry keys,
// policy handles, modules, service and event-log handles, folder listings).
// Values are never reused, so a closed or foreign handle is recognised
// rather than mistaken for a live one, and they stay clear of the
// predefined registry roots.
#pragma once

#include <cstdint>
#include <memory>

namespace sim {

enum class HandleKind : uint8_t { RegistryKey, LsaPolicy, Module, ServiceManager, Service, EventLog, Find };

uintptr_t AddHandle(HandleKind kind, std::shared_ptr<void> object);
std::shared_ptr<void> FindHandleObject(uintptr_t handle, HandleKind kind);
// False when `handle` is not a live handle of `kind`.
bool RemoveHandle(uintptr_t handle, HandleKind kind);
size_t OpenHandleCount();

template <typename T>
std::shared_ptr<T> FindHandle(const void* handle, HandleKind kind)
{
    return std::static_pointer_cast<T>(FindHandleObject(reinterpret_cast<uintptr_t>(handle), kind));
}

template <typename Handle, typename T>
Handle AddHandleAs(HandleKind kind, std::shared_ptr<T> object)
{
    return reinterpret_cast<Handle>(AddHandle(kind, std::move(object)));
}

}  // namespace sim
