/*
 * Converts values in both directions between VARIANTs and the engine's cells, and between numbers
 * and their text. Incoming values first go through PlainValue, which removes references and
 * narrows the many VARIANT types to null, integer, real or text. ToColumnValue and ToTypedValue
 * then apply the same rules by kind and differ in their null handling, integer range and error;
 * ToParameterValue stops after the first step. ToVariant goes the other way. The number parsers
 * and formatters do not depend on the process's locale.
 */
#include "platform/ado/engine/value_conversion.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/ado.h"
#include "platform/ado/engine/ado_failure.h"
#include "platform/wtext.h"

namespace adosql {

namespace {

const char kWrongType[] =
    "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.";

// A plain value taken out of its VARIANT.
Cell PlainValue(const VARIANT& given)
{
    const VARIANT* v = &given;
    // One level of reference to another VARIANT is unwrapped; the inner value may itself be a
    // reference to plain data.
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
    const bool byRef = v->vt & VT_BYREF;
    // The pointer members share storage with byref, so this one test covers the dereferences in
    // the cases below.
    if (byRef && !v->byref) Fail(adErrInvalidArgument, kWrongType);
    switch (v->vt & ~VT_BYREF) {
        case VT_EMPTY:
        case VT_NULL:
            return std::monostate{};
        case VT_BSTR: {
            BSTR text = byRef ? *v->pbstrVal : v->bstrVal;
            // A null BSTR is an empty text, not a null value. The length is taken from the BSTR,
            // so embedded zero characters are kept.
            return text ? WString(text, SysStringLen(text)) : WString();
        }
        case VT_I1:
            return static_cast<int64_t>(byRef ? *v->pcVal : v->cVal);
        case VT_UI1:
            return static_cast<int64_t>(byRef ? *v->pbVal : v->bVal);
        case VT_I2:
            return static_cast<int64_t>(byRef ? *v->piVal : v->iVal);
        case VT_UI2:
            return static_cast<int64_t>(byRef ? *v->puiVal : v->uiVal);
        case VT_I4:
            return static_cast<int64_t>(byRef ? *v->plVal : v->lVal);
        case VT_INT:
            return static_cast<int64_t>(byRef ? *v->pintVal : v->intVal);
        case VT_UI4:
            return static_cast<int64_t>(byRef ? *v->pulVal : v->ulVal);
        case VT_UINT:
            return static_cast<int64_t>(byRef ? *v->puintVal : v->uintVal);
        case VT_I8:
            return static_cast<int64_t>(byRef ? *v->pllVal : v->llVal);
        case VT_R4:
            return static_cast<double>(byRef ? *v->pfltVal : v->fltVal);
        case VT_R8:
            return byRef ? *v->pdblVal : v->dblVal;
        case VT_BOOL:
            // True becomes -1, as in automation's VARIANT_TRUE. The cell no longer shows that it
            // was a boolean, which is why ForText has to be told.
            return static_cast<int64_t>((byRef ? *v->pboolVal : v->boolVal) ? -1 : 0);
        default:
            // Dates, currency, objects and arrays have no place in report columns.
            Fail(adErrInvalidArgument, kWrongType);
    }
}

[[noreturn]] void Refuse(const ColumnInfo& column, const char* why)
{
    Fail(DB_E_ERRORSOCCURRED, u"Multiple-step operation generated errors. Check each status value. (Field '" +
                                  column.name + u"': " + FromUtf8(why) + u")");
}

// Looks through references the same way as PlainValue, and must be asked about the original
// VARIANT because the cell holds only -1 or 0.
bool IsBoolean(const VARIANT& v)
{
    const VARIANT* inner = v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal ? v.pvarVal : &v;
    return (inner->vt & ~VT_BYREF) == VT_BOOL;
}

// The rules below are shared by columns and typed parameters, which refuse
// a value each in their own words: `refuse(why)` throws.
template <class Refusal>
Cell ForInteger(Cell value, const IntegerRange& range, Refusal&& refuse)
{
    // Callers have already returned null cells, so the value is an integer, a real or a text here.
    int64_t number = 0;
    if (auto* i = std::get_if<int64_t>(&value)) {
        number = *i;
    } else if (auto* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d) || std::trunc(*d) != *d) refuse("only whole numbers are accepted");
        // The range is checked before the cast because converting a double beyond int64_t's range
        // is undefined. For a column, 3.0 becomes 3, while 2.5 and 3000000000.0 are refused.
        if (*d < static_cast<double>(range.min) || *d > static_cast<double>(range.max))
            refuse("the number is out of range");
        number = static_cast<int64_t>(*d);
    } else if (auto* t = std::get_if<WString>(&value)) {
        // Text has to be written as a whole number: "12" passes, but "12.0" is refused although
        // the real 12.0 is accepted.
        if (!ParseInteger(*t, number)) refuse("the text is not a whole number");
    }
    // Integers and parsed texts get their range check here; 2147483648 is one too many for a
    // column.
    if (number < range.min || number > range.max) refuse("the number is out of range");
    return number;
}

// Integers and numeric texts become doubles; a value that is already real passes through
// unchanged.
template <class Refusal>
Cell ForReal(Cell value, Refusal&& refuse)
{
    if (auto* i = std::get_if<int64_t>(&value)) return static_cast<double>(*i);
    if (auto* t = std::get_if<WString>(&value)) {
        double number = 0;
        if (!ParseReal(*t, number)) refuse("the text is not a number");
        return number;
    }
    return value;
}

Cell ForText(Cell value, bool boolean)
{
    if (auto* i = std::get_if<int64_t>(&value)) {
        // Without the flag a boolean would be stored as "-1" or "0".
        if (boolean) return WString(*i ? u"True" : u"False");
        return NumberText(*i);
    }
    if (auto* d = std::get_if<double>(&value)) return NumberText(*d);
    return value;
}

// Report columns hold 4-byte integers.
constexpr IntegerRange kColumnIntegers{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};

}  // namespace

Cell ToColumnValue(const VARIANT& value, const ColumnInfo& column)
{
    // A computed column refuses every value, null included, so this test comes before the value is
    // even unpacked.
    if (!column.writable) Refuse(column, "the column is computed and cannot be written");
    Cell cell = PlainValue(value);
    if (IsNull(cell)) {
        if (column.notNull) Refuse(column, "the column does not accept null values");
        return cell;
    }
    auto refuse = [&](const char* why) { Refuse(column, why); };
    switch (column.kind) {
        case ColumnKind::Integer:
            return ForInteger(std::move(cell), kColumnIntegers, refuse);
        case ColumnKind::Real:
            return ForReal(std::move(cell), refuse);
        case ColumnKind::Text:
            return ForText(std::move(cell), IsBoolean(value));
        case ColumnKind::Any:
            // Nothing is converted here, so a boolean stays -1 or 0 and numeric text stays text.
            return cell;
    }
    return cell;
}

Cell ToTypedValue(const VARIANT& value, ColumnKind kind, const IntegerRange& range, const WString& what)
{
    Cell cell = PlainValue(value);
    // Null passes for every kind; a parameter has no NOT NULL rule to break.
    if (IsNull(cell)) return cell;
    auto refuse = [&](const char* why) {
        Fail(adErrDataConversion, u"Application uses a value of the wrong type for the current operation. (" + what +
                                      u": " + FromUtf8(why) + u")");
    };
    switch (kind) {
        case ColumnKind::Integer:
            return ForInteger(std::move(cell), range, refuse);
        case ColumnKind::Real:
            return ForReal(std::move(cell), refuse);
        case ColumnKind::Text:
            return ForText(std::move(cell), IsBoolean(value));
        case ColumnKind::Any:
            return cell;
    }
    return cell;
}

Cell ToParameterValue(const VARIANT& value) { return PlainValue(value); }

void ToVariant(const Cell& cell, VARIANT* out)
{
    // VariantInit does not release anything, so out must not own a value on entry. The type is set
    // only after an allocation has succeeded, so a failure leaves out empty. On success the caller
    // owns the string or array and frees it with VariantClear.
    VariantInit(out);
    if (auto* i = std::get_if<int64_t>(&cell)) {
        // 2147483647 still goes out as VT_I4; 2147483648 becomes the double 2147483648.0.
        if (*i >= std::numeric_limits<int32_t>::min() && *i <= std::numeric_limits<int32_t>::max()) {
            out->vt = VT_I4;
            out->lVal = static_cast<LONG>(*i);
        } else {
            out->vt = VT_R8;
            out->dblVal = static_cast<double>(*i);
        }
    } else if (auto* d = std::get_if<double>(&cell)) {
        out->vt = VT_R8;
        out->dblVal = *d;
    } else if (auto* t = std::get_if<WString>(&cell)) {
        BSTR text = SysAllocStringLen(t->data(), static_cast<UINT>(t->size()));
        if (!text) Fail(E_OUTOFMEMORY, "Out of memory");
        out->vt = VT_BSTR;
        out->bstrVal = text;
    } else if (auto* b = std::get_if<Blob>(&cell)) {
        SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(b->size()));
        if (!bytes) Fail(E_OUTOFMEMORY, "Out of memory");
        void* data = nullptr;
        SafeArrayAccessData(bytes, &data);
        // An empty blob gives an array of no elements, not a null.
        if (!b->empty()) std::copy(b->begin(), b->end(), static_cast<uint8_t*>(data));
        SafeArrayUnaccessData(bytes);
        out->vt = VT_ARRAY | VT_UI1;
        out->parray = bytes;
    } else {
        out->vt = VT_NULL;
    }
}

WString NumberText(int64_t value) { return FromUtf8(std::to_string(value)); }

WString NumberText(double value)
{
    // Fifteen significant digits, as automation formats a double as text;
    // independent of the process's locale.
    char text[40];
    // General format drops trailing zeros and turns to an exponent for large values: 3.0 gives
    // "3", 0.1 + 0.2 gives "0.3" and 1e20 gives "1e+20". The longest result is well under the
    // buffer's 40 characters.
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return FromUtf8(std::string_view(text, static_cast<size_t>(result.ptr - text)));
}

namespace {

// The ASCII form of a number's text, blanks trimmed; empty when the text has
// anything but ASCII in it.
std::string NumberChars(const WString& text)
{
    size_t first = 0, last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t')) ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t')) --last;
    std::string chars;
    for (size_t i = first; i < last; ++i) {
        // Giving up with an empty string makes both parsers fail, since they refuse empty input.
        // Blanks inside the number are kept and stop the parse later.
        if (text[i] >= 0x80) return std::string();
        chars += static_cast<char>(text[i]);
    }
    return chars;
}

}  // namespace

bool ParseInteger(const WString& text, int64_t& value)
{
    const std::string chars = NumberChars(text);
    const size_t skip = !chars.empty() && chars[0] == '+' ? 1 : 0;
    const char* first = chars.data() + skip;
    const char* last = chars.data() + chars.size();
    // from_chars takes no leading plus, so one is skipped by hand; without the second test "+-5"
    // would then read as -5. A lone "+" leaves nothing and is refused.
    if (first == last || (skip && *first == '-')) return false;
    int64_t parsed = 0;
    auto result = std::from_chars(first, last, parsed, 10);
    // The whole text must be used, so "12abc" fails, as does a number beyond int64_t. The caller's
    // value is untouched on failure.
    if (result.ec != std::errc() || result.ptr != last) return false;
    value = parsed;
    return true;
}

bool ParseReal(const WString& text, double& value)
{
    const std::string chars = NumberChars(text);
    const size_t skip = !chars.empty() && chars[0] == '+' ? 1 : 0;
    const char* first = chars.data() + skip;
    const char* last = chars.data() + chars.size();
    if (first == last || (skip && *first == '-')) return false;
    // Decimal notation only: no hexadecimal, infinities or NaN.
    double parsed = 0;
    auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    // from_chars accepts "inf" and "nan" even in this format, hence the isfinite test. "0x10"
    // stops after the 0 and fails because text is left over.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace adosql
