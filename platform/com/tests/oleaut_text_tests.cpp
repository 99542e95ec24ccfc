// UTF-8 <-> UTF-16 conversion and case-insensitive name comparison.
#include <gtest/gtest.h>

#include "platform/wtext.h"

namespace {

// Checks conversion between UTF-8 and UTF-16 in both directions, then case-insensitive comparison
// and upper-casing. Most tests run a table of inputs through one or two functions. Bad input does
// not make a conversion fail: the faulty parts come out as U+FFFD and the text around them is
// kept. The comparison tests look only at the sign of the result and run each pair in both orders.
TEST(WideText, RoundTripsEveryPlane)
{
    struct Case {
        const char* utf8;
        WString utf16;
    };
    // Characters above U+FFFF take two UTF-16 units. For U+1F600, subtracting 0x10000 leaves
    // 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00.
    const Case cases[] = {
        {"", u""},
        {"Name", u"Name"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", WString{0xD83D, 0xDE00}},
        {"\xF4\x8F\xBF\xBF", WString{0xDBFF, 0xDFFF}},  // U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
    }
}

TEST(WideText, UnpairedSurrogatesBecomeReplacements)
{
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(ToUtf8(WString{u'a', 0xD800, u'b'}), "a" + replacement + "b");
    // A low surrogate followed by a high one is not a pair, so each is replaced on its own.
    EXPECT_EQ(ToUtf8(WString{0xDC00, 0xD800}), replacement + replacement);
    EXPECT_EQ(ToUtf8(WString{u'x', 0xD83D}), "x" + replacement);
}

TEST(WideText, MalformedUtf8BecomesReplacements)
{
    constexpr WCHAR R = 0xFFFD;
    struct Case {
        std::string utf8;
        WString utf16;
    };
    // A valid but incomplete start of a sequence becomes a single replacement, as with E2 82
    // before "A". Where the second byte is not allowed after the first, as with E0 80 AF, the lead
    // byte and each stray continuation byte get one each.
    const Case cases[] = {
        {"\x80", WString{R}},                                    // stray continuation byte
        {"a\xC3", WString{u'a', R}},                             // truncated at the end
        {"\xC0\xAF", WString{R, R}},                             // overlong
        {"\xE0\x80\xAF", WString{R, R, R}},                      // overlong, three bytes
        {"\xED\xA0\x80", WString{R, R, R}},                      // encoded surrogate
        {"\xF4\x90\x80\x80", WString{R, R, R, R}},               // beyond U+10FFFF
        {"\xE2\x82" "A", WString{R, u'A'}},                      // cut short by a valid byte
        {"\xF0\x9F\x98" "x\xF0\x9F\x98\x80", WString{R, u'x', 0xD83D, 0xDE00}},
        {"\xFF\xFE", WString{R, R}},
        {std::string("a\0b", 3), WString{u'a', 0, u'b'}},       // NUL is an ordinary character
    };
    for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
}

TEST(WideText, NullIsEmpty)
{
    EXPECT_EQ(ToUtf8(static_cast<const WCHAR*>(nullptr)), "");
    // With a null pointer the count of 5 is ignored rather than read.
    EXPECT_EQ(ToUtf8(nullptr, 5), "");
    EXPECT_EQ(WideLength(nullptr), 0u);
    EXPECT_EQ(WideLength(u"abc"), 3u);
    // An explicit length carries the text past an embedded NUL.
    EXPECT_EQ(ToUtf8(u"ab\0c", 4), std::string("ab\0c", 4));
}

TEST(WideText, ComparesNamesIgnoringCase)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    // In "straße" the first four letters match, then U+00DF outranks "S" and decides the sign. A
    // text that is a prefix of the other sorts first, and null compares like empty text.
    const Case cases[] = {
        {u"GetValue", u"GETVALUE", 0},
        {u"\u00C9t\u00C9", u"\u00E9t\u00E9", 0},                   // Latin-1
        {u"\u0141\u00F3d\u017A", u"\u0142\u00D3D\u0179", 0},       // Latin Extended-A
        {u"\u0178", u"\u00FF", 0},                                 // Y with diaeresis pairs across blocks
        {u"\u03A3\u039F\u03A6\u0399\u0391", u"\u03C3\u03BF\u03C6\u03B9\u03B1", 0},  // Greek
        {u"\u03C2", u"\u03A3", 0},                                 // final sigma
        {u"\u0386", u"\u03AC", 0},                                 // accented alpha
        {u"\u041F\u0440\u0418\u0432\u0435\u0442", u"\u043F\u0420\u0438\u0412\u0415\u0422", 0},  // Cyrillic
        {u"\u0401", u"\u0451", 0},                                 // Yo
        {u"\u0130", u"i", 1},                                      // dotted capital I stays apart
        {u"stra\u00DFe", u"STRASSE", 1},                           // no multi-letter folding
        {u"\u00D7", u"\u00F7", -1},                                // signs, not letters
        {u"a", u"B", -1},
        {u"abc", u"AB", 1},
        {nullptr, u"", 0},
        {nullptr, u"a", -1},
    };
    for (const Case& c : cases) {
        const int result = CompareNoCase(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since its magnitude is not part of what is tested.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << testing::PrintToString(WString(c.a ? c.a : u""));
        EXPECT_EQ((CompareNoCase(c.b, c.a) > 0) - (CompareNoCase(c.b, c.a) < 0), -c.sign);
    }
    EXPECT_TRUE(EqualsNoCase(WString(u"ProgID"), WString(u"PROGid")));
}

TEST(WideText, UpperCasesLettersOnly)
{
    // Each letter maps to one unit, so the length stays the same: U+00FF leaves Latin-1 for
    // U+0178, both small sigmas become U+03A3, and the sharp s stays.
    EXPECT_EQ(ToUpperText(u"stra\u00DFe \u00FF \u03C3\u03C2\u03AC \u0436\u0451 \u0142\u017E 1-x"),
              u"STRA\u00DFE \u0178 \u03A3\u03A3\u0386 \u0416\u0401 \u0141\u017D 1-X");
}

}  // namespace
