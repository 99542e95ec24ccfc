// Type-library descriptions and the automation dispatch built on them.
//
// A server describes its library (classes, interfaces, enumerations, members
// with dispids, parameter names, types and flags, help strings) as constant
// data; one generic IDispatch implementation serves late-bound calls from it,
// and ITypeInfo/ITypeLib objects built from the same data let a host list the
// members.  This is what a compiled type library and the system's
// ITypeInfo::Invoke give a Windows build.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <vector>

#include "oleauto.h"

namespace comrt {

struct EnumDesc;

// A parameter's value: its automation type comes from the C++ signature of
// the member (see the Method templates below); the description adds name,
// flags, an optional default and the enumeration it belongs to.
struct ParamDesc {
    LPCOLESTR name = OLESTR("");
    VARTYPE vt = VT_EMPTY;               // VT_BSTR, VT_I4 | VT_BYREF, ...; filled from the signature
    USHORT flags = PARAMFLAG_FIN;        // PARAMFLAG_FIN / FOUT / FRETVAL / FOPT / FHASDEFAULT
    VARIANT defaultValue{};              // used when FHASDEFAULT is set (a plain value, never a BSTR)
    const EnumDesc* enumType = nullptr;  // the parameter is declared as this enumeration
};

// Parameter builders for readable descriptions.
ParamDesc In(LPCOLESTR name, const EnumDesc* enumType = nullptr);
ParamDesc Optional(LPCOLESTR name);               // [in, optional]
ParamDesc OptionalI4(LPCOLESTR name, LONG dflt);  // [in, optional, defaultvalue(n)]
ParamDesc OptionalUI4(LPCOLESTR name, ULONG dflt);
ParamDesc Out(LPCOLESTR name);     // [out]
ParamDesc RetVal(LPCOLESTR name);  // [out, retval]

// The generic invoker: `self` is the interface pointer, `args` holds one
// VARIANT per declared parameter in declaration order, each already of the
// declared type (out parameters as VT_BYREF pointing at the caller's storage).
using Invoker = HRESULT (*)(void* self, VARIANT* args);

struct MemberDesc {
    DISPID dispid = 0;
    LPCOLESTR name = OLESTR("");
    INVOKEKIND kind = INVOKE_FUNC;
    std::vector<ParamDesc> params;
    LPCOLESTR helpString = OLESTR("");
    Invoker invoke = nullptr;
    // The member's slot in the C++ interface's vtable, counting IUnknown's
    // three and IDispatch's four slots first; -1 when the compiler's member
    // pointers do not tell (the Method/Prop builders fill it).  A compiled
    // type library promises this layout to early-bound callers.
    int vtableSlot = -1;
};

struct EnumMember {
    LPCOLESTR name;
    LONG value;
};

struct EnumDesc {
    LPCOLESTR name;
    std::vector<EnumMember> members;
    GUID guid{};  // optional; GUID_NULL when the library gives none
};

struct InterfaceDesc {
    IID iid;
    LPCOLESTR name;
    LPCOLESTR helpString;
    WORD typeFlags;  // TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION ...
    std::vector<MemberDesc> members;
};

struct CoClassDesc {
    CLSID clsid;
    LPCOLESTR name;
    LPCOLESTR helpString;
    WORD typeFlags;  // TYPEFLAG_FCANCREATE
    const InterfaceDesc* defaultInterface;
};

struct TypeLibDesc {
    GUID libid;
    LPCOLESTR name;
    LPCOLESTR helpString;
    WORD majorVersion;
    WORD minorVersion;
    std::vector<const EnumDesc*> enums;
    std::vector<const InterfaceDesc*> interfaces;
    std::vector<const CoClassDesc*> coclasses;
};

// ---- The generic dispatch over a description ----

// Case-insensitive lookup of a member name and, after it, its parameter
// names (their ids are the parameter positions).  Unknown names answer
// DISP_E_UNKNOWNNAME and DISPID_UNKNOWN in their slots.
HRESULT DispGetIDsOfNames(const InterfaceDesc& iface, LPOLESTR* names, UINT count, DISPID* ids);

// Calls a member: finds it by dispid and invoke kind, maps positional
// (reversed) and named arguments onto the declared parameters, fills omitted
// optionals with their defaults (or a missing-argument VT_ERROR), coerces each
// argument to its declared type, passes out and retval parameters, and
// answers the standard DISP_E_* failures.  A member that returns a failure
// gives DISP_E_EXCEPTION with `excepInfo` filled from the thread's error
// information.
HRESULT DispInvoke(void* self, const InterfaceDesc& iface, DISPID dispid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);

// Type information objects built from a description (AddRef'ed; Release
// them).  The library description must outlive them.
HRESULT CreateTypeLib(const TypeLibDesc& lib, ITypeLib** out);
HRESULT CreateTypeInfo(const TypeLibDesc& lib, const InterfaceDesc& iface, ITypeInfo** out);

// Checks a description for the faults that would make it misbehave at run
// time (duplicate dispids per kind, parameter flag combinations, invokers
// missing, retval not last, members listed out of the C++ vtable order).
// Answers an empty text when it is sound.
WString ValidateTypeLib(const TypeLibDesc& lib);

// A member's kind as IDL names it: "method", "propget", "propput" or
// "propputref".
const char* InvokeKindText(INVOKEKIND kind);

// ---- Building a member description from a C++ member function ----

namespace detail {

template <typename T>
struct ArgTraits;  // maps a C++ parameter type to its automation type and VARIANT field

// SHORT and VARIANT_BOOL are the same C++ type, as on Windows; a 16-bit
// parameter is taken to be an automation boolean.
#define COMRT_ARG(T, VT, FIELD)                      \
    template <>                                      \
    struct ArgTraits<T> {                            \
        static constexpr VARTYPE vt = VT;            \
        static T get(VARIANT& v) { return v.FIELD; } \
    };
COMRT_ARG(BSTR, VT_BSTR, bstrVal)
COMRT_ARG(LONG, VT_I4, lVal)
COMRT_ARG(ULONG, VT_UI4, ulVal)
COMRT_ARG(DOUBLE, VT_R8, dblVal)
COMRT_ARG(VARIANT_BOOL, VT_BOOL, boolVal)
COMRT_ARG(IDispatch*, VT_DISPATCH, pdispVal)
COMRT_ARG(IUnknown*, VT_UNKNOWN, punkVal)
COMRT_ARG(BSTR*, VT_BSTR | VT_BYREF, pbstrVal)
COMRT_ARG(LONG*, VT_I4 | VT_BYREF, plVal)
COMRT_ARG(ULONG*, VT_UI4 | VT_BYREF, pulVal)
COMRT_ARG(DOUBLE*, VT_R8 | VT_BYREF, pdblVal)
COMRT_ARG(VARIANT_BOOL*, VT_BOOL | VT_BYREF, pboolVal)
COMRT_ARG(IDispatch**, VT_DISPATCH | VT_BYREF, ppdispVal)
COMRT_ARG(IUnknown**, VT_UNKNOWN | VT_BYREF, ppunkVal)
COMRT_ARG(VARIANT*, VT_VARIANT | VT_BYREF, pvarVal)
#undef COMRT_ARG

// A VARIANT parameter is passed as it arrived (a bit-for-bit copy).
template <>
struct ArgTraits<VARIANT> {
    static constexpr VARTYPE vt = VT_VARIANT;
    static VARIANT get(VARIANT& v) { return v; }
};

// Enumerations travel as 32-bit integers.
template <typename E>
requires std::is_enum_v<E>
struct ArgTraits<E> {
    static constexpr VARTYPE vt = VT_I4;
    static E get(VARIANT& v) { return static_cast<E>(v.lVal); }
};
template <typename E>
requires std::is_enum_v<E>
struct ArgTraits<E*> {
    static constexpr VARTYPE vt = VT_I4 | VT_BYREF;
    static E* get(VARIANT& v) { return reinterpret_cast<E*>(v.plVal); }
};

template <auto M>
struct MemberTraits;

template <typename I, typename... A, HRESULT (STDMETHODCALLTYPE I::*M)(A...)>
struct MemberTraits<M> {
    using Interface = I;
    static constexpr size_t arity = sizeof...(A);
    static std::vector<VARTYPE> types() { return {ArgTraits<A>::vt...}; }
    static HRESULT invoke(void* self, VARIANT* args)
    {
        return call(static_cast<I*>(self), args, std::index_sequence_for<A...>{});
    }
    template <size_t... N>
    static HRESULT call(I* obj, VARIANT* args, std::index_sequence<N...>)
    {
        return (obj->*M)(ArgTraits<A>::get(args[N])...);
    }
};

// The vtable slot a pointer to a virtual member function designates, or -1.
// GCC and Clang outside MSVC mode follow the Itanium C++ ABI (mingw-w64 too):
// the pointer is {ptr, adj}; for a virtual member ptr holds 1 + the byte
// offset of its vtable entry, except on ARM, where ptr holds the offset and
// the low bit of adj marks a virtual member.  A non-zero this-adjustment
// would mean a secondary base's vtable, which is not the interface's own.
template <typename P>
int VtableSlot(P member)
{
#if defined(__GNUC__) && !defined(_MSC_VER)
    struct Repr {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    };
    static_assert(sizeof(P) == sizeof(Repr), "not an Itanium pointer to member function");
    const Repr r = std::bit_cast<Repr>(member);
#if defined(__arm__) || defined(__aarch64__)
    if (!(r.adj & 1) || (r.adj >> 1) != 0) return -1;
    return static_cast<int>(r.ptr / sizeof(void*));
#else
    if (!(r.ptr & 1) || r.adj != 0) return -1;
    return static_cast<int>((r.ptr - 1) / sizeof(void*));
#endif
#else
    (void)member;
    return -1;
#endif
}

// Fills the parameter types from the signature.  A description whose
// parameter count differs from the signature is marked (invoke = nullptr) so
// that ValidateTypeLib reports it.
MemberDesc MakeMember(DISPID dispid, LPCOLESTR name, INVOKEKIND kind, LPCOLESTR help,
                      std::initializer_list<ParamDesc> params, std::vector<VARTYPE> types, Invoker invoke,
                      int vtableSlot);

}  // namespace detail

template <auto M>
MemberDesc Method(DISPID dispid, LPCOLESTR name, LPCOLESTR help, std::initializer_list<ParamDesc> params = {})
{
    using T = detail::MemberTraits<M>;
    return detail::MakeMember(dispid, name, INVOKE_FUNC, help, params, T::types(), &T::invoke, detail::VtableSlot(M));
}
template <auto M>
MemberDesc PropGet(DISPID dispid, LPCOLESTR name, LPCOLESTR help, std::initializer_list<ParamDesc> params)
{
    using T = detail::MemberTraits<M>;
    return detail::MakeMember(dispid, name, INVOKE_PROPERTYGET, help, params, T::types(), &T::invoke,
                              detail::VtableSlot(M));
}
template <auto M>
MemberDesc PropPut(DISPID dispid, LPCOLESTR name, LPCOLESTR help, std::initializer_list<ParamDesc> params)
{
    using T = detail::MemberTraits<M>;
    return detail::MakeMember(dispid, name, INVOKE_PROPERTYPUT, help, params, T::types(), &T::invoke,
                              detail::VtableSlot(M));
}
template <auto M>
MemberDesc PropPutRef(DISPID dispid, LPCOLESTR name, LPCOLESTR help, std::initializer_list<ParamDesc> params)
{
    using T = detail::MemberTraits<M>;
    return detail::MakeMember(dispid, name, INVOKE_PROPERTYPUTREF, help, params, T::types(), &T::invoke,
                              detail::VtableSlot(M));
}

}  // namespace comrt
