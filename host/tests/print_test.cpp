/*
 * Builds VARIANT values by hand and compares the text made from them, first as plain lines, then
 * as JSON, and last checks how a parameter's flags, default and type read in a signature. The
 * small helpers fill one type tag and one field each, so a table row can state a value next to its
 * expected text. Scalars borrow their strings and targets, while arrays are handed to a Variant
 * holder that frees them.
 */
#include "print.h"

#include <gtest/gtest.h>

#include <sstream>

#include "com_ptr.h"
#include "signature.h"

namespace host {
namespace {

std::string Lines(const std::string& name, const VARIANT& value)
{
    std::ostringstream out;
    PrintValue(out, name, value);
    return out.str();
}

// Values for the case tables; none owns anything.
VARIANT Of(VARTYPE vt)
{
    // The braces zero the value, so Of(VT_DISPATCH) alone stands for a null pointer.
    VARIANT v{};
    v.vt = vt;
    return v;
}
// The string is borrowed: the Bstr it comes from must outlive the table, and the result must not
// be cleared.
VARIANT Text(BSTR text)
{
    VARIANT v = Of(VT_BSTR);
    v.bstrVal = text;
    return v;
}
VARIANT I4(LONG value)
{
    VARIANT v = Of(VT_I4);
    v.lVal = value;
    return v;
}
VARIANT UI4(ULONG value)
{
    VARIANT v = Of(VT_UI4);
    v.ulVal = value;
    return v;
}
VARIANT R8(double value)
{
    VARIANT v = Of(VT_R8);
    v.dblVal = value;
    return v;
}
VARIANT Bool(VARIANT_BOOL value)
{
    VARIANT v = Of(VT_BOOL);
    v.boolVal = value;
    return v;
}
VARIANT Missing()
{
    VARIANT v = Of(VT_ERROR);
    // This error code is how COM marks an optional argument that was left out, which is why it
    // shows as Missing and not as an error number.
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}
VARIANT RefI4(LONG* target)
{
    // Only the address is stored, so the target must still be alive when the value is printed.
    VARIANT v = Of(VT_I4 | VT_BYREF);
    v.plVal = target;
    return v;
}

TEST(PrintValue, ScalarsAsTheHostShowsThem)
{
    Bstr text("Windows Server");
    LONG number = -42;
    VARIANT inner;
    VariantInit(&inner);
    // Shares the string with text, so inner is never cleared here; doing so would free the string
    // a second time.
    inner.vt = VT_BSTR;
    inner.bstrVal = text.Get();

    const struct {
        VARIANT value;
        const char* line;
    } cases[] = {
        {Of(VT_EMPTY), "x=\n"},
        {Text(text.Get()), "x=Windows Server\n"},
        {Text(nullptr), "x=\n"},
        {I4(-7), "x=-7\n"},
        {UI4(4000000000u), "x=4000000000\n"},
        {Bool(VARIANT_TRUE), "x=True\n"},
        {Bool(VARIANT_FALSE), "x=False\n"},
        {Missing(), "x=Missing\n"},
        {RefI4(&number), "x=-42\n"},
        {[&] {
             // Two steps lead to the text: the value points to inner, and inner holds the string.
             // Both have to be followed for the line to show Windows Server.
             VARIANT v = Of(VT_VARIANT | VT_BYREF);
             v.pvarVal = &inner;
             return v;
         }(),
         "x=Windows Server\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Lines("x", c.value), c.line);
    }
}

TEST(PrintValue, ArrayOfVariantsGivesOneLinePerElement)
{
    // The new elements start as VT_EMPTY, so the one left unset prints as a name with nothing
    // after the equals sign.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    ASSERT_NE(array, nullptr);
    Variant holder;
    holder->vt = VT_ARRAY | VT_VARIANT;
    holder->parray = array;  // the holder destroys it

    VARIANT* items = nullptr;
    // Access locks the array, and a locked array cannot be destroyed, so it has to be released
    // before the holder goes out of scope.
    ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&items)), S_OK);
    items[0].vt = VT_BSTR;
    // The array owns this string once it is stored, and frees it when the array is destroyed.
    items[0].bstrVal = SysAllocString(u"DOMAIN1");
    items[1].vt = VT_I4;
    items[1].lVal = 5;
    // items[2] stays VT_EMPTY
    SafeArrayUnaccessData(array);

    EXPECT_EQ(Lines("servers", *holder.Get()), "servers[0]=DOMAIN1\nservers[1]=5\nservers[2]=\n");
    // FormatValue has to give a single text, so it shows the element count where PrintValue writes
    // a line per element.
    EXPECT_EQ(FormatValue(*holder.Get()), "(array of 3)");
}

TEST(PrintJsonValue, ScalarsAsJsonValues)
{
    Bstr text("say \"hi\"\\ \xc3\xa9\n\t\x01");
    LONG number = -42;
    // A null BSTR is an empty string, but VT_EMPTY is null. JSON has no number for infinity, so it
    // is written as a quoted string.
    const struct {
        VARIANT value;
        const char* json;
    } cases[] = {
        {Of(VT_EMPTY), "null"},
        {Of(VT_NULL), "null"},
        {Text(text.Get()), "\"say \\\"hi\\\"\\\\ \xc3\xa9\\n\\t\\u0001\""},
        {Text(nullptr), "\"\""},
        {I4(-7), "-7"},
        {UI4(4000000000u), "4000000000"},
        {R8(2.5), "2.5"},
        {R8(1.0 / 0.0), "\"inf\""},
        {Bool(VARIANT_TRUE), "true"},
        {Bool(VARIANT_FALSE), "false"},
        {Missing(), "\"Missing\""},
        {Of(VT_DISPATCH), "null"},  // a null dispatch pointer
        {RefI4(&number), "-42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::ostringstream out;
        PrintJsonValue(out, "x", c.value);
        EXPECT_EQ(out.str(), std::string("x=") + c.json + "\n");
    }
}

TEST(PrintJsonValue, ArraysAsOneJsonArray)
{
    // [ "CORP", 5, [ "A" ], (empty) ] with a nested array in the third element.
    SAFEARRAY* inner = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    SAFEARRAY* outer = SafeArrayCreateVector(VT_VARIANT, 1, 4);  // the lower bound does not show
    ASSERT_TRUE(inner && outer);
    Variant holder;
    holder->vt = VT_ARRAY | VT_VARIANT;
    holder->parray = outer;  // the holder destroys both
    VARIANT* items = nullptr;
    ASSERT_EQ(SafeArrayAccessData(inner, reinterpret_cast<void**>(&items)), S_OK);
    items[0].vt = VT_BSTR;
    items[0].bstrVal = SysAllocString(u"A");
    SafeArrayUnaccessData(inner);
    // The same pointer now addresses the outer elements. Access counts from the start of the data,
    // so items[0] is the element with index 1.
    ASSERT_EQ(SafeArrayAccessData(outer, reinterpret_cast<void**>(&items)), S_OK);
    items[0].vt = VT_BSTR;
    items[0].bstrVal = SysAllocString(u"CORP");
    items[1].vt = VT_I4;
    items[1].lVal = 5;
    items[2].vt = VT_ARRAY | VT_VARIANT;
    // From here the outer array owns the inner one, which is why a single holder is enough.
    items[2].parray = inner;
    SafeArrayUnaccessData(outer);
    EXPECT_EQ(FormatJson(*holder.Get()), "[\"CORP\",5,[\"A\"],null]");

    // An array with no elements prints as [], unlike an empty VARIANT, which prints as null.
    SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 0);
    ASSERT_NE(numbers, nullptr);
    Variant empty;
    empty->vt = VT_ARRAY | VT_I4;
    empty->parray = numbers;
    EXPECT_EQ(FormatJson(*empty.Get()), "[]");
}

TEST(Signature, ParametersShowDirectionDefaultAndType)
{
    // Without a third argument the parameter has no default at all, which differs from a default
    // that is an empty text.
    auto param = [](USHORT flags, const char* type, std::optional<std::string> dflt = std::nullopt) {
        ParamInfo p;
        p.name = "p";
        p.flags = flags;
        p.typeName = type;
        p.defaultValue = std::move(dflt);
        return p;
    };
    const struct {
        ParamInfo param;
        const char* text;
    } cases[] = {
        {param(PARAMFLAG_FIN, "BSTR"), "[in] BSTR p"},
        {param(PARAMFLAG_NONE, "I4"), "[in] I4 p"},  // IDL's implicit direction
        {param(PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT, "UI4", "0"),
         "[in, optional, defaultvalue(0)] UI4 p"},
        {param(PARAMFLAG_FIN | PARAMFLAG_FOPT, "VARIANT"), "[in, optional] VARIANT p"},
        {param(PARAMFLAG_FOUT, "BSTR*"), "[out] BSTR* p"},
        {param(PARAMFLAG_FIN | PARAMFLAG_FOUT, "VARIANT*"), "[in, out] VARIANT* p"},
        {param(PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, "I4*"), "[out, retval] I4* p"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParamText(c.param), c.text);
}

}  // namespace
}  // namespace host
