// VariantChangeType: the conversions automation clients rely on, their
// failures, and what happens to the destination.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "oleaut_fakes.h"

using oleaut_test::CountingObject;
using oleaut_test::ScopedVariant;
using oleaut_test::TextOf;

namespace {

// A value of one VARIANT type, written so that a table can hold it.
struct Value {
    // Decides which of the fields below counts; the others keep their defaults.
    VARTYPE vt = VT_EMPTY;
    // Carries every integer type, Booleans and SCODEs. A VT_UI8 is kept as its bit pattern, so
    // 18446744073709551615 is written as -1.
    int64_t i = 0;
    double d = 0;
    // Borrowed from a literal and never freed here; Fill makes a BSTR of its own from it.
    const char16_t* text = nullptr;
};

Value Empty() { return {VT_EMPTY}; }
Value Null() { return {VT_NULL}; }
Value Int(VARTYPE vt, int64_t i) { return {vt, i}; }
Value I4(int64_t i) { return {VT_I4, i}; }
// VARIANT_TRUE is -1, not 1, so a true result has to compare equal to -1.
Value Bool(bool b) { return {VT_BOOL, b ? VARIANT_TRUE : VARIANT_FALSE}; }
// An SCODE is signed, so a failure code such as 0x80020004 widens to a negative int64_t. IntegerOf
// widens lVal the same way, which keeps the two comparable.
Value Error(SCODE scode) { return {VT_ERROR, scode}; }
Value R8(double d) { return {VT_R8, 0, d}; }
Value R4(double d) { return {VT_R4, 0, d}; }
Value Text(const char16_t* text) { return {VT_BSTR, 0, 0, text}; }

// Builds a VARIANT from a table value. The target must own nothing on entry, because VariantInit
// overwrites it without releasing a string or object. A BSTR made here then belongs to the
// VARIANT, and the ScopedVariant destructor frees it.
void Fill(VARIANT* v, const Value& value)
{
    VariantInit(v);
    v->vt = value.vt;
    switch (value.vt) {
    case VT_R8: v->dblVal = value.d; break;
    case VT_R4: v->fltVal = static_cast<float>(value.d); break;
    case VT_BSTR: v->bstrVal = SysAllocString(value.text); break;
    case VT_I1: v->cVal = static_cast<CHAR>(value.i); break;
    case VT_UI1: v->bVal = static_cast<BYTE>(value.i); break;
    case VT_I2:
    // A VARIANT_BOOL is a 16-bit value, so it can share the iVal member with VT_I2.
    case VT_BOOL: v->iVal = static_cast<SHORT>(value.i); break;
    case VT_UI2: v->uiVal = static_cast<USHORT>(value.i); break;
    case VT_I4:
    case VT_INT:
    case VT_ERROR: v->lVal = static_cast<LONG>(value.i); break;
    case VT_UI4:
    case VT_UINT: v->ulVal = static_cast<ULONG>(value.i); break;
    case VT_I8:
    case VT_UI8: v->llVal = value.i; break;
    default: break;
    }
}

// Reverses Fill for integer types: reads the member that vt selects and widens it to int64_t, with
// sign or zero extension according to that member's type. Call it only for a VARIANT that holds an
// integer, Boolean or SCODE, since any other type falls through to llVal.
int64_t IntegerOf(const VARIANT& v)
{
    switch (v.vt) {
    // Plain char may be unsigned on some platforms; the cast makes a byte of 0xFF read as -1
    // everywhere.
    case VT_I1: return static_cast<signed char>(v.cVal);
    case VT_UI1: return v.bVal;
    case VT_I2:
    case VT_BOOL: return v.iVal;
    case VT_UI2: return v.uiVal;
    case VT_I4:
    case VT_INT:
    case VT_ERROR: return v.lVal;
    case VT_UI4:
    case VT_UINT: return v.ulVal;
    // VT_I8 and VT_UI8 end here. The largest VT_UI8 comes back as -1, matching how the table
    // writes it.
    default: return v.llVal;
    }
}

// Compares type first, then the one union member that type selects. The ASSERT leaves only this
// helper when the types differ, so the calling test carries on with its next statement.
void ExpectHolds(const VARIANT& actual, const Value& expected)
{
    ASSERT_EQ(actual.vt, expected.vt);
    switch (expected.vt) {
    case VT_EMPTY:
    case VT_NULL: break;
    case VT_R8:
        // NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
        if (std::isnan(expected.d)) {
            EXPECT_TRUE(std::isnan(actual.dblVal));
        } else {
            EXPECT_EQ(actual.dblVal, expected.d);
        }
        break;
    // The expected double is narrowed just as Fill does it: 1.1 as a double differs from 1.1 as a
    // float, and comparing without the cast would fail.
    case VT_R4: EXPECT_EQ(actual.fltVal, static_cast<float>(expected.d)); break;
    case VT_BSTR: EXPECT_EQ(TextOf(actual.bstrVal), expected.text); break;
    default: EXPECT_EQ(IntegerOf(actual), expected.i); break;
    }
}

// One row of the table: convert source to target with flags and expect result. Rows are
// initialised by position, so the order of these fields is part of the table's format.
struct Conversion {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    Value source;
    VARTYPE target;
    HRESULT result;
    // Rows that fail leave this at VT_EMPTY, and the test does not look at it.
    Value expected = {};  // when the conversion succeeds
    USHORT flags = 0;
};

// Lets GoogleTest print a row by its name instead of dumping its raw bytes.
std::ostream& operator<<(std::ostream& out, const Conversion& c) { return out << c.name; }

constexpr int64_t kI8Max = std::numeric_limits<int64_t>::max();
// Taken from numeric_limits because the literal 9223372036854775808 does not fit int64_t, even
// with a minus sign before it.
constexpr int64_t kI8Min = std::numeric_limits<int64_t>::min();

// Rounding comes before the range check, and ties go to the even neighbour. So 254.5 becomes 254
// and fits VT_UI1, while 255.5 becomes 256 and overflows; likewise -2147483648.5 becomes
// -2147483648 and fits VT_I4, while 2147483647.5 becomes 2147483648 and does not. Text that is no
// number gives DISP_E_TYPEMISMATCH, but a well-formed number too large for the target, such as
// "99999" for VT_I2, gives DISP_E_OVERFLOW. True is -1, which wraps to 255 in VT_UI1.
const Conversion kConversions[] = {
    // Empty is zero, the empty text or False; Null is nothing else.
    {"EmptyToI4", Empty(), VT_I4, S_OK, I4(0)},
    {"EmptyToR8", Empty(), VT_R8, S_OK, R8(0)},
    {"EmptyToText", Empty(), VT_BSTR, S_OK, Text(u"")},
    {"EmptyToBool", Empty(), VT_BOOL, S_OK, Bool(false)},
    {"EmptyToNull", Empty(), VT_NULL, S_OK, Null()},
    {"NullToI4", Null(), VT_I4, DISP_E_TYPEMISMATCH},
    {"NullToText", Null(), VT_BSTR, DISP_E_TYPEMISMATCH},
    {"NullToBool", Null(), VT_BOOL, DISP_E_TYPEMISMATCH},
    {"NullToEmpty", Null(), VT_EMPTY, DISP_E_TYPEMISMATCH},
    {"I4ToEmpty", I4(5), VT_EMPTY, S_OK, Empty()},

    // Integer ranges.
    {"I4ToI2Overflow", I4(70000), VT_I2, DISP_E_OVERFLOW},
    {"I4ToI2Lowest", I4(-32768), VT_I2, S_OK, Int(VT_I2, -32768)},
    {"NegativeToUI4", I4(-1), VT_UI4, DISP_E_OVERFLOW},
    {"I4ToUI1Highest", I4(255), VT_UI1, S_OK, Int(VT_UI1, 255)},
    {"I4ToUI1Overflow", I4(256), VT_UI1, DISP_E_OVERFLOW},
    {"I4ToI1Overflow", I4(-129), VT_I1, DISP_E_OVERFLOW},
    {"UI4ToI4Overflow", Int(VT_UI4, 4294967295), VT_I4, DISP_E_OVERFLOW},
    {"I8ToI4Overflow", Int(VT_I8, int64_t{1} << 40), VT_I4, DISP_E_OVERFLOW},
    {"I4ToI8", I4(-5), VT_I8, S_OK, Int(VT_I8, -5)},
    {"UI2ToINT", Int(VT_UI2, 65535), VT_INT, S_OK, Int(VT_INT, 65535)},

    // Reals round half to even, and range is checked after rounding.
    {"R8HalfDown", R8(2.5), VT_I4, S_OK, I4(2)},
    {"R8HalfUp", R8(3.5), VT_I4, S_OK, I4(4)},
    {"R8NegativeHalf", R8(-2.5), VT_I4, S_OK, I4(-2)},
    {"R8NegativeHalfAway", R8(-3.5), VT_I4, S_OK, I4(-4)},
    {"R8BelowHalf", R8(2.4999), VT_I4, S_OK, I4(2)},
    {"R8ToI2", R8(1.5), VT_I2, S_OK, Int(VT_I2, 2)},
    {"R8JustInsideI4", R8(2147483647.4), VT_I4, S_OK, I4(2147483647)},
    {"R8RoundsOutOfI4", R8(2147483647.5), VT_I4, DISP_E_OVERFLOW},
    {"R8LowestI4", R8(-2147483648.5), VT_I4, S_OK, I4(-2147483648)},
    {"R8NegativeHalfToUI1", R8(-0.5), VT_UI1, S_OK, Int(VT_UI1, 0)},
    {"R8RoundsOutOfUI1", R8(255.5), VT_UI1, DISP_E_OVERFLOW},
    {"R8HalfToEvenUI1", R8(254.5), VT_UI1, S_OK, Int(VT_UI1, 254)},
    {"R8NaNToI4", R8(std::nan("")), VT_I4, DISP_E_OVERFLOW},
    {"R8ToR4Overflow", R8(1e300), VT_R4, DISP_E_OVERFLOW},
    {"R8ToR4", R8(1.5), VT_R4, S_OK, R4(1.5)},
    {"UI4ToR8", Int(VT_UI4, 3000000000), VT_R8, S_OK, R8(3e9)},

    // Booleans are -1 and 0 as numbers (wrapping in unsigned types).
    {"TrueToI4", Bool(true), VT_I4, S_OK, I4(-1)},
    {"TrueToI2", Bool(true), VT_I2, S_OK, Int(VT_I2, -1)},
    {"TrueToR8", Bool(true), VT_R8, S_OK, R8(-1)},
    {"TrueToUI1", Bool(true), VT_UI1, S_OK, Int(VT_UI1, 255)},
    {"FalseToI4", Bool(false), VT_I4, S_OK, I4(0)},
    {"NonZeroToBool", I4(2), VT_BOOL, S_OK, Bool(true)},
    {"ZeroToBool", I4(0), VT_BOOL, S_OK, Bool(false)},
    {"SmallRealToBool", R8(0.1), VT_BOOL, S_OK, Bool(true)},

    // Text to number.
    {"TextWithBlanks", Text(u" 42 "), VT_I4, S_OK, I4(42)},
    {"TextNegative", Text(u"-17"), VT_I4, S_OK, I4(-17)},
    {"TextPlus", Text(u"+8"), VT_I4, S_OK, I4(8)},
    {"TextFractionRounds", Text(u"1.5"), VT_I4, S_OK, I4(2)},
    {"TextHalfToEven", Text(u"2.5"), VT_I4, S_OK, I4(2)},
    {"TextExponent", Text(u"1e3"), VT_I4, S_OK, I4(1000)},
    {"TextToR8", Text(u"  -2.75 "), VT_R8, S_OK, R8(-2.75)},
    {"TextLeadingPoint", Text(u".5"), VT_R8, S_OK, R8(0.5)},
    {"TextNotNumber", Text(u"abc"), VT_I4, DISP_E_TYPEMISMATCH},
    {"TextEmpty", Text(u""), VT_I4, DISP_E_TYPEMISMATCH},
    {"TextOnlyBlanks", Text(u"   "), VT_R8, DISP_E_TYPEMISMATCH},
    {"TextTrailingJunk", Text(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH},
    {"TextInnerBlank", Text(u"1 2"), VT_I4, DISP_E_TYPEMISMATCH},
    {"TextLonePoint", Text(u"."), VT_R8, DISP_E_TYPEMISMATCH},
    {"TextBareExponent", Text(u"1e"), VT_R8, DISP_E_TYPEMISMATCH},
    {"TextOutOfI2", Text(u"99999"), VT_I2, DISP_E_OVERFLOW},
    {"TextOutOfR8", Text(u"1e400"), VT_R8, DISP_E_OVERFLOW},
    {"TextI8Highest", Text(u"9223372036854775807"), VT_I8, S_OK, Int(VT_I8, kI8Max)},
    {"TextI8Lowest", Text(u"-9223372036854775808"), VT_I8, S_OK, Int(VT_I8, kI8Min)},
    {"TextUI8Highest", Text(u"18446744073709551615"), VT_UI8, S_OK, Int(VT_UI8, -1)},
    {"TextOutOfUI8", Text(u"18446744073709551616"), VT_UI8, DISP_E_OVERFLOW},
    {"TextOutOfI8", Text(u"9223372036854775808"), VT_I8, DISP_E_OVERFLOW},

    // Text to Boolean: the words in any case, or a number.
    {"TextTrue", Text(u"True"), VT_BOOL, S_OK, Bool(true)},
    {"TextFalseMixedCase", Text(u"fALSE"), VT_BOOL, S_OK, Bool(false)},
    {"TextTrueBlanks", Text(u" true "), VT_BOOL, S_OK, Bool(true)},
    {"TextZeroToBool", Text(u"0"), VT_BOOL, S_OK, Bool(false)},
    {"TextNumberToBool", Text(u"-3"), VT_BOOL, S_OK, Bool(true)},
    {"TextOtherWordToBool", Text(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH},

    // To text.
    {"TrueToText", Bool(true), VT_BSTR, S_OK, Text(u"-1")},
    {"FalseToText", Bool(false), VT_BSTR, S_OK, Text(u"0")},
    {"TrueToWord", Bool(true), VT_BSTR, S_OK, Text(u"True"), VARIANT_ALPHABOOL},
    {"FalseToWord", Bool(false), VT_BSTR, S_OK, Text(u"False"), VARIANT_ALPHABOOL},
    {"R8Fraction", R8(1.5), VT_BSTR, S_OK, Text(u"1.5")},
    {"R8Whole", R8(100), VT_BSTR, S_OK, Text(u"100")},
    {"R8Tenth", R8(0.1), VT_BSTR, S_OK, Text(u"0.1")},
    {"R8Negative", R8(-0.25), VT_BSTR, S_OK, Text(u"-0.25")},
    {"R8ShortestRoundTrip", R8(0.1 + 0.2), VT_BSTR, S_OK, Text(u"0.30000000000000004")},
    {"R8NegativeZero", R8(-0.0), VT_BSTR, S_OK, Text(u"0")},
    {"R8Large", R8(1.2345678901234568e20), VT_BSTR, S_OK, Text(u"123456789012345680000")},
    {"R8Huge", R8(1e21), VT_BSTR, S_OK, Text(u"1E+21")},
    {"R8Tiny", R8(1e-7), VT_BSTR, S_OK, Text(u"1E-07")},
    {"R4Shortest", R4(1.1), VT_BSTR, S_OK, Text(u"1.1")},
    {"I4ToText", I4(-123), VT_BSTR, S_OK, Text(u"-123")},
    {"UI1ToText", Int(VT_UI1, 200), VT_BSTR, S_OK, Text(u"200")},
    {"I8LowestToText", Int(VT_I8, kI8Min), VT_BSTR, S_OK, Text(u"-9223372036854775808")},

    // SCODEs are 32-bit patterns; they are not numbers, texts or Booleans.
    {"ErrorToI4", Error(DISP_E_PARAMNOTFOUND), VT_I4, S_OK, I4(DISP_E_PARAMNOTFOUND)},
    {"ErrorToUI4", Error(DISP_E_PARAMNOTFOUND), VT_UI4, S_OK, Int(VT_UI4, 0x80020004)},
    {"I4ToError", I4(E_FAIL), VT_ERROR, S_OK, Error(E_FAIL)},
    {"UI4ToError", Int(VT_UI4, 0x80020004), VT_ERROR, S_OK, Error(DISP_E_PARAMNOTFOUND)},
    {"ErrorToText", Error(E_FAIL), VT_BSTR, DISP_E_TYPEMISMATCH},
    {"ErrorToBool", Error(E_FAIL), VT_BOOL, DISP_E_TYPEMISMATCH},
    {"ErrorToR8", Error(E_FAIL), VT_R8, DISP_E_TYPEMISMATCH},
    {"TextToError", Text(u"1"), VT_ERROR, DISP_E_TYPEMISMATCH},

    // Targets that are no conversion at all.
    {"ToVariant", I4(1), VT_VARIANT, DISP_E_BADVARTYPE},
    {"ToReference", I4(1), VT_BYREF | VT_I4, DISP_E_BADVARTYPE},
    {"ToUnknownType", I4(1), 0x7FF, DISP_E_BADVARTYPE},
    {"ToUnsupportedDate", I4(1), VT_DATE, DISP_E_TYPEMISMATCH},
    {"ToArrayOfOtherType", I4(1), VT_ARRAY | VT_I4, DISP_E_TYPEMISMATCH},
};

// Needs no state of its own; it only hands each row to the test through GetParam.
class ChangeType : public testing::TestWithParam<Conversion> {};

TEST_P(ChangeType, GivesValueOrError)
{
    const Conversion& c = GetParam();
    // Both start as VT_EMPTY, which is why a failed conversion must leave dest.vt at VT_EMPTY
    // below.
    ScopedVariant source, dest;
    Fill(&source, c.source);
    ASSERT_EQ(VariantChangeType(&dest, &source, c.flags, c.target), c.result);
    if (SUCCEEDED(c.result)) {
        ExpectHolds(dest, c.expected);
    } else {
        EXPECT_EQ(dest.vt, VT_EMPTY);
    }
    ExpectHolds(source, c.source);  // the source is only read
}

// The lambda names each case after its row; without it the cases would only be numbered.
INSTANTIATE_TEST_SUITE_P(Table, ChangeType, testing::ValuesIn(kConversions),
                         [](const testing::TestParamInfo<Conversion>& info) { return info.param.name; });

// A text that reads back as the value it came from.
TEST(ChangeTypeText, RealsRoundTrip)
{
    // Chosen for their digits and extremes: 1.0 / 3 has no finite decimal form, 5e-324 is the
    // smallest positive double and 1.7976931348623157e308 the largest finite one.
    const double values[] = {1.0 / 3, -123456.789, 5e-324, 1.7976931348623157e308, 2.5e-6, 9.87654321e15};
    for (double value : values) {
        ScopedVariant v, text, back;
        Fill(&v, R8(value));
        ASSERT_EQ(VariantChangeType(&text, &v, 0, VT_BSTR), S_OK);
        ASSERT_EQ(VariantChangeType(&back, &text, 0, VT_R8), S_OK) << value;
        // Equality is exact on purpose: a text with one digit too few would read back as a
        // neighbouring double. The message narrows each character to char, which loses nothing for
        // the ASCII text of a number.
        EXPECT_EQ(back.dblVal, value) << std::string(text.bstrVal, text.bstrVal + SysStringLen(text.bstrVal));
    }
}

TEST(ChangeTypeReference, SourceIsDereferenced)
{
    LONG number = 12;
    ScopedVariant ref, dest;
    // A VT_BYREF variant does not own what it points at, so clearing it leaves number alone. The
    // variable must outlive the reference.
    ref.vt = VT_BYREF | VT_I4;
    ref.plVal = &number;
    ASSERT_EQ(VariantChangeType(&dest, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(TextOf(dest.bstrVal), u"12");

    ScopedVariant inner, toVariant, fromVariant;
    Fill(&inner, Text(u"7"));
    // Two steps are needed here: follow the pointer to inner, then parse its text "7". Declaring
    // inner first means it is destroyed after the variant that points at it.
    toVariant.vt = VT_BYREF | VT_VARIANT;
    toVariant.pvarVal = &inner;
    ASSERT_EQ(VariantChangeType(&fromVariant, &toVariant, 0, VT_I4), S_OK);
    ExpectHolds(fromVariant, I4(7));
    ExpectHolds(inner, Text(u"7"));

    // Converting a reference to its own type yields the value, not the reference.
    ScopedVariant same;
    ASSERT_EQ(VariantChangeType(&same, &ref, 0, VT_I4), S_OK);
    ExpectHolds(same, I4(12));
}

TEST(ChangeTypeInPlace, ReplacesTheSource)
{
    ScopedVariant v;
    Fill(&v, Text(u"12"));
    // Source and destination are the same VARIANT, so the text has to be read before its BSTR is
    // freed and the result stored.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    ExpectHolds(v, I4(12));

    LONG number = 3;
    // Assigning vt directly is fine only because v now holds a VT_I4, which owns nothing; over a
    // BSTR it would leak.
    v.vt = VT_BYREF | VT_I4;
    v.plVal = &number;
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    ExpectHolds(v, I4(3));
}

TEST(ChangeTypeFailure, DestinationIsUntouched)
{
    ScopedVariant dest, source;
    Fill(&dest, Text(u"keep"));
    // Remembering the pointer shows that the very same string survives, not an equal copy of it.
    const BSTR kept = dest.bstrVal;
    Fill(&source, Text(u"abc"));
    EXPECT_EQ(VariantChangeType(&dest, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(dest.vt, VT_BSTR);
    EXPECT_EQ(dest.bstrVal, kept);

    // In place, a failure must not have cleared the source on the way: "abc" is still there
    // afterwards.
    EXPECT_EQ(VariantChangeType(&source, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);
    ExpectHolds(source, Text(u"abc"));
    EXPECT_EQ(VariantChangeType(nullptr, &source, 0, VT_I4), E_INVALIDARG);
}

TEST(ChangeTypeObject, ValueTypesReadTheDefaultProperty)
{
    CountingObject object;
    ScopedVariant value;
    Fill(&value, I4(5));
    // SetValue stores a copy made by VariantCopy, so value stays the test's to clear.
    object.SetValue(value);
    {
        ScopedVariant source, dest;
        // Pays for the reference that source will release when it is cleared or overwritten. The
        // object lives on the stack and starts at 1, so the count is now 2.
        object.AddRef();
        source.vt = VT_DISPATCH;
        source.pdispVal = &object;
        // The conversion goes through Invoke: DISPID_VALUE yields the VT_I4 5, which is then
        // turned into the text "5". The counter shows the property was read exactly once.
        ASSERT_EQ(VariantChangeType(&dest, &source, 0, VT_BSTR), S_OK);
        ExpectHolds(dest, Text(u"5"));
        EXPECT_EQ(object.valueReads(), 1);

        ScopedVariant untouched;
        // VARIANT_NOVALUEPROP forbids reading the default property, so the object has no value to
        // offer, and the read count stays at 1.
        EXPECT_EQ(VariantChangeType(&untouched, &source, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(object.valueReads(), 1);

        // In place, the object is let go once its value has been read.
        ASSERT_EQ(VariantChangeType(&source, &source, 0, VT_R8), S_OK);
        ExpectHolds(source, R8(5));
        // Overwriting source with the number gave up its reference, taking the count from 2 to 1
        // before the scope ends.
        EXPECT_EQ(object.refs(), 1u);
    }
    // Still 1: source held a VT_R8 when it was destroyed, so there was no second release.
    EXPECT_EQ(object.refs(), 1u);

    CountingObject valueless;
    ScopedVariant source, dest;
    valueless.AddRef();
    source.vt = VT_DISPATCH;
    source.pdispVal = &valueless;
    // SetValue was never called, so Invoke answers DISP_E_MEMBERNOTFOUND; the caller sees a type
    // mismatch instead of that code.
    EXPECT_EQ(VariantChangeType(&dest, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(dest.vt, VT_EMPTY);
}

TEST(ChangeTypeObject, InterfacesConvertByQueryInterface)
{
    CountingObject dispatch;
    // Constructed with false, it answers QueryInterface for IUnknown but refuses IDispatch.
    CountingObject plain(false);
    {
        ScopedVariant source, asUnknown;
        dispatch.AddRef();
        source.vt = VT_DISPATCH;
        source.pdispVal = &dispatch;
        ASSERT_EQ(VariantChangeType(&asUnknown, &source, 0, VT_UNKNOWN), S_OK);
        EXPECT_EQ(asUnknown.vt, VT_UNKNOWN);
        EXPECT_EQ(asUnknown.punkVal, dispatch.unknown());
        // Three references: the test's own, the one source holds, and the one QueryInterface added
        // for asUnknown.
        EXPECT_EQ(dispatch.refs(), 3u);

        ScopedVariant unknown, dest;
        plain.AddRef();
        unknown.vt = VT_UNKNOWN;
        unknown.punkVal = plain.unknown();
        Fill(&dest, I4(9));
        // The refusal from QueryInterface comes through as it is, not as DISP_E_TYPEMISMATCH, and
        // dest keeps its 9.
        EXPECT_EQ(VariantChangeType(&dest, &unknown, 0, VT_DISPATCH), E_NOINTERFACE);
        ExpectHolds(dest, I4(9));
        // Without IDispatch there is no default property to read, so a value type cannot be
        // reached.
        EXPECT_EQ(VariantChangeType(&dest, &unknown, 0, VT_I4), DISP_E_TYPEMISMATCH);

        ScopedVariant empty, nothing;
        // Empty converts to an interface type as a null pointer, and that counts as success.
        ASSERT_EQ(VariantChangeType(&nothing, &empty, 0, VT_DISPATCH), S_OK);
        EXPECT_EQ(nothing.vt, VT_DISPATCH);
        EXPECT_EQ(nothing.pdispVal, nullptr);
    }
    // The scope above has cleared its variants, so only the test's first reference to each object
    // may remain.
    EXPECT_EQ(dispatch.refs(), 1u);
    EXPECT_EQ(plain.refs(), 1u);
}

}  // namespace
