// Helpers for the automation tests: owning wrappers for BSTR and VARIANT, and
// a reference-counting object whose counts the tests check.
#pragma once

#include <memory>

#include "platform/oleauto.h"

namespace oleaut_test {

struct BstrDeleter {
    void operator()(OLECHAR* text) const { SysFreeString(text); }
};
using UniqueBstr = std::unique_ptr<OLECHAR, BstrDeleter>;

inline WString TextOf(BSTR text) { return WString(text != nullptr ? text : u"", SysStringLen(text)); }

// A VARIANT that is cleared when it goes out of scope.
struct ScopedVariant : VARIANT {
    ScopedVariant() { VariantInit(this); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    ~ScopedVariant() { VariantClear(this); }
};

// Lives on the test's stack: the test holds the first reference, so the
// count is 1 again once every VARIANT or array that took one let it go.
// Answers IDispatch only when asked to; its default property (DISPID_VALUE)
// is the value given to SetValue.
class CountingObject : public IDispatch {
public:
    explicit CountingObject(bool dispatch = true) : dispatch_(dispatch) { VariantInit(&value_); }
    ~CountingObject() { VariantClear(&value_); }

    ULONG refs() const { return refs_; }
    int valueReads() const { return valueReads_; }
    void SetValue(const VARIANT& value)
    {
        VariantCopy(&value_, const_cast<VARIANT*>(&value));
        hasValue_ = true;
    }
    IUnknown* unknown() { return this; }

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || (dispatch_ && IsEqualIID(riid, IID_IDispatch))) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
    STDMETHOD_(ULONG, Release)() override { return --refs_; }
    STDMETHOD(GetTypeInfoCount)(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHOD(Invoke)(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override
    {
        if (member != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || !hasValue_) return DISP_E_MEMBERNOTFOUND;
        if (params == nullptr || params->cArgs != 0 || result == nullptr) return E_INVALIDARG;
        ++valueReads_;
        return VariantCopy(result, &value_);
    }

private:
    bool dispatch_;
    ULONG refs_ = 1;
    int valueReads_ = 0;
    bool hasValue_ = false;
    VARIANT value_;
};

}  // namespace oleaut_test
