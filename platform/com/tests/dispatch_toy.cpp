/*
 * Builds static descriptions of an interface, an enumeration, a class and a library, and
 * implements the object they describe, so that generic dispatch code can be driven against known
 * methods. Call packs plain arguments into a DISPPARAMS, invokes through IDispatch and turns the
 * result into text with Show. The object's methods, apart from the name getter, append what they
 * received to log, so converted arguments can be checked as well as answers. The descriptions
 * refer to one another through accessor functions with local statics, which builds a description
 * before another one uses it.
 */
#include "dispatch_toy.h"

#include <cstring>

namespace toy {

const IID IID_IToy = {0x6A1F3C20, 0x1D2B, 0x4E5F, {0x90, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01}};
const CLSID CLSID_Toy = {0x6A1F3C20, 0x1D2B, 0x4E5F, {0x90, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x02}};
static const GUID kLibId = {0x6A1F3C20, 0x1D2B, 0x4E5F, {0x90, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x03}};

using comrt::In;
using comrt::Method;
using comrt::Optional;
using comrt::OptionalUI4;
using comrt::Out;
using comrt::RetVal;

const comrt::EnumDesc& ToyColorEnum()
{
    static const comrt::EnumDesc desc{
        u"ToyColor", {{u"ToyRed", ToyRed}, {u"ToyGreen", ToyGreen}, {u"ToyBlue", ToyBlue}}, {}};
    return desc;
}

const comrt::InterfaceDesc& ToyInterface()
{
    // The order of this list is visible outside: function indexes follow it, so Paint is at index
    // 6. The getter stands before the putter because a name lookup on their shared dispid answers
    // with the first one listed.
    static const comrt::InterfaceDesc desc{
        IID_IToy,
        u"IToy",
        u"A toy interface",
        TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION,
        {
            Method<&IToy::Diff>(dispid::Diff, u"Diff", u"a minus b", {In(u"a"), In(u"b"), RetVal(u"result")}),
            Method<&IToy::Count>(dispid::Count, u"Count", u"counts",
                                 {In(u"filter"), OptionalUI4(u"flags", 0), RetVal(u"count")}),
            Method<&IToy::Split>(dispid::Split, u"Split", u"",
                                 {In(u"text"), Out(u"head"), Out(u"tail"), RetVal(u"parts")}),
            comrt::PropGet<&IToy::get_Name>(dispid::Name, u"Name", u"the name", {RetVal(u"pVal")}),
            comrt::PropPut<&IToy::put_Name>(dispid::Name, u"Name", u"the name", {In(u"newVal")}),
            comrt::PropPutRef<&IToy::putref_Target>(dispid::Target, u"Target", u"", {In(u"newVal")}),
            Method<&IToy::Paint>(dispid::Paint, u"Paint", u"", {In(u"color", &ToyColorEnum()), Optional(u"extra")}),
            Method<&IToy::Touch>(dispid::Touch, u"Touch", u"", {In(u"slot"), In(u"text")}),
            Method<&IToy::Fail>(dispid::Fail, u"Fail", u"", {In(u"why")}),
            Method<&IToy::Reset>(dispid::Reset, u"Reset", u"", {}),
        }};
    return desc;
}

static const comrt::CoClassDesc& ToyClass()
{
    static const comrt::CoClassDesc desc{CLSID_Toy, u"Toy", u"Toy Class", TYPEFLAG_FCANCREATE, &ToyInterface()};
    return desc;
}

const comrt::TypeLibDesc& ToyLib()
{
    // Type indexes run through the three lists in turn: the enumeration is 0, the interface 1 and
    // the class 2.
    static const comrt::TypeLibDesc desc{
        kLibId, u"ToyLib", u"Toy 1.0 Type Library", 1, 2, {&ToyColorEnum()}, {&ToyInterface()}, {&ToyClass()}};
    return desc;
}

// ---- the object ----

HRESULT Toy::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    // IUnknown, IDispatch and IToy share one pointer, which keeps the object's COM identity the
    // same whichever of them is asked for.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IToy) {
        *ppv = static_cast<IToy*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The length comes from the BSTR itself, so embedded null characters are kept, and a null BSTR
// reads as an empty string.
static std::string Utf8(BSTR b) { return b ? ToUtf8(b, SysStringLen(b)) : std::string(); }

HRESULT Toy::Diff(LONG a, LONG b, LONG* result)
{
    log += "Diff(" + std::to_string(a) + "," + std::to_string(b) + ")";
    *result = a - b;
    return S_OK;
}

// Answering with flags shows what dispatch filled in: a call that leaves flags out gets the
// described default, 0.
HRESULT Toy::Count(BSTR filter, ULONG flags, LONG* count)
{
    log += "Count(" + Utf8(filter) + "," + std::to_string(flags) + ")";
    *count = static_cast<LONG>(flags);
    return S_OK;
}

HRESULT Toy::Split(BSTR text, BSTR* head, BSTR* tail, LONG* parts)
{
    // SysStringLen is 0 for a null BSTR, so the scan below never reads through one. For "a,b,c" it
    // stops at 1, giving head "a", tail "b,c" and 2 parts; without a comma, head is the whole text
    // and parts is 1. The caller frees both strings.
    const UINT length = SysStringLen(text);
    UINT comma = 0;
    while (comma < length && text[comma] != u',') ++comma;
    *head = SysAllocStringLen(text, comma);
    *tail = comma < length ? SysAllocString(text + comma + 1) : SysAllocString(u"");
    *parts = comma < length ? 2 : 1;
    log += "Split(" + Utf8(text) + ")";
    return S_OK;
}

HRESULT Toy::get_Name(BSTR* value)
{
    *value = SysAllocString(name.c_str());
    return S_OK;
}

HRESULT Toy::put_Name(BSTR value)
{
    log += "put_Name(" + Utf8(value) + ")";
    // A null BSTR is a legal empty string, so it becomes an empty name and is not passed on as a
    // pointer.
    name = value ? WString(value) : WString();
    return S_OK;
}

HRESULT Toy::putref_Target(VARIANT value)
{
    log += "putref_Target(" + Show(value) + ")";
    std::memcpy(&target, &value, sizeof(VARIANT));  // kept as received; references are not owned
    return S_OK;
}

HRESULT Toy::Paint(ToyColor color, VARIANT extra)
{
    log += "Paint(" + std::to_string(color) + "," + Show(extra) + ")";
    return S_OK;
}

HRESULT Toy::Touch(VARIANT* s, BSTR* t)
{
    // The pointers are kept, not the values, so that a test can compare them with the addresses it
    // passed. Both must be non-null, and they are good only as long as the caller's variables.
    slot = s;
    text = t;
    log += "Touch(" + Show(*s) + "," + Utf8(*t) + ")";
    return S_OK;
}

HRESULT Toy::Fail(BSTR why)
{
    log += "Fail";
    // A null or empty reason skips the error object, and the failure code is then all the caller
    // gets.
    if (SysStringLen(why) > 0) {
        ICreateErrorInfo* create = nullptr;
        if (FAILED(CreateErrorInfo(&create))) return E_OUTOFMEMORY;
        create->SetSource(const_cast<LPOLESTR>(u"Toy"));
        create->SetDescription(why);
        IErrorInfo* info = nullptr;
        create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
        // SetErrorInfo takes its own reference, so both local ones are released afterwards.
        SetErrorInfo(0, info);
        info->Release();
        create->Release();
    }
    return kToyFailure;
}

HRESULT Toy::Reset()
{
    log += "Reset";
    // A success code other than S_OK, which shows whether dispatch hands it on unchanged.
    return S_FALSE;
}

// ---- helpers ----

std::string Show(const VARIANT& v)
{
    switch (v.vt) {
    case VT_EMPTY: return "empty";
    case VT_I4: return std::to_string(v.lVal);
    case VT_UI4: return std::to_string(v.ulVal) + "u";
    case VT_BSTR: return "'" + Utf8(v.bstrVal) + "'";
    case VT_ERROR: return v.scode == DISP_E_PARAMNOTFOUND ? "missing" : "error";
    default: return "vt=" + std::to_string(v.vt);
    }
}

static VARIANT Make(const Arg& a)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = a.vt;
    // Text is copied into a new BSTR that the caller must clear. The other kinds go through lVal,
    // which shares its storage with scode, so Missing() works here too.
    if (a.vt == VT_BSTR)
        v.bstrVal = SysAllocString(a.text);
    else
        v.lVal = a.number;
    return v;
}

Outcome Call(IDispatch* object, DISPID dispid, WORD flags, const std::vector<Arg>& positional,
             const std::vector<std::pair<DISPID, Arg>>& named)
{
    std::vector<VARIANT> rgvarg;
    std::vector<DISPID> ids;
    // Named arguments come first because COM pairs ids[i] with rgvarg[i]. Positional 10, 3 and one
    // named N give the array N, 3, 10 with one named id.
    for (const auto& [id, arg] : named) {
        ids.push_back(id);
        rgvarg.push_back(Make(arg));
    }
    for (auto it = positional.rbegin(); it != positional.rend(); ++it) rgvarg.push_back(Make(*it));
    DISPPARAMS params{rgvarg.data(), ids.data(), static_cast<UINT>(rgvarg.size()), static_cast<UINT>(ids.size())};

    Outcome outcome;
    Var result;
    EXCEPINFO excep{};
    // argErr starts as kUnset, so a test can tell an argument index that was reported from one
    // that was not.
    outcome.hr = object->Invoke(dispid, IID_NULL, 0, flags, &params, &result, &excep, &outcome.argErr);
    outcome.result = Show(result);
    // The caller of Invoke owns the arguments and the exception strings. excep starts zeroed, and
    // SysFreeString ignores null, so this also holds after a success.
    for (VARIANT& v : rgvarg) VariantClear(&v);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    return outcome;
}

}  // namespace toy
