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

TEST(PrintValue, ScalarsAsTheHostShowsThem)
{
    Bstr text("Windows Server");
    LONG number = -42;
    VARIANT inner;
    VariantInit(&inner);
    inner.vt = VT_BSTR;
    inner.bstrVal = text.Get();

    const struct {
        VARIANT value;
        const char* line;
    } cases[] = {
        {[] { VARIANT v{}; v.vt = VT_EMPTY; return v; }(), "x=\n"},
        {[&] { VARIANT v{}; v.vt = VT_BSTR; v.bstrVal = text.Get(); return v; }(), "x=Windows Server\n"},
        {[] { VARIANT v{}; v.vt = VT_BSTR; v.bstrVal = nullptr; return v; }(), "x=\n"},
        {[] { VARIANT v{}; v.vt = VT_I4; v.lVal = -7; return v; }(), "x=-7\n"},
        {[] { VARIANT v{}; v.vt = VT_UI4; v.ulVal = 4000000000u; return v; }(), "x=4000000000\n"},
        {[] { VARIANT v{}; v.vt = VT_BOOL; v.boolVal = VARIANT_TRUE; return v; }(), "x=True\n"},
        {[] { VARIANT v{}; v.vt = VT_BOOL; v.boolVal = VARIANT_FALSE; return v; }(), "x=False\n"},
        {[] { VARIANT v{}; v.vt = VT_ERROR; v.scode = DISP_E_PARAMNOTFOUND; return v; }(), "x=Missing\n"},
        {[&] { VARIANT v{}; v.vt = VT_I4 | VT_BYREF; v.plVal = &number; return v; }(), "x=-42\n"},
        {[&] { VARIANT v{}; v.vt = VT_VARIANT | VT_BYREF; v.pvarVal = &inner; return v; }(), "x=Windows Server\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Lines("x", c.value), c.line);
    }
}

TEST(PrintValue, ArrayOfVariantsGivesOneLinePerElement)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    ASSERT_NE(array, nullptr);
    Variant holder;
    holder->vt = VT_ARRAY | VT_VARIANT;
    holder->parray = array;  // the holder destroys it

    VARIANT* items = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&items)), S_OK);
    items[0].vt = VT_BSTR;
    items[0].bstrVal = SysAllocString(u"DOMAIN1");
    items[1].vt = VT_I4;
    items[1].lVal = 5;
    // items[2] stays VT_EMPTY
    SafeArrayUnaccessData(array);

    EXPECT_EQ(Lines("servers", *holder.Get()), "servers[0]=DOMAIN1\nservers[1]=5\nservers[2]=\n");
    EXPECT_EQ(FormatValue(*holder.Get()), "(array of 3)");
}

TEST(PrintJsonValue, ScalarsAsJsonValues)
{
    Bstr text("say \"hi\"\\ \xc3\xa9\n\t\x01");
    LONG number = -42;
    const struct {
        VARIANT value;
        const char* json;
    } cases[] = {
        {[] {
             VARIANT v{};
             v.vt = VT_EMPTY;
             return v;
         }(),
         "null"},
        {[] {
             VARIANT v{};
             v.vt = VT_NULL;
             return v;
         }(),
         "null"},
        {[&] {
             VARIANT v{};
             v.vt = VT_BSTR;
             v.bstrVal = text.Get();
             return v;
         }(),
         "\"say \\\"hi\\\"\\\\ \xc3\xa9\\n\\t\\u0001\""},
        {[] {
             VARIANT v{};
             v.vt = VT_BSTR;
             v.bstrVal = nullptr;
             return v;
         }(),
         "\"\""},
        {[] {
             VARIANT v{};
             v.vt = VT_I4;
             v.lVal = -7;
             return v;
         }(),
         "-7"},
        {[] {
             VARIANT v{};
             v.vt = VT_UI4;
             v.ulVal = 4000000000u;
             return v;
         }(),
         "4000000000"},
        {[] {
             VARIANT v{};
             v.vt = VT_R8;
             v.dblVal = 2.5;
             return v;
         }(),
         "2.5"},
        {[] {
             VARIANT v{};
             v.vt = VT_R8;
             v.dblVal = 1.0 / 0.0;
             return v;
         }(),
         "\"inf\""},
        {[] {
             VARIANT v{};
             v.vt = VT_BOOL;
             v.boolVal = VARIANT_TRUE;
             return v;
         }(),
         "true"},
        {[] {
             VARIANT v{};
             v.vt = VT_BOOL;
             v.boolVal = VARIANT_FALSE;
             return v;
         }(),
         "false"},
        {[] {
             VARIANT v{};
             v.vt = VT_ERROR;
             v.scode = DISP_E_PARAMNOTFOUND;
             return v;
         }(),
         "\"Missing\""},
        {[] {
             VARIANT v{};
             v.vt = VT_DISPATCH;
             v.pdispVal = nullptr;
             return v;
         }(),
         "null"},
        {[&] {
             VARIANT v{};
             v.vt = VT_I4 | VT_BYREF;
             v.plVal = &number;
             return v;
         }(),
         "-42"},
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
    ASSERT_EQ(SafeArrayAccessData(outer, reinterpret_cast<void**>(&items)), S_OK);
    items[0].vt = VT_BSTR;
    items[0].bstrVal = SysAllocString(u"CORP");
    items[1].vt = VT_I4;
    items[1].lVal = 5;
    items[2].vt = VT_ARRAY | VT_VARIANT;
    items[2].parray = inner;
    SafeArrayUnaccessData(outer);
    EXPECT_EQ(FormatJson(*holder.Get()), "[\"CORP\",5,[\"A\"],null]");

    SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 0);
    ASSERT_NE(numbers, nullptr);
    Variant empty;
    empty->vt = VT_ARRAY | VT_I4;
    empty->parray = numbers;
    EXPECT_EQ(FormatJson(*empty.Get()), "[]");
}

TEST(Signature, ParametersShowDirectionDefaultAndType)
{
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
