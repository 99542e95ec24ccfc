// The generic IDispatch over a library description: names to dispids, and
// late-bound calls mapped onto a member's declared parameters the way
// Windows' DispInvoke maps them, so that script hosts and our own host get
// the answers they were written against.
#include <memory>
#include <vector>

#include "platform/typelib.h"
#include "platform/wtext.h"

namespace comrt {

HRESULT DispGetIDsOfNames(const InterfaceDesc& iface, LPOLESTR* names, UINT count, DISPID* ids)
{
    if (count == 0) return S_OK;
    if (!names || !ids) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;

    // Every member spelled names[0]: a property's get and put share a dispid,
    // and a parameter name may belong to either accessor.
    std::vector<const MemberDesc*> matches;
    for (const MemberDesc& m : iface.members)
        if (names[0] && EqualsNoCase(m.name, names[0])) matches.push_back(&m);
    if (matches.empty()) return DISP_E_UNKNOWNNAME;
    ids[0] = matches.front()->dispid;

    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        for (const MemberDesc* m : matches) {
            for (size_t p = 0; p < m->params.size() && ids[i] == DISPID_UNKNOWN; ++p)
                if (names[i] && EqualsNoCase(m->params[p].name, names[i])) ids[i] = static_cast<DISPID>(p);
            if (ids[i] != DISPID_UNKNOWN) break;
        }
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

namespace {

bool IsPut(INVOKEKIND kind) { return kind == INVOKE_PROPERTYPUT || kind == INVOKE_PROPERTYPUTREF; }

// Which member a call means.  A script host asks for METHOD|PROPERTYGET when
// it cannot tell a call from a read, so either matches.  An assignment is
// more particular, but a PROPERTYPUT on a member that only has a putref (or
// the reverse) goes to the one that exists: hosts that cannot tell whether a
// value is an object would otherwise fail on members that take either.
const MemberDesc* FindMember(const InterfaceDesc& iface, DISPID dispid, WORD flags)
{
    const MemberDesc *call = nullptr, *put = nullptr, *putref = nullptr;
    for (const MemberDesc& m : iface.members) {
        if (m.dispid != dispid) continue;
        if (!call && ((m.kind == INVOKE_FUNC && (flags & DISPATCH_METHOD)) ||
                      (m.kind == INVOKE_PROPERTYGET && (flags & DISPATCH_PROPERTYGET))))
            call = &m;
        if (!put && m.kind == INVOKE_PROPERTYPUT) put = &m;
        if (!putref && m.kind == INVOKE_PROPERTYPUTREF) putref = &m;
    }
    if (flags & DISPATCH_PROPERTYPUT) return put ? put : putref;
    if (flags & DISPATCH_PROPERTYPUTREF) return putref ? putref : put;
    return call;
}

void SetArgErr(UINT* argErr, UINT index)
{
    if (argErr) *argErr = index;
}

VARIANT Empty()
{
    VARIANT v;
    VariantInit(&v);
    return v;
}

// A reference to `storage` as a member of base type `base` receives it.
// Every union member starts at the same address, so one pointer serves each
// base type; a VARIANT* points at the whole variant.
VARIANT RefTo(VARIANT& storage, VARTYPE base)
{
    VARIANT ref = Empty();
    ref.vt = VT_BYREF | base;
    ref.byref = base == VT_VARIANT ? static_cast<void*>(&storage) : static_cast<void*>(&storage.llVal);
    return ref;
}

// The value of a type that stands for "nothing given": 0, a null text, a
// null object, an empty VARIANT.
void SetZero(VARIANT& v, VARTYPE base)
{
    v = Empty();
    v.llVal = 0;
    v.vt = base == VT_VARIANT ? static_cast<VARTYPE>(VT_EMPTY) : base;
}

// A VARIANT the dispatcher owns; cleared when it goes away.
struct OwnedVariant : VARIANT {
    OwnedVariant() : VARIANT(Empty()) {}
    ~OwnedVariant() { VariantClear(this); }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;
};

// Converts `src` (by reference or not) to `vt` into the empty `dst`.  The
// conversions leave their source as it is, though the SDK declares them
// without const.
HRESULT Coerce(VARIANT& dst, const VARIANT& src, VARTYPE vt)
{
    VARIANT* from = const_cast<VARIANT*>(&src);
    OwnedVariant deref;
    if (src.vt & VT_BYREF) {
        if (FAILED(VariantCopyInd(&deref, from))) return DISP_E_TYPEMISMATCH;
        from = &deref;
    }
    HRESULT hr = VariantChangeType(&dst, from, 0, vt);
    if (SUCCEEDED(hr)) return S_OK;
    return hr == DISP_E_OVERFLOW || hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
}

bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// An omitted optional parameter: its default, or for a VARIANT the
// missing-argument marker the member can test for, or the type's zero.
HRESULT FillMissing(const ParamDesc& p, VARIANT& dst)
{
    const VARTYPE base = p.vt & ~VT_BYREF;
    if (p.flags & PARAMFLAG_FHASDEFAULT) {
        if (base == VT_VARIANT) return VariantCopy(&dst, const_cast<VARIANT*>(&p.defaultValue));
        return Coerce(dst, p.defaultValue, base);
    }
    if (base == VT_VARIANT) {
        dst.vt = VT_ERROR;
        dst.scode = DISP_E_PARAMNOTFOUND;
    } else {
        SetZero(dst, base);
    }
    return S_OK;
}

void FillExcepInfo(EXCEPINFO& info, HRESULT hr)
{
    info = EXCEPINFO{};
    info.scode = hr;
    IErrorInfo* raw = nullptr;
    if (GetErrorInfo(0, &raw) != S_OK || !raw) return;
    std::unique_ptr<IErrorInfo, void (*)(IErrorInfo*)> error(raw, [](IErrorInfo* e) { e->Release(); });
    error->GetSource(&info.bstrSource);
    error->GetDescription(&info.bstrDescription);
    error->GetHelpFile(&info.bstrHelpFile);
    error->GetHelpContext(&info.dwHelpContext);
}

// Where an argument for a parameter came from in rgvarg.
struct Slot {
    VARIANT* arg = nullptr;
    UINT index = 0;
};

// One call: the arguments as the member receives them (in declaration
// order) and the storage the dispatcher made for conversions, omitted
// arguments, out parameters given as VARIANT references, and the retval.
class Call {
public:
    Call(const MemberDesc& member, UINT* argErr)
        : member_(member),
          argErr_(argErr),
          args_(member.params.size(), Empty()),
          owned_(member.params.size()),
          slots_(member.params.size())
    {
    }

    HRESULT Map(const DISPPARAMS& params, bool noParams);
    HRESULT Prepare(bool noParams);
    HRESULT Run(void* self, VARIANT* result);

private:
    HRESULT PrepareOut(size_t i, const VARIANT& a);
    HRESULT PrepareInByRef(size_t i, VARIANT& a);
    HRESULT Fail(HRESULT hr, UINT index)
    {
        SetArgErr(argErr_, index);
        return hr;
    }

    const MemberDesc& member_;
    UINT* argErr_;
    std::vector<VARIANT> args_;        // bit copies: never cleared here
    std::vector<OwnedVariant> owned_;  // the dispatcher's own values
    std::vector<Slot> slots_;
    std::vector<std::pair<size_t, VARIANT*>> storeBack_;  // owned_[i] goes to the caller's VARIANT
    std::ptrdiff_t retval_ = -1;
};

// Positional arguments come in reversed order after the named ones.  An
// assignment's value is the named DISPID_PROPERTYPUT argument and belongs to
// the last parameter; the parameters before it are indexes.
HRESULT Call::Map(const DISPPARAMS& params, bool noParams)
{
    const auto& decl = member_.params;
    size_t usable = decl.size();
    if (usable > 0 && (decl.back().flags & PARAMFLAG_FRETVAL)) --usable;
    const bool put = IsPut(member_.kind);
    const size_t positionalRoom = put && usable > 0 ? usable - 1 : usable;

    if (put) {
        bool hasValue = false;
        for (UINT j = 0; j < params.cNamedArgs; ++j)
            hasValue = hasValue || params.rgdispidNamedArgs[j] == DISPID_PROPERTYPUT;
        if (!hasValue || usable == 0) return noParams ? E_INVALIDARG : DISP_E_PARAMNOTFOUND;
    }
    const UINT positional = params.cArgs - params.cNamedArgs;
    if (positional > positionalRoom) return DISP_E_BADPARAMCOUNT;
    for (UINT k = 0; k < positional; ++k) {
        const UINT index = params.cArgs - 1 - k;
        slots_[k] = {&params.rgvarg[index], index};
    }
    for (UINT j = 0; j < params.cNamedArgs; ++j) {
        const DISPID id = params.rgdispidNamedArgs[j];
        size_t target;
        if (id == DISPID_PROPERTYPUT && put && usable > 0)
            target = usable - 1;
        else if (id >= 0 && static_cast<size_t>(id) < usable)
            target = static_cast<size_t>(id);
        else
            return Fail(DISP_E_PARAMNOTFOUND, j);
        if (slots_[target].arg) return Fail(DISP_E_PARAMNOTFOUND, j);  // given twice
        slots_[target] = {&params.rgvarg[j], j};
    }
    return S_OK;
}

HRESULT Call::Prepare(bool noParams)
{
    const auto& decl = member_.params;
    for (size_t i = 0; i < decl.size(); ++i) {
        const ParamDesc& p = decl[i];
        const VARTYPE base = p.vt & ~VT_BYREF;
        const bool byRef = p.vt & VT_BYREF;

        if (p.flags & PARAMFLAG_FRETVAL) {
            SetZero(owned_[i], base);
            args_[i] = RefTo(owned_[i], base);
            retval_ = static_cast<std::ptrdiff_t>(i);
            continue;
        }

        const Slot& s = slots_[i];
        if (!s.arg || IsMissing(*s.arg)) {
            if (!(p.flags & PARAMFLAG_FOPT)) {
                if (noParams) return E_INVALIDARG;
                if (s.arg) SetArgErr(argErr_, s.index);
                return DISP_E_PARAMNOTOPTIONAL;
            }
            HRESULT hr = FillMissing(p, owned_[i]);
            if (FAILED(hr)) return hr;
            args_[i] = byRef ? RefTo(owned_[i], base) : owned_[i];
            continue;
        }

        VARIANT& a = *s.arg;
        HRESULT hr = S_OK;
        if (p.flags & PARAMFLAG_FOUT)
            hr = PrepareOut(i, a);
        else if (byRef)
            hr = PrepareInByRef(i, a);
        else if (base == VT_VARIANT)
            args_[i] = a;  // as it came, references included
        else if (SUCCEEDED(hr = Coerce(owned_[i], a, base)))
            args_[i] = owned_[i];
        if (FAILED(hr)) return Fail(hr, s.index);
    }
    return S_OK;
}

// An [out] parameter writes into the caller's storage, which must be of the
// declared type; a VARIANT reference gets a value of the declared type put
// into it after the call.
HRESULT Call::PrepareOut(size_t i, const VARIANT& a)
{
    const ParamDesc& p = member_.params[i];
    const VARTYPE base = p.vt & ~VT_BYREF;
    if (a.vt == p.vt) {
        args_[i] = a;
        return S_OK;
    }
    if (a.vt != (VT_BYREF | VT_VARIANT) || !a.pvarVal) return DISP_E_TYPEMISMATCH;
    SetZero(owned_[i], base);
    if (p.flags & PARAMFLAG_FIN) {
        owned_[i].vt = VT_EMPTY;
        HRESULT hr = Coerce(owned_[i], *a.pvarVal, base);
        if (FAILED(hr)) return hr;
    }
    args_[i] = RefTo(owned_[i], base);
    storeBack_.emplace_back(i, a.pvarVal);
    return S_OK;
}

// An [in] parameter taken by reference: the caller's own storage when it
// has the declared type, otherwise a converted copy (changes to it stay
// with the call, which is all an [in] parameter promises).
HRESULT Call::PrepareInByRef(size_t i, VARIANT& a)
{
    const ParamDesc& p = member_.params[i];
    const VARTYPE base = p.vt & ~VT_BYREF;
    if (a.vt == p.vt) {
        args_[i] = a;
        return S_OK;
    }
    if (base == VT_VARIANT) {
        args_[i] = RefTo(a, VT_VARIANT);
        return S_OK;
    }
    if (a.vt == base) {
        args_[i] = RefTo(a, base);
        return S_OK;
    }
    if (a.vt == (VT_BYREF | VT_VARIANT) && a.pvarVal) {
        VARIANT& inner = *a.pvarVal;
        if (inner.vt == p.vt) {
            args_[i] = inner;
            return S_OK;
        }
        if (inner.vt == base) {
            args_[i] = RefTo(inner, base);
            return S_OK;
        }
    }
    HRESULT hr = Coerce(owned_[i], a, base);
    if (FAILED(hr)) return hr;
    args_[i] = RefTo(owned_[i], base);
    return S_OK;
}

HRESULT Call::Run(void* self, VARIANT* result)
{
    // Error information left over from an earlier call must not be taken
    // for this member's.
    SetErrorInfo(0, nullptr);
    HRESULT hr = member_.invoke(self, args_.data());
    if (FAILED(hr)) return hr;
    for (auto& [i, target] : storeBack_) {
        VariantClear(target);
        *target = owned_[i];
        owned_[i].vt = VT_EMPTY;  // moved
    }
    if (retval_ >= 0 && result) {
        *result = owned_[retval_];
        owned_[retval_].vt = VT_EMPTY;
    }
    return hr;
}

}  // namespace

HRESULT DispInvoke(void* self, const InterfaceDesc& iface, DISPID dispid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    if (result) VariantInit(result);
    const MemberDesc* member = FindMember(iface, dispid, flags);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    if (!member->invoke) return E_UNEXPECTED;

    const bool noParams = params == nullptr;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    const DISPPARAMS& given = params ? *params : none;
    if (given.cNamedArgs > given.cArgs || (given.cArgs > 0 && !given.rgvarg) ||
        (given.cNamedArgs > 0 && !given.rgdispidNamedArgs))
        return E_INVALIDARG;

    Call call(*member, argErr);
    HRESULT hr = call.Map(given, noParams);
    if (SUCCEEDED(hr)) hr = call.Prepare(noParams);
    if (FAILED(hr)) return hr;

    hr = call.Run(self, result);
    if (FAILED(hr)) {
        if (excepInfo) FillExcepInfo(*excepInfo, hr);
        return DISP_E_EXCEPTION;
    }
    return hr;
}

}  // namespace comrt
