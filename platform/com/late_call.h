// Late-bound calls as a scripting host makes them: a member found by name
// through IDispatch and invoked with positional arguments.  For the tests
// and benchmarks that drive a built module the way its clients do; it needs
// nothing but the runtime, so programs without a test framework can use it.
//
//   comrt::LateCallFault fault;
//   HRESULT hr = comrt::LateCall(object, u"Open", {comrt::BstrArg(u"x"), comrt::I4Arg(2)}, &result,
//                                DISPATCH_METHOD, &fault);
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/oleauto.h"
#include "platform/wtext.h"

namespace comrt {

// A VARIANT that clears itself; move-only.
struct OwnedVariant : VARIANT {
    OwnedVariant() { VariantInit(this); }
    // Takes over the value of `owned`.
    explicit OwnedVariant(const VARIANT& owned) : VARIANT(owned) {}
    OwnedVariant(OwnedVariant&& other) noexcept : VARIANT(other) { other.vt = VT_EMPTY; }
    OwnedVariant& operator=(OwnedVariant&&) = delete;
    OwnedVariant(const OwnedVariant&) = delete;
    ~OwnedVariant() { VariantClear(this); }
};

namespace late_call_detail {
// An empty VARIANT marked with `vt`, for the caller to give its value.
inline VARIANT Typed(VARTYPE vt)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}
}  // namespace late_call_detail

// Argument values.  A late call clears them afterwards; an OwnedVariant
// takes them over.
inline VARIANT BstrArg(const OLECHAR* text)
{
    VARIANT v = late_call_detail::Typed(VT_BSTR);
    v.bstrVal = SysAllocString(text);
    return v;
}
inline VARIANT BstrArg(std::string_view utf8) { return BstrArg(FromUtf8(utf8).c_str()); }
inline VARIANT I4Arg(LONG value)
{
    VARIANT v = late_call_detail::Typed(VT_I4);
    v.lVal = value;
    return v;
}
inline VARIANT UI4Arg(ULONG value)
{
    VARIANT v = late_call_detail::Typed(VT_UI4);
    v.ulVal = value;
    return v;
}

// [out] arguments: references to the caller's BSTR or VARIANT, which keep
// what the member writes (clearing the reference leaves them alone).
inline VARIANT BstrOutArg(BSTR* target)
{
    VARIANT v = late_call_detail::Typed(VT_BSTR | VT_BYREF);
    v.pbstrVal = target;
    return v;
}
inline VARIANT VariantOutArg(VARIANT& target)
{
    VARIANT v = late_call_detail::Typed(VT_VARIANT | VT_BYREF);
    v.pvarVal = &target;
    return v;
}

// What EXCEPINFO told about a failed call (for DISP_E_EXCEPTION).
struct LateCallFault {
    HRESULT scode = S_OK;
    std::string source;
    std::string description;
};

// The DISPID of `name` (DISPID_UNKNOWN when the object does not know it).
inline HRESULT LateDispid(IDispatch* object, const OLECHAR* name, DISPID* id)
{
    *id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

// Invokes member `id` with `args` in their natural order (reversed here, as
// COM passes them; for a put the last one is the value).  The arguments are
// cleared afterwards; `fault`, when given, receives EXCEPINFO's code and
// texts.
inline HRESULT LateCallById(IDispatch* object, DISPID id, std::vector<VARIANT> args, VARIANT* result = nullptr,
                            WORD flags = DISPATCH_METHOD, LateCallFault* fault = nullptr)
{
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID putId = DISPID_PROPERTYPUT;
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    DISPPARAMS params{reversed.data(), put ? &putId : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
    EXCEPINFO excep{};
    UINT argErr = 0;
    const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &excep, &argErr);
    if (fault) *fault = {excep.scode, ToUtf8(excep.bstrSource), ToUtf8(excep.bstrDescription)};
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    for (VARIANT& v : reversed) VariantClear(&v);
    return hr;
}

// The same with the member found by name.  An unknown name invokes nothing
// and answers the lookup's failure; the arguments are cleared either way.
inline HRESULT LateCall(IDispatch* object, const OLECHAR* name, std::vector<VARIANT> args, VARIANT* result = nullptr,
                        WORD flags = DISPATCH_METHOD, LateCallFault* fault = nullptr)
{
    DISPID id = DISPID_UNKNOWN;
    const HRESULT found = LateDispid(object, name, &id);
    if (FAILED(found)) {
        for (VARIANT& v : args) VariantClear(&v);
        return found;
    }
    return LateCallById(object, id, std::move(args), result, flags, fault);
}

}  // namespace comrt
