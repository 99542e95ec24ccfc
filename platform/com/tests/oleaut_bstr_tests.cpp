// BSTR layout and lifetime.
#include <gtest/gtest.h>

#include <cstring>

#include "oleaut_fakes.h"

using oleaut_test::TextOf;
using oleaut_test::UniqueBstr;

namespace {

// The byte count occupies the four bytes just before the first character, so this steps back by
// sizeof bytes and copies them out with memcpy, which needs no aligned uint32_t there. The text
// must not be null.
uint32_t PrefixOf(BSTR text)
{
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof bytes, sizeof bytes);
    return bytes;
}

TEST(Bstr, HoldsByteCountBeforeTextAndNulAfter)
{
    UniqueBstr text(SysAllocString(u"héllo"));
    ASSERT_NE(text, nullptr);
    // Five UTF-16 units of two bytes each make 10; the terminator is not counted.
    EXPECT_EQ(PrefixOf(text.get()), 10u);
    EXPECT_EQ(SysStringLen(text.get()), 5u);
    EXPECT_EQ(SysStringByteLen(text.get()), 10u);
    EXPECT_EQ(text.get()[5], 0);
    EXPECT_EQ(TextOf(text.get()), u"héllo");
}

TEST(Bstr, KeepsEmbeddedNulsAndZeroesUnsourcedText)
{
    const OLECHAR withNuls[] = {u'a', 0, u'b', 0};
    // The explicit length of 4 makes the NULs at indexes 1 and 3 content; index 4 holds the added
    // terminator.
    UniqueBstr text(SysAllocStringLen(withNuls, 4));
    EXPECT_EQ(SysStringLen(text.get()), 4u);
    EXPECT_EQ(TextOf(text.get()), WString(withNuls, 4));
    EXPECT_EQ(text.get()[4], 0);

    UniqueBstr blank(SysAllocStringLen(nullptr, 3));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(TextOf(blank.get()), WString(3, 0));
    EXPECT_EQ(blank.get()[3], 0);
}

TEST(Bstr, ByteLengthMayBeOdd)
{
    UniqueBstr bytes(SysAllocStringByteLen("abc", 3));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(SysStringByteLen(bytes.get()), 3u);
    // Three bytes hold one whole character: 3 / 2 rounds down to 1.
    EXPECT_EQ(SysStringLen(bytes.get()), 1u);
    EXPECT_EQ(std::memcmp(bytes.get(), "abc\0\0", 5), 0);  // a whole NUL character follows
}

TEST(Bstr, NullIsTheEmptyText)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    UniqueBstr empty(SysAllocString(u""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty.get()), 0u);
}

TEST(Bstr, UnaddressableLengthFails)
{
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Bstr, ReallocateFromPartOfItself)
{
    BSTR text = SysAllocString(u"prefix-tail");
    // The source points into the string being replaced, so it must be copied before the old buffer
    // goes. "prefix-" is 7 characters long, hence text + 7 is "tail".
    ASSERT_TRUE(SysReAllocString(&text, text + 7));
    EXPECT_EQ(TextOf(text), u"tail");
    ASSERT_TRUE(SysReAllocStringLen(&text, text + 1, 2));
    EXPECT_EQ(TextOf(text), u"ai");
    SysFreeString(text);
}

TEST(Bstr, ReallocateWithoutSourceKeepsWhatFits)
{
    BSTR text = SysAllocString(u"abcdef");
    ASSERT_TRUE(SysReAllocStringLen(&text, nullptr, 3));
    EXPECT_EQ(TextOf(text), u"abc");
    // Growing from 3 to 5 keeps "abc" and zeroes the two new characters.
    ASSERT_TRUE(SysReAllocStringLen(&text, nullptr, 5));
    EXPECT_EQ(TextOf(text), WString(u"abc\0\0", 5));
    ASSERT_TRUE(SysReAllocString(&text, nullptr));
    // The null source left no string, so nothing remains to free.
    EXPECT_EQ(text, nullptr);
}

}  // namespace
