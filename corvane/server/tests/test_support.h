// In-process helpers for driving MirelInfo late-bound, as a host does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/server/mirel_info.h"
#include "platform/wtext.h"

namespace corvane::testing {

// A VARIANT that clears itself.
struct Var : VARIANT {
    Var() { VariantInit(this); }
    explicit Var(LPCOLESTR text) : Var()
    {
        vt = VT_BSTR;
        bstrVal = SysAllocString(text);
    }
    explicit Var(LONG value) : Var()
    {
        vt = VT_I4;
        lVal = value;
    }
    ~Var() { VariantClear(this); }
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;
};

inline DISPID DispidOf(IDispatch* object, LPCOLESTR name)
{
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << ToUtf8(name);
    return id;
}

// Calls a member by name with positional arguments given in their natural
// order (they are reversed here, as COM passes them); the arguments are
// cleared afterwards.
inline HRESULT CallByName(IDispatch* object, LPCOLESTR name, std::vector<VARIANT> args, VARIANT* result = nullptr,
                          WORD flags = DISPATCH_METHOD)
{
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    EXCEPINFO excep{};
    UINT argErr = 0;
    HRESULT hr = object->Invoke(DispidOf(object, name), IID_NULL, 0, flags, &params, result, &excep, &argErr);
    for (auto& v : reversed) VariantClear(&v);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    return hr;
}

inline VARIANT Text(LPCOLESTR text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);  // CallByName clears it
    return v;
}

inline VARIANT I4(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// An [out] BSTR argument: a reference to the caller's BSTR.
inline VARIANT OutBstr(BSTR* target)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR | VT_BYREF;
    v.pbstrVal = target;
    return v;
}

}  // namespace corvane::testing
