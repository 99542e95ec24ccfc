// Owners for the buffers and handles the platform calls hand out, each
// released by its own call when the owner goes out of scope (also when an
// exception passes):
//   NetBuffer<T>     network-management buffers      NetApiBufferFree
//   LsaMemory<T>     security-authority results       LsaFreeMemory
//   LocalMemory<T>   descriptors, SIDs, texts         LocalFree
//   TaskMemory<T>    COM task-allocator blocks        CoTaskMemFree
//   RegKey           registry keys and remote roots   RegCloseKey
//   LsaPolicy        policy handles                   LsaClose
//   ServiceHandle    manager and service handles      CloseServiceHandle
//   EventLogHandle   event-log handles                CloseEventLog
//   LibraryModule    message modules                  FreeLibrary
//   FindHandle       folder listings                  FindClose
// put() releases what the owner holds and hands out the address for a call
// to fill; release() gives up ownership.
#pragma once

#include <cstddef>
#include <utility>

#include "com.h"
#include "eventlog.h"
#include "files.h"
#include "kernel.h"
#include "netapi.h"
#include "registry.h"
#include "security.h"
#include "service.h"

namespace platform {

// One owned pointer of type Storage, released with Free.
template <typename Storage, typename Free>
class Owner {
public:
    Owner() = default;
    explicit Owner(Storage value) : m_value(value) {}
    ~Owner() { reset(); }
    Owner(Owner&& other) noexcept : m_value(std::exchange(other.m_value, Storage{})) {}
    Owner& operator=(Owner&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_value = std::exchange(other.m_value, Storage{});
        }
        return *this;
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    Storage* put()
    {
        reset();
        return &m_value;
    }
    void reset(Storage value = Storage{})
    {
        if (Free::IsSet(m_value)) Free::Release(m_value);
        m_value = value;
    }
    Storage release() { return std::exchange(m_value, Storage{}); }
    Storage handle() const { return m_value; }
    explicit operator bool() const { return Free::IsSet(m_value); }

protected:
    Storage m_value{};
};

// A buffer owner that also reads the buffer as an array of T.
template <typename T, typename Storage, typename Free>
class TypedBuffer : public Owner<Storage, Free> {
public:
    using Owner<Storage, Free>::Owner;
    T* get() const { return reinterpret_cast<T*>(this->m_value); }
    T* operator->() const { return get(); }
    T& operator[](std::size_t index) const { return get()[index]; }
};

namespace release {
template <typename P>
struct NonNull {
    static bool IsSet(P p) { return p != nullptr; }
};
struct NetApi : NonNull<LPBYTE> {
    static void Release(LPBYTE p) { NetApiBufferFree(p); }
};
struct Lsa : NonNull<PVOID> {
    static void Release(PVOID p) { LsaFreeMemory(p); }
};
template <typename T>
struct Local : NonNull<T*> {
    static void Release(T* p) { LocalFree(const_cast<void*>(static_cast<const void*>(p))); }
};
template <typename T>
struct TaskMem : NonNull<T*> {
    static void Release(T* p) { CoTaskMemFree(const_cast<void*>(static_cast<const void*>(p))); }
};
struct Key : NonNull<HKEY> {
    static void Release(HKEY k) { RegCloseKey(k); }
};
struct Policy : NonNull<LSA_HANDLE> {
    static void Release(LSA_HANDLE h) { LsaClose(h); }
};
struct Service : NonNull<SC_HANDLE> {
    static void Release(SC_HANDLE h) { CloseServiceHandle(h); }
};
struct EventLog : NonNull<HANDLE> {
    static void Release(HANDLE h) { CloseEventLog(h); }
};
struct Module : NonNull<HMODULE> {
    static void Release(HMODULE m) { FreeLibrary(m); }
};
struct Find {
    static bool IsSet(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Release(HANDLE h) { FindClose(h); }
};
}  // namespace release

// NetBuffer<SERVER_INFO_101> info; NetServerGetInfo(name, 101, info.put());
template <typename T = BYTE>
using NetBuffer = TypedBuffer<T, LPBYTE, release::NetApi>;

// LsaMemory<LSA_TRUST_INFORMATION> batch; LsaEnumerateTrustedDomains(..., batch.put(), ...);
template <typename T = BYTE>
using LsaMemory = TypedBuffer<T, PVOID, release::Lsa>;

// LocalMemory<void> descriptor; GetNamedSecurityInfoW(..., descriptor.put());
// LocalMemory<WCHAR> text; ConvertSidToStringSidW(sid, text.put());
template <typename T = void>
class LocalMemory : public Owner<T*, release::Local<T>> {
public:
    using Owner<T*, release::Local<T>>::Owner;
    T* get() const { return this->m_value; }
};

template <typename T = void>
class TaskMemory : public Owner<T*, release::TaskMem<T>> {
public:
    using Owner<T*, release::TaskMem<T>>::Owner;
    T* get() const { return this->m_value; }
};

using RegKey = Owner<HKEY, release::Key>;
using LsaPolicy = Owner<LSA_HANDLE, release::Policy>;
using ServiceHandle = Owner<SC_HANDLE, release::Service>;
using EventLogHandle = Owner<HANDLE, release::EventLog>;
using LibraryModule = Owner<HMODULE, release::Module>;
using FindHandle = Owner<HANDLE, release::Find>;

}  // namespace platform
