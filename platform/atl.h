// Server-side COM plumbing for the in-process servers: module lock count,
// reference-counted objects, class factories, IDispatch over a type-library
// description, error information and self-registration.  This is the part
// of the platform that ATL provides to a Windows build.
//
// Server modules are built with hidden symbol visibility, so the inline state
// here (the module's lock count) is each module's own.
#pragma once

#include <atomic>
#include <initializer_list>
#include <new>
#include <utility>

#include "oleauto.h"
#include "typelib.h"

#if defined(_WIN32)
// A Windows module names its exports in its .def file, undecorated.
#define COMRT_EXPORT
#else
#define COMRT_EXPORT __attribute__((visibility("default")))
#endif

namespace comrt {

// Live objects and LockServer locks of this module; DllCanUnloadNow answers
// S_OK only when it is zero.
class ModuleLock {
public:
    static void Lock() { count_.fetch_add(1); }
    static void Unlock() { count_.fetch_sub(1); }
    static LONG Count() { return count_.load(); }
    static HRESULT CanUnloadNow() { return Count() == 0 ? S_OK : S_FALSE; }

private:
    inline static std::atomic<LONG> count_{0};
};

// The reference-counted, creatable form of a class.  `Base` implements its
// interfaces and answers `InternalQueryInterface(riid)` with the interface
// pointer (without AddRef) or nullptr.
template <class Base>
class ComObject final : public Base {
public:
    template <class... A>
    explicit ComObject(A&&... a) : Base(std::forward<A>(a)...)
    {
        ModuleLock::Lock();
    }
    ~ComObject() { ModuleLock::Unlock(); }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = Base::InternalQueryInterface(riid);
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return refs_.fetch_add(1) + 1; }
    STDMETHOD_(ULONG, Release)() override
    {
        ULONG left = refs_.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return left;
    }

    // Creates an object and asks it for `riid`; the object goes away again
    // when it does not offer the interface.
    template <class... A>
    static HRESULT CreateInstance(REFIID riid, void** ppv, A&&... a)
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        auto* obj = new (std::nothrow) ComObject(std::forward<A>(a)...);
        if (!obj) return E_OUTOFMEMORY;
        obj->AddRef();
        HRESULT hr = obj->QueryInterface(riid, ppv);
        obj->Release();
        return hr;
    }

private:
    std::atomic<ULONG> refs_{0};
};

// Class factory of a creatable class; one static instance per class lives as
// long as the module, so its own reference count does not lock the module.
template <class T>
class ClassFactory final : public IClassFactory {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (ppv) *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return ComObject<T>::CreateInstance(riid, ppv);
    }
    STDMETHOD(LockServer)(BOOL lock) override
    {
        if (lock)
            ModuleLock::Lock();
        else
            ModuleLock::Unlock();
        return S_OK;
    }
};

// What DllGetClassObject answers for a module whose creatable class T has
// the identifier `clsid`.
template <class T>
HRESULT GetClassObject(REFCLSID clsid, REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (rclsid != clsid) return CLASS_E_CLASSNOTAVAILABLE;
    static ClassFactory<T> factory;
    return factory.QueryInterface(riid, ppv);
}

// IDispatch of a dual interface `I`, served from its description.  `Lib` and
// `Iface` are functions answering the module's constant descriptions.
template <class I, const TypeLibDesc& (*Lib)(), const InterfaceDesc& (*Iface)()>
class DispatchImpl : public I {
public:
    STDMETHOD(GetTypeInfoCount)(UINT* count) override
    {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT index, LCID, ITypeInfo** info) override
    {
        if (!info) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        return CreateTypeInfo(Lib(), Iface(), info);
    }
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        return DispGetIDsOfNames(Iface(), names, count, ids);
    }
    STDMETHOD(Invoke)
    (DISPID dispid, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
     UINT* argErr) override
    {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        return DispInvoke(static_cast<I*>(this), Iface(), dispid, flags, params, result, excepInfo, argErr);
    }
};

// ISupportErrorInfo for a class whose one interface reports error information.
template <const IID* Iid>
class SupportErrorInfoImpl : public ISupportErrorInfo {
public:
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override { return riid == *Iid ? S_OK : S_FALSE; }
};

// Sets the calling thread's error information (source, interface,
// description) and answers `hr`, so a member can `return ReportError(...)`.
HRESULT ReportError(LPCOLESTR source, REFIID iid, LPCOLESTR description, HRESULT hr);

// The path of the loaded module that contains `address` (any function of it).
WString ModulePath(const void* address);

// Self-registration from a registration script (see docs/com-runtime.md for
// the syntax).  `replacements` maps names such as OLESTR("MODULE") to their texts
// for %NAME% in the script.  The script is parsed whole before anything is
// written; a malformed one is refused with its line and column (in the error
// information) and changes nothing.
struct Replacement {
    LPCOLESTR name;
    WString value;
};
HRESULT UpdateRegistryFromScript(LPCOLESTR script, bool doRegister, std::initializer_list<Replacement> replacements);

// Registration of a type library: TypeLib\{LIBID}\<major.minor> and the
// Interface\{IID} entries of its interfaces; unregistration removes them.
HRESULT RegisterTypeLibDesc(const TypeLibDesc& lib, LPCOLESTR modulePath);
HRESULT UnRegisterTypeLibDesc(const TypeLibDesc& lib);

}  // namespace comrt
