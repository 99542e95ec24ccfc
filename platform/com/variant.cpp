// VARIANT: lifetime (init, clear, deep copy) and the type conversions of
// VariantChangeType.  Conversions follow Windows' documented rules for the
// types automation clients pass; texts are read and written in the
// invariant form ("." as the decimal point), whatever the locale.
//
// Every operation builds its result in a local VARIANT and only then
// replaces the destination, so a failure leaves the destination as it was
// and a source that lives inside the destination (in place, or behind a
// VT_BYREF pointer) is read before it is freed.
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "platform/oleauto.h"
#include "oleaut_internal.h"

namespace {

bool IsValidVariantType(VARTYPE vt)
{
    if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
    const VARTYPE base = vt & VT_TYPEMASK;
    const bool known = base <= VT_DECIMAL || (base >= VT_I1 && base <= VT_UINT);
    if (!known) return false;
    const bool wrapped = (vt & (VT_ARRAY | VT_BYREF)) != 0;
    if (wrapped && (base == VT_EMPTY || base == VT_NULL)) return false;
    if (!wrapped && base == VT_VARIANT) return false;
    return true;
}

// A shallow, non-owning view of what `source` holds, with VT_BYREF resolved.
// A reference to a VARIANT resolves to that VARIANT's value; a reference to
// a reference to a VARIANT is not a valid VARIANT.
HRESULT Dereference(const VARIANT* source, VARIANT* view)
{
    if (!(source->vt & VT_BYREF)) {
        *view = *source;
        return S_OK;
    }
    if (source->byref == nullptr) return E_INVALIDARG;
    const VARTYPE vt = source->vt & ~VT_BYREF;
    VariantInit(view);
    if (vt == VT_VARIANT) {
        const VARIANT* inner = source->pvarVal;
        if (inner->vt == (VT_BYREF | VT_VARIANT) || !IsValidVariantType(inner->vt)) return E_INVALIDARG;
        return Dereference(inner, view);
    }
    if (vt & VT_ARRAY) {
        view->parray = *source->pparray;
    } else if (vt == VT_DECIMAL) {
        // A DECIMAL overlays the whole VARIANT, its first word being reserved.
        std::memcpy(view, source->byref, comrt::ValueSize(VT_DECIMAL));
    } else {
        const ULONG size = comrt::ValueSize(vt);
        if (size == 0) return DISP_E_BADVARTYPE;
        std::memcpy(&view->llVal, source->byref, size);
    }
    view->vt = vt;
    return S_OK;
}

// Copies `source` (not dereferenced) into `out`, which holds nothing.
HRESULT DeepCopy(const VARIANT* source, VARIANT* out)
{
    *out = *source;
    if (source->vt & VT_BYREF) return S_OK;  // a reference owns nothing
    HRESULT hr = S_OK;
    if (source->vt & VT_ARRAY) {
        hr = SafeArrayCopy(source->parray, &out->parray);
    } else if (source->vt == VT_BSTR) {
        if (source->bstrVal != nullptr) {
            out->bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
            if (out->bstrVal == nullptr) hr = E_OUTOFMEMORY;
        }
    } else if (source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) {
        if (source->punkVal != nullptr) source->punkVal->AddRef();
    }
    if (FAILED(hr)) VariantInit(out);
    return hr;
}

// Replaces `dest` with `result` (which it takes over), or, if the old value
// cannot be cleared, discards `result` and leaves `dest` alone.
HRESULT Commit(VARIANT* dest, VARIANT* result)
{
    const HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(result);
        return hr;
    }
    *dest = *result;
    return S_OK;
}

// ---- Numbers ----

// A source value read as a number, before it is fitted to the target type.
struct Number {
    enum class Kind { Signed, Unsigned, Real } kind = Kind::Signed;
    int64_t s = 0;
    uint64_t u = 0;
    double d = 0;
    bool fromBool = false;
    bool fromError = false;

    static Number Signed(int64_t v) { return Number{Kind::Signed, v, 0, 0}; }
    static Number Unsigned(uint64_t v) { return Number{Kind::Unsigned, 0, v, 0}; }
    static Number Real(double v) { return Number{Kind::Real, 0, 0, v}; }
    bool IsZero() const { return kind == Kind::Signed ? s == 0 : kind == Kind::Unsigned ? u == 0 : d == 0; }
};

bool IsBlank(OLECHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x00A0; }
bool IsDigit(OLECHAR c) { return c >= u'0' && c <= u'9'; }

std::u16string_view TrimmedText(BSTR text)
{
    std::u16string_view view(text != nullptr ? text : u"", SysStringLen(text));
    while (!view.empty() && IsBlank(view.front())) view.remove_prefix(1);
    while (!view.empty() && IsBlank(view.back())) view.remove_suffix(1);
    return view;
}

// Reads [sign] digits [. digits] [e [sign] digits]; whole numbers are kept
// exact so that 64-bit targets get every digit.
HRESULT ParseNumber(BSTR text, Number* number)
{
    const std::u16string_view t = TrimmedText(text);
    std::string ascii;  // the same number as from_chars wants it: no '+'
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (negative) ascii.push_back('-');
    size_t digits = 0;
    bool whole = true;
    for (; i < t.size() && IsDigit(t[i]); ++i, ++digits) ascii.push_back(static_cast<char>(t[i]));
    if (i < t.size() && t[i] == u'.') {
        whole = false;
        ascii.push_back('.');
        for (++i; i < t.size() && IsDigit(t[i]); ++i, ++digits) ascii.push_back(static_cast<char>(t[i]));
    }
    if (digits == 0) return DISP_E_TYPEMISMATCH;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        whole = false;
        ascii.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ascii.push_back(static_cast<char>(t[i++]));
        size_t exponentDigits = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i, ++exponentDigits) ascii.push_back(static_cast<char>(t[i]));
        if (exponentDigits == 0) return DISP_E_TYPEMISMATCH;
    }
    if (i != t.size()) return DISP_E_TYPEMISMATCH;

    const char* first = ascii.data() + (negative ? 1 : 0);
    const char* last = ascii.data() + ascii.size();
    if (whole) {
        uint64_t magnitude = 0;
        const auto [end, ec] = std::from_chars(first, last, magnitude);
        if (ec == std::errc() && end == last) {
            constexpr uint64_t kMinMagnitude = uint64_t{1} << 63;  // |INT64_MIN|
            if (!negative) {
                *number = magnitude > uint64_t(std::numeric_limits<int64_t>::max())
                              ? Number::Unsigned(magnitude)
                              : Number::Signed(static_cast<int64_t>(magnitude));
                return S_OK;
            }
            if (magnitude <= kMinMagnitude) {
                *number = Number::Signed(magnitude == kMinMagnitude ? std::numeric_limits<int64_t>::min()
                                                                    : -static_cast<int64_t>(magnitude));
                return S_OK;
            }
        }
        // Beyond 64 bits: read it as a real, which any target then rejects.
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), last, value);
    if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
    if (ec != std::errc() || end != last) return DISP_E_TYPEMISMATCH;
    *number = Number::Real(value);
    return S_OK;
}

HRESULT ReadNumber(const VARIANT& v, Number* n)
{
    switch (v.vt) {
    case VT_EMPTY: *n = Number::Signed(0); return S_OK;
    case VT_I1: *n = Number::Signed(static_cast<signed char>(v.cVal)); return S_OK;
    case VT_UI1: *n = Number::Signed(v.bVal); return S_OK;
    case VT_I2: *n = Number::Signed(v.iVal); return S_OK;
    case VT_UI2: *n = Number::Signed(v.uiVal); return S_OK;
    case VT_I4: *n = Number::Signed(v.lVal); return S_OK;
    case VT_UI4: *n = Number::Signed(v.ulVal); return S_OK;
    case VT_INT: *n = Number::Signed(v.intVal); return S_OK;
    case VT_UINT: *n = Number::Signed(v.uintVal); return S_OK;
    case VT_I8: *n = Number::Signed(v.llVal); return S_OK;
    case VT_UI8: *n = Number::Unsigned(v.ullVal); return S_OK;
    case VT_R4: *n = Number::Real(v.fltVal); return S_OK;
    case VT_R8: *n = Number::Real(v.dblVal); return S_OK;
    case VT_BOOL:
        *n = Number::Signed(v.boolVal);
        n->fromBool = true;
        return S_OK;
    case VT_ERROR:
        *n = Number::Signed(v.scode);
        n->fromError = true;
        return S_OK;
    case VT_BSTR: return ParseNumber(v.bstrVal, n);
    default: return DISP_E_TYPEMISMATCH;
    }
}

double RoundHalfToEven(double x)
{
    double floor = std::floor(x);
    const double fraction = x - floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0)) floor += 1;
    return floor;
}

struct IntegerRange {
    int64_t min;
    uint64_t max;
    bool isUnsigned;
};

bool RangeOf(VARTYPE vt, IntegerRange* range)
{
    switch (vt) {
    case VT_I1: *range = {INT8_MIN, INT8_MAX, false}; return true;
    case VT_UI1: *range = {0, UINT8_MAX, true}; return true;
    case VT_I2: *range = {INT16_MIN, INT16_MAX, false}; return true;
    case VT_UI2: *range = {0, UINT16_MAX, true}; return true;
    case VT_I4:
    case VT_INT: *range = {INT32_MIN, INT32_MAX, false}; return true;
    case VT_UI4:
    case VT_UINT: *range = {0, UINT32_MAX, true}; return true;
    case VT_I8: *range = {INT64_MIN, INT64_MAX, false}; return true;
    case VT_UI8: *range = {0, UINT64_MAX, true}; return true;
    default: return false;
    }
}

// Stores the low bytes of a two's-complement value as a `vt` value.
void StoreBits(VARIANT* out, VARTYPE vt, uint64_t bits)
{
    out->vt = vt;
    out->ullVal = 0;
    switch (comrt::ValueSize(vt)) {
    case 1: out->bVal = static_cast<BYTE>(bits); break;
    case 2: out->uiVal = static_cast<USHORT>(bits); break;
    case 4: out->ulVal = static_cast<ULONG>(bits); break;
    default: out->ullVal = bits; break;
    }
}

HRESULT ToInteger(const Number& n, VARTYPE vt, VARIANT* out)
{
    IntegerRange range{};
    RangeOf(vt, &range);
    // Booleans wrap into unsigned types (True is all bits set), and an SCODE
    // is its 32-bit pattern: neither is a range error.
    if ((n.fromBool && range.isUnsigned) ||
        (n.fromError && comrt::ValueSize(vt) == 4 && range.isUnsigned)) {
        StoreBits(out, vt, static_cast<uint64_t>(n.s));
        return S_OK;
    }
    switch (n.kind) {
    case Number::Kind::Signed:
        if (range.isUnsigned ? (n.s < 0 || static_cast<uint64_t>(n.s) > range.max)
                             : (n.s < range.min || n.s > static_cast<int64_t>(range.max)))
            return DISP_E_OVERFLOW;
        StoreBits(out, vt, static_cast<uint64_t>(n.s));
        return S_OK;
    case Number::Kind::Unsigned:
        if (n.u > range.max) return DISP_E_OVERFLOW;
        StoreBits(out, vt, n.u);
        return S_OK;
    case Number::Kind::Real: {
        if (std::isnan(n.d)) return DISP_E_OVERFLOW;
        const double rounded = RoundHalfToEven(n.d);
        // max + 1 is a power of two, exact as a double even for 64 bits.
        const double low = static_cast<double>(range.min);
        const double highExclusive = static_cast<double>(range.max) + 1.0;
        if (rounded < low || rounded >= highExclusive) return DISP_E_OVERFLOW;
        StoreBits(out, vt,
                  range.isUnsigned ? static_cast<uint64_t>(rounded)
                                   : static_cast<uint64_t>(static_cast<int64_t>(rounded)));
        return S_OK;
    }
    }
    return E_UNEXPECTED;
}

double AsDouble(const Number& n)
{
    switch (n.kind) {
    case Number::Kind::Signed: return static_cast<double>(n.s);
    case Number::Kind::Unsigned: return static_cast<double>(n.u);
    case Number::Kind::Real: return n.d;
    }
    return 0;
}

HRESULT ToReal(const Number& n, VARTYPE vt, VARIANT* out)
{
    if (n.fromError) return DISP_E_TYPEMISMATCH;
    const double value = AsDouble(n);
    out->vt = vt;
    if (vt == VT_R8) {
        out->dblVal = value;
        return S_OK;
    }
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
    out->fltVal = static_cast<float>(value);
    return S_OK;
}

bool EqualsAsciiNoCase(std::u16string_view text, std::string_view word)
{
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        OLECHAR c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<OLECHAR>(c + 0x20);
        if (c != static_cast<unsigned char>(word[i])) return false;
    }
    return true;
}

HRESULT ToBool(const VARIANT& source, VARIANT* out)
{
    out->vt = VT_BOOL;
    if (source.vt == VT_BSTR) {
        const std::u16string_view text = TrimmedText(source.bstrVal);
        if (EqualsAsciiNoCase(text, "true")) {
            out->boolVal = VARIANT_TRUE;
            return S_OK;
        }
        if (EqualsAsciiNoCase(text, "false")) {
            out->boolVal = VARIANT_FALSE;
            return S_OK;
        }
    }
    Number n;
    const HRESULT hr = ReadNumber(source, &n);
    if (FAILED(hr)) return hr;
    if (n.fromError) return DISP_E_TYPEMISMATCH;
    out->boolVal = n.IsZero() ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

HRESULT ToError(const VARIANT& source, VARIANT* out)
{
    IntegerRange range{};
    if (!RangeOf(source.vt, &range)) return DISP_E_TYPEMISMATCH;  // integers only
    Number n;
    const HRESULT hr = ReadNumber(source, &n);
    if (FAILED(hr)) return hr;
    // Any 32-bit pattern is an SCODE, whether it was read as signed or not.
    const bool fits = n.kind == Number::Kind::Signed ? (n.s >= INT32_MIN && n.s <= int64_t{UINT32_MAX})
                                                     : n.u <= UINT32_MAX;
    if (!fits) return DISP_E_OVERFLOW;
    out->vt = VT_ERROR;
    out->scode = static_cast<SCODE>(static_cast<uint32_t>(n.kind == Number::Kind::Signed ? uint64_t(n.s) : n.u));
    return S_OK;
}

// ---- Texts ----

HRESULT MakeText(std::string_view ascii, VARIANT* out)
{
    WString wide(ascii.begin(), ascii.end());
    out->bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (out->bstrVal == nullptr) return E_OUTOFMEMORY;
    out->vt = VT_BSTR;
    return S_OK;
}

// The shortest text that reads back as the same value: the fewest
// significant digits that identify it, written as a plain decimal for
// ordinary magnitudes and with an exponent ("1E+21", "1E-07") beyond them.
template <typename Real>
HRESULT FormatReal(Real value, VARIANT* out)
{
    if (std::isnan(value)) return MakeText("NaN", out);
    if (std::isinf(value)) return MakeText(value < 0 ? "-Infinity" : "Infinity", out);
    if (value == 0) return MakeText("0", out);  // also for -0
    std::array<char, 64> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    if (ec != std::errc()) return E_UNEXPECTED;
    std::string text(buffer.data(), end);
    const Real magnitude = std::fabs(value);
    if (magnitude < Real(1e-6) || magnitude >= Real(1e21)) {
        for (char& c : text)
            if (c == 'e') c = 'E';
        return MakeText(text, out);
    }
    // Rewrite "d.ddde±x" without the exponent.
    const size_t e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    const bool negative = text[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.') digits.push_back(text[i]);
    std::string plain = negative ? "-" : "";
    if (exponent < 0) {
        plain += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto wholeDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= wholeDigits) {
            plain += digits + std::string(wholeDigits - digits.size(), '0');
        } else {
            plain += digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
        }
    }
    return MakeText(plain, out);
}

template <typename Integer>
HRESULT FormatInteger(Integer value, VARIANT* out)
{
    std::array<char, 24> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc()) return E_UNEXPECTED;
    return MakeText(std::string_view(buffer.data(), end - buffer.data()), out);
}

HRESULT ToText(const VARIANT& source, USHORT flags, VARIANT* out)
{
    switch (source.vt) {
    case VT_EMPTY: return MakeText("", out);
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL) return MakeText(source.boolVal ? "True" : "False", out);
        return MakeText(source.boolVal ? "-1" : "0", out);
    case VT_I1: return FormatInteger(static_cast<int>(static_cast<signed char>(source.cVal)), out);
    case VT_UI1: return FormatInteger(static_cast<unsigned>(source.bVal), out);
    case VT_I2: return FormatInteger(source.iVal, out);
    case VT_UI2: return FormatInteger(source.uiVal, out);
    case VT_I4: return FormatInteger(source.lVal, out);
    case VT_UI4: return FormatInteger(source.ulVal, out);
    case VT_INT: return FormatInteger(source.intVal, out);
    case VT_UINT: return FormatInteger(source.uintVal, out);
    case VT_I8: return FormatInteger(source.llVal, out);
    case VT_UI8: return FormatInteger(source.ullVal, out);
    case VT_R4: return FormatReal(source.fltVal, out);
    case VT_R8: return FormatReal(source.dblVal, out);
    default: return DISP_E_TYPEMISMATCH;
    }
}

// ---- Objects ----

HRESULT ToObject(const VARIANT& source, VARTYPE vt, VARIANT* out)
{
    if (source.vt == VT_EMPTY) {
        out->vt = vt;
        out->punkVal = nullptr;
        return S_OK;
    }
    if (source.vt != VT_DISPATCH && source.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    void* object = nullptr;
    if (source.punkVal != nullptr) {
        const HRESULT hr = source.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &object);
        if (FAILED(hr)) return hr;
    }
    out->vt = vt;
    out->punkVal = static_cast<IUnknown*>(object);
    return S_OK;
}

// The object's value: its default property.
HRESULT ReadDefaultValue(IDispatch* object, LCID lcid, VARIANT* value)
{
    VariantInit(value);
    if (object == nullptr) return DISP_E_TYPEMISMATCH;
    DISPPARAMS noArguments{nullptr, nullptr, 0, 0};
    const HRESULT hr =
        object->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &noArguments, value, nullptr, nullptr);
    if (FAILED(hr)) {
        VariantInit(value);
        // An object without a value cannot be seen as one.
        return hr == DISP_E_MEMBERNOTFOUND ? DISP_E_TYPEMISMATCH : hr;
    }
    if (value->vt & VT_BYREF) {
        VariantClear(value);
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

// An object whose value is itself an object is followed this far, no further.
constexpr int kMaxValueDepth = 8;

// Converts a dereferenced `source` to `vt` into `out`, which holds nothing.
HRESULT Convert(const VARIANT& source, VARTYPE vt, USHORT flags, LCID lcid, int depth, VARIANT* out)
{
    VariantInit(out);
    if (source.vt == vt) return DeepCopy(&source, out);
    if ((source.vt & VT_ARRAY) || (vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;

    switch (vt) {
    case VT_EMPTY: return source.vt == VT_NULL ? DISP_E_TYPEMISMATCH : S_OK;
    case VT_DISPATCH:
    case VT_UNKNOWN: return ToObject(source, vt, out);
    default: break;
    }

    if (source.vt == VT_DISPATCH) {
        if ((flags & VARIANT_NOVALUEPROP) || depth >= kMaxValueDepth) return DISP_E_TYPEMISMATCH;
        VARIANT value;
        HRESULT hr = ReadDefaultValue(source.pdispVal, lcid, &value);
        if (FAILED(hr)) return hr;
        hr = Convert(value, vt, flags, lcid, depth + 1, out);
        VariantClear(&value);
        return hr;
    }

    if (vt == VT_NULL) {
        if (source.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
        out->vt = VT_NULL;
        return S_OK;
    }
    if (vt == VT_BOOL) return ToBool(source, out);
    if (vt == VT_BSTR) return ToText(source, flags, out);
    if (vt == VT_ERROR) return ToError(source, out);

    IntegerRange range{};
    const bool integer = RangeOf(vt, &range);
    if (!integer && vt != VT_R4 && vt != VT_R8) return DISP_E_TYPEMISMATCH;  // CY, DATE, DECIMAL
    Number n;
    const HRESULT hr = ReadNumber(source, &n);
    if (FAILED(hr)) return hr;
    return integer ? ToInteger(n, vt, out) : ToReal(n, vt, out);
}

}  // namespace

STDAPI_(void) VariantInit(VARIANTARG* pvarg)
{
    if (pvarg == nullptr) return;
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
    pvarg->brecVal.pvRecord = nullptr;
    pvarg->brecVal.pRecInfo = nullptr;
}

// The variant is emptied before a released object's destructor can run, so
// code reached from that Release never sees a dangling value.
STDAPI VariantClear(VARIANTARG* pvarg)
{
    if (pvarg == nullptr) return E_INVALIDARG;
    const VARTYPE vt = pvarg->vt;
    if (!IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
    if (vt & VT_BYREF) {
        VariantInit(pvarg);
        return S_OK;
    }
    if (vt & VT_ARRAY) {
        const HRESULT hr = SafeArrayDestroy(pvarg->parray);
        if (FAILED(hr)) return hr;  // still locked by someone: keep it
        VariantInit(pvarg);
        return S_OK;
    }
    const VARIANT old = *pvarg;
    VariantInit(pvarg);
    if (vt == VT_BSTR) {
        SysFreeString(old.bstrVal);
    } else if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && old.punkVal != nullptr) {
        old.punkVal->Release();
    }
    return S_OK;
}

STDAPI VariantCopy(VARIANTARG* pvargDest, VARIANTARG* pvargSrc)
{
    if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
    if (!IsValidVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
    if (pvargDest == pvargSrc) return S_OK;
    VARIANT copy;
    const HRESULT hr = DeepCopy(pvargSrc, &copy);
    if (FAILED(hr)) return hr;
    return Commit(pvargDest, &copy);
}

STDAPI VariantCopyInd(VARIANT* pvarDest, VARIANTARG* pvargSrc)
{
    if (pvarDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
    if (!IsValidVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
    if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
    VARIANT view;
    HRESULT hr = Dereference(pvargSrc, &view);
    if (FAILED(hr)) return hr;
    VARIANT copy;
    hr = DeepCopy(&view, &copy);
    if (FAILED(hr)) return hr;
    return Commit(pvarDest, &copy);
}

STDAPI VariantChangeTypeEx(VARIANTARG* pvargDest, VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt)
{
    if (pvargDest == nullptr || pvarSrc == nullptr) return E_INVALIDARG;
    // VT_VARIANT and references are ways of holding a value, not types to convert to.
    if ((vt & VT_BYREF) || !IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
    if (!IsValidVariantType(pvarSrc->vt)) return DISP_E_BADVARTYPE;
    VARIANT view;
    HRESULT hr = Dereference(pvarSrc, &view);
    if (FAILED(hr)) return hr;
    VARIANT result;
    try {
        hr = Convert(view, vt, wFlags, lcid, 0, &result);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;  // texts are built in standard strings on the way
    }
    if (FAILED(hr)) return hr;
    return Commit(pvargDest, &result);
}

STDAPI VariantChangeType(VARIANTARG* pvargDest, VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt)
{
    return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
