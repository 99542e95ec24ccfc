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
