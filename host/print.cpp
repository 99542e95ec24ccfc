/*
 * Turns VARIANTs into text in two parallel families: PrintValue and FormatValue for the plain
 * form, PrintJsonValue and FormatJson for JSON. Each entry point first follows VT_BYREF, then
 * handles VT_ARRAY, and leaves the rest to FormatScalar or JsonScalar, the latter borrowing
 * FormatScalar's text. Array elements go back through PrintValue or FormatJson, so nested arrays
 * and references inside variants need no code of their own. The VARIANTs made on the way are
 * shallow views that own nothing and must never be cleared.
 */
#include "print.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "com_ptr.h"
#include "errors.h"

namespace host {
namespace {

// to_chars writes the shortest digits that read back as the same value. Keeping the argument's own
// type matters: a float 0.1 prints as "0.1", while widened to double it would print as
// 0.10000000149011612.
template <class Float>
std::string FormatFloat(Float value)
{
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The value a VT_BYREF variant points at, as a plain (non-owning) VARIANT.
VARIANT Dereference(const VARIANT& value)
{
    VARIANT plain;
    VariantInit(&plain);
    // A null reference reads as VT_EMPTY, which prints as nothing, or as null in JSON.
    if (!value.byref) return plain;
    VARTYPE base = value.vt & ~VT_BYREF;
    // The inner VARIANT may itself be a reference or an array, which is why callers run the result
    // through their full type tests again.
    if (base == VT_VARIANT) return *value.pvarVal;
    plain.vt = base;
    if (base & VT_ARRAY) {
        plain.parray = *value.pparray;
        return plain;
    }
    // Values are copied by width, not by meaning: the fields of a VARIANT share storage, so the
    // eight bytes of a VT_R8 moved through llVal read back correctly as dblVal.
    switch (base) {
    case VT_I1: case VT_UI1: plain.bVal = *value.pbVal; break;
    case VT_I2: case VT_UI2: case VT_BOOL: plain.iVal = *value.piVal; break;
    case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY: plain.llVal = *value.pllVal; break;
    case VT_BSTR: plain.bstrVal = *value.pbstrVal; break;
    case VT_DISPATCH: case VT_UNKNOWN: plain.punkVal = *value.ppunkVal; break;
    default: plain.lVal = *value.plVal; break;  // the 32-bit types
    }
    return plain;
}

// Expects a type without VT_BYREF or VT_ARRAY; the callers remove those first.
std::string FormatScalar(const VARIANT& value)
{
    char text[32];
    switch (value.vt) {
    case VT_EMPTY: return "";
    case VT_NULL: return "Null";
    // A null BSTR is a valid empty string. The length comes from the BSTR itself, not from a
    // search for a terminator.
    case VT_BSTR: return value.bstrVal ? ToUtf8(value.bstrVal, SysStringLen(value.bstrVal)) : "";
    case VT_BOOL: return value.boolVal ? "True" : "False";
    case VT_I1: return std::to_string(static_cast<int>(value.cVal));
    case VT_UI1: return std::to_string(value.bVal);
    case VT_I2: return std::to_string(value.iVal);
    case VT_UI2: return std::to_string(value.uiVal);
    case VT_I4: return std::to_string(value.lVal);
    case VT_UI4: return std::to_string(value.ulVal);
    case VT_INT: return std::to_string(value.intVal);
    case VT_UINT: return std::to_string(value.uintVal);
    case VT_I8: return std::to_string(value.llVal);
    case VT_UI8: return std::to_string(value.ullVal);
    case VT_R4: return FormatFloat(value.fltVal);
    case VT_R8: return FormatFloat(value.dblVal);
    case VT_ERROR:
        // Automation passes this code in place of an optional argument that was left out, so it is
        // not shown as an error.
        if (value.scode == DISP_E_PARAMNOTFOUND) return "Missing";
        return "Error " + HexCode(value.scode);
    case VT_DISPATCH:
    case VT_UNKNOWN: return value.punkVal ? "(object)" : "Nothing";
    default: break;
    }
    // Dates, currency and the like: let the runtime say them as text.
    Variant asText;
    // The check for VT_BSTR bounds the recursion: the second call always ends in the VT_BSTR case.
    if (SUCCEEDED(VariantChangeType(asText.Get(), const_cast<VARIANT*>(&value), 0, VT_BSTR)) && asText->vt == VT_BSTR)
        return FormatScalar(*asText.Get());
    // Reached when the runtime has no text for the type; VT_RECORD, which is 36, would show as
    // "(VT 0x0024)".
    std::snprintf(text, sizeof text, "(VT 0x%04X)", static_cast<unsigned>(value.vt));
    return text;
}

// Element bytes of an array seen as a plain (non-owning) VARIANT.
VARIANT ElementAt(VARTYPE elementType, const BYTE* data, ULONG size)
{
    if (elementType == VT_VARIANT) return *reinterpret_cast<const VARIANT*>(data);
    VARIANT plain;
    VariantInit(&plain);
    plain.vt = elementType;
    // The union fields start at the same address, so copying the raw bytes to llVal sets whichever
    // field elementType selects.
    if (size <= sizeof plain.llVal) std::memcpy(&plain.llVal, data, size);
    return plain;
}

// A null array gives one line with an empty value, whereas an array with no elements gives no line
// at all.
void PrintArray(std::ostream& out, const std::string& name, VARTYPE elementType, SAFEARRAY* array)
{
    if (!array) {
        out << name << "=\n";
        return;
    }
    if (SafeArrayGetDim(array) != 1) {
        out << name << "=(array of " << SafeArrayGetDim(array) << " dimensions)\n";
        return;
    }
    // These starting values describe an empty range, so the loop does not run if the bounds cannot
    // be read.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    void* raw = nullptr;
    if (FAILED(SafeArrayAccessData(array, &raw))) {
        out << name << "=(array not readable)\n";
        return;
    }
    ULONG size = SafeArrayGetElemsize(array);
    const BYTE* data = static_cast<const BYTE*>(raw);
    // The label keeps the array's own index while the offset counts from the lower bound: with
    // bounds 1 to 3 and 4-byte elements, [3] is read at byte 8. An element that is itself an array
    // extends the name, as in NAME[1][0].
    for (LONG i = lower; i <= upper; ++i)
        PrintValue(out, name + "[" + std::to_string(i) + "]", ElementAt(elementType, data + size * (i - lower), size));
    // Elements are read in place, so the data must stay locked until the last one has been
    // printed.
    SafeArrayUnaccessData(array);
}

// A JSON string of a UTF-8 text (a malformed sequence becomes U+FFFD
// rather than failing the output).
std::string JsonString(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class Float>
std::string JsonFloat(Float value)
{
    // JSON has no infinities or NaN: those stay texts.
    return std::isfinite(value) ? FormatFloat(value) : JsonString(FormatFloat(value));
}

// Decimal integers are already valid JSON numbers, so FormatScalar's text is used bare; types that
// leave the switch get that text quoted, for example "(object)".
std::string JsonScalar(const VARIANT& value)
{
    switch (value.vt) {
        case VT_EMPTY:
        case VT_NULL:
            return "null";
        case VT_BOOL:
            return value.boolVal ? "true" : "false";
        case VT_I1:
        case VT_UI1:
        case VT_I2:
        case VT_UI2:
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_I8:
        case VT_UI8:
            return FormatScalar(value);
        case VT_R4:
            return JsonFloat(value.fltVal);
        case VT_R8:
            return JsonFloat(value.dblVal);
        case VT_DISPATCH:
        case VT_UNKNOWN:
            if (!value.punkVal) return "null";
            break;
        default:
            break;
    }
    return JsonString(FormatScalar(value));
}

// Null and empty stay distinct here: no array is null, one without elements is [].
std::string JsonArray(VARTYPE elementType, SAFEARRAY* array)
{
    if (!array) return "null";
    if (SafeArrayGetDim(array) != 1)
        return JsonString("(array of " + std::to_string(SafeArrayGetDim(array)) + " dimensions)");
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    void* raw = nullptr;
    if (FAILED(SafeArrayAccessData(array, &raw))) return JsonString("(array not readable)");
    ULONG size = SafeArrayGetElemsize(array);
    const BYTE* data = static_cast<const BYTE*>(raw);
    std::string json = "[";
    for (LONG i = lower; i <= upper; ++i) {
        // Compared with lower, not 0, because the first index can be any number.
        if (i != lower) json += ",";
        json += FormatJson(ElementAt(elementType, data + size * (i - lower), size));
    }
    SafeArrayUnaccessData(array);
    return json + "]";
}

}  // namespace

std::string FormatJson(const VARIANT& value)
{
    // References must be followed before the array test: with both bits set the VARIANT holds a
    // pointer to the array pointer, so parray would be the wrong field.
    if (value.vt & VT_BYREF) return FormatJson(Dereference(value));
    if (value.vt & VT_ARRAY) return JsonArray(value.vt & VT_TYPEMASK, value.parray);
    return JsonScalar(value);
}

// JSON escapes line breaks inside texts, so a value that contains them still takes one line.
void PrintJsonValue(std::ostream& out, const std::string& name, const VARIANT& value)
{
    out << name << "=" << FormatJson(value) << "\n";
}

// Arrays are only counted, not listed, so the result fits within a line; a null array counts as 0.
std::string FormatValue(const VARIANT& value)
{
    if (value.vt & VT_BYREF) return FormatValue(Dereference(value));
    if (value.vt & VT_ARRAY) {
        UINT count = 0;
        if (value.parray && SafeArrayGetDim(value.parray) == 1) count = value.parray->rgsabound[0].cElements;
        return "(array of " + std::to_string(count) + ")";
    }
    return FormatScalar(value);
}

// Nothing is returned and one call may write several lines, since PrintArray calls back here for
// each element.
void PrintValue(std::ostream& out, const std::string& name, const VARIANT& value)
{
    if (value.vt & VT_BYREF) {
        PrintValue(out, name, Dereference(value));
        return;
    }
    if (value.vt & VT_ARRAY) {
        PrintArray(out, name, value.vt & VT_TYPEMASK, value.parray);
        return;
    }
    out << name << "=" << FormatScalar(value) << "\n";
}

}  // namespace host
