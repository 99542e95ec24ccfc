/*
 * Checks how command-line literals become VARIANTs, using tables of tokens. Good tokens go through
 * ParseLiteral and LiteralToVariant and are compared by type and value; bad ones must make
 * ParseLiteral throw a UsageError with a helpful message.
 */
#include "arguments.h"

#include <gtest/gtest.h>

#include "errors.h"

namespace host {
namespace {

// An expected result. Which of number and text counts depends on vt, and text is null for the
// numeric and boolean cases.
struct GoodLiteral {
    const char* token;
    VARTYPE vt;
    LONG number;        // I4 / UI4 (as bits) / BOOL (0 or -1)
    const char* text;   // BSTR
};

// Decimal i4 values keep to the signed range, while hexadecimal ones may use all 32 bits:
// 0x80004005 is accepted and stored as -2147467259. An unknown prefix is no error; the whole token
// is then plain text, as with the drive letter of a path.
TEST(Literals, ParseToTheVariantsServersReceive)
{
    const GoodLiteral cases[] = {
        {"plain words", VT_BSTR, 0, "plain words"},
        {"", VT_BSTR, 0, ""},
        {"text:i4:5", VT_BSTR, 0, "i4:5"},
        {"text:-", VT_BSTR, 0, "-"},
        {"text:", VT_BSTR, 0, ""},
        {"I4:5", VT_BSTR, 0, "I4:5"},  // prefixes are lower case only
        {"C:\\data\\db.mdb", VT_BSTR, 0, "C:\\data\\db.mdb"},
        {"i4:0", VT_I4, 0, nullptr},
        {"i4:-1", VT_I4, -1, nullptr},
        {"i4:2147483647", VT_I4, 2147483647, nullptr},
        {"i4:-2147483648", VT_I4, static_cast<LONG>(0x80000000u), nullptr},
        {"i4:0x7fffffff", VT_I4, 0x7fffffff, nullptr},
        {"i4:0x80004005", VT_I4, static_cast<LONG>(0x80004005u), nullptr},  // a code's bit pattern
        {"i4:-0x10", VT_I4, -16, nullptr},
        {"ui4:0", VT_UI4, 0, nullptr},
        {"ui4:4294967295", VT_UI4, static_cast<LONG>(0xFFFFFFFFu), nullptr},
        {"ui4:0xFFFFFFFF", VT_UI4, static_cast<LONG>(0xFFFFFFFFu), nullptr},
        {"bool:true", VT_BOOL, VARIANT_TRUE, nullptr},
        {"bool:false", VT_BOOL, VARIANT_FALSE, nullptr},
    };
    for (const GoodLiteral& c : cases) {
        // Names the token in a failure message, as the cases share the same assertions.
        SCOPED_TRACE(c.token);
        Variant value;
        LiteralToVariant(ParseLiteral(c.token), value.Get());
        // Stops at a wrong type, because the checks below read the union member that belongs to
        // c.vt.
        ASSERT_EQ(value->vt, c.vt);
        if (c.vt == VT_BSTR)
            EXPECT_EQ(ToUtf8(value->bstrVal), c.text);
        else if (c.vt == VT_BOOL)
            EXPECT_EQ(value->boolVal, c.number);
        else
            EXPECT_EQ(value->lVal, c.number);
    }
}

// A lone dash gives the error value by which COM Automation marks an optional argument as left
// out; text:- is the way to pass a real dash.
TEST(Literals, DashIsAnOmittedArgument)
{
    Variant value;
    LiteralToVariant(ParseLiteral("-"), value.Get());
    EXPECT_EQ(value->vt, VT_ERROR);
    EXPECT_EQ(value->scode, DISP_E_PARAMNOTFOUND);
}

struct BadLiteral {
    const char* token;
    const char* reason;  // part of the message
};

// The limits are tested one step outside the range: 2147483648 is too large for a decimal i4, and
// 0x100000000 needs a 33rd bit.
TEST(Literals, MalformedOnesAreUsageErrorsThatSayWhy)
{
    const BadLiteral cases[] = {
        {"i4:abc", "number"},
        {"i4:", "number"},
        {"i4:+5", "number"},
        {"i4: 5", "number"},
        {"i4:12abc", "number"},
        {"i4:0x", "number"},
        {"i4:1e3", "number"},
        {"i4:2147483648", "out of range"},
        {"i4:-2147483649", "out of range"},
        {"i4:0x100000000", "out of range"},
        {"i4:99999999999999999999999", "out of range"},
        {"ui4:-1", "negative"},
        {"ui4:4294967296", "out of range"},
        {"ui4:0x1FFFFFFFF", "out of range"},
        {"ui4:", "number"},
        {"bool:yes", "bool:true"},
        {"bool:", "bool:true"},
        {"bool:TRUE", "bool:true"},
    };
    for (const BadLiteral& c : cases) {
        SCOPED_TRACE(c.token);
        try {
            ParseLiteral(c.token);
            // Reached when ParseLiteral did not throw. It records a failure without leaving the
            // loop, so the remaining tokens are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            std::string message = error.what();
            // The message must quote the token exactly as it was typed, prefix included.
            EXPECT_NE(message.find(std::string("'") + c.token + "'"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace host
