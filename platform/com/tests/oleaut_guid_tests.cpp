// GUID texts and the task allocator that hands them out.
#include <gtest/gtest.h>

#include <cstring>

#include "oleaut_fakes.h"

namespace {

// Checks that GUIDs turn into braced upper-case text and back, which texts the parsers refuse, and
// how the task allocator treats zero sizes and null pointers. TextOfGuid formats into a stack
// buffer of 39 units, 38 for the text and one for the terminator, and the return value it expects
// counts both. Text from StringFromCLSID is allocated instead, so its caller frees it with
// CoTaskMemFree.
WString TextOfGuid(REFGUID guid)
{
    OLECHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(guid, buffer, 39), 39);
    return buffer;
}

TEST(GuidText, WellKnownIdentifiers)
{
    EXPECT_EQ(TextOfGuid(IID_IUnknown), u"{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(TextOfGuid(IID_IDispatch), u"{00020400-0000-0000-C000-000000000046}");
    EXPECT_EQ(TextOfGuid(IID_IErrorInfo), u"{1CF2B120-547D-101B-8E65-08002B2BD119}");
    EXPECT_EQ(TextOfGuid(IID_ISupportErrorInfo), u"{DF0B3D60-548F-101B-8E65-08002B2BD119}");
    EXPECT_EQ(TextOfGuid(CLSID_PSOAInterface), u"{00020424-0000-0000-C000-000000000046}");
    EXPECT_EQ(TextOfGuid(GUID_NULL), u"{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidText, RoundTripsInEitherCase)
{
    // The first two bytes of the last member form the fourth group, 9C0D, and the other six form
    // the fifth, 1E2F3A4B5C6D.
    const GUID guid = {0x12AB34CD, 0x56EF, 0x7A8B, {0x9C, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B, 0x5C, 0x6D}};
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(guid, &text), S_OK);
    EXPECT_EQ(WString(text), u"{12AB34CD-56EF-7A8B-9C0D-1E2F3A4B5C6D}");
    CLSID parsed{};
    ASSERT_EQ(CLSIDFromString(text, &parsed), S_OK);
    EXPECT_EQ(parsed, guid);
    CoTaskMemFree(text);

    IID lower{};
    ASSERT_EQ(IIDFromString(u"{12ab34cd-56ef-7a8b-9c0d-1e2f3a4b5c6d}", &lower), S_OK);
    EXPECT_EQ(lower, guid);
}

TEST(GuidText, BufferMustHoldTheTerminator)
{
    OLECHAR buffer[39];
    // 38 units would hold 32 digits, 4 dashes and 2 braces, but not the terminator, so the result
    // is 0.
    EXPECT_EQ(StringFromGUID2(IID_IUnknown, buffer, 38), 0);
    EXPECT_EQ(StringFromGUID2(IID_IUnknown, nullptr, 39), 0);
}

TEST(GuidText, NullTextIsTheNullGuid)
{
    // Starts as something other than GUID_NULL, so the check below proves that the call wrote to
    // it.
    CLSID clsid = IID_IDispatch;
    EXPECT_EQ(CLSIDFromString(nullptr, &clsid), S_OK);
    EXPECT_EQ(clsid, GUID_NULL);
    EXPECT_EQ(CLSIDFromString(u"{00000000-0000-0000-C000-000000000046}", nullptr), E_INVALIDARG);
}

TEST(GuidText, MalformedTextsAreRejected)
{
    const char16_t* malformed[] = {
        u"",
        u"00020400-0000-0000-C000-000000000046",     // no braces
        u"{00020400-0000-0000-C000-000000000046",    // no closing brace
        u"{00020400-0000-0000-C000-000000000046}x",  // trailing text
        u"{0002040-0000-0000-C000-0000000000460}",   // dash out of place
        u"{00020400-0000-0000-C000-00000000004G}",   // not a hex digit
        u"{00020400-0000-0000-C000+000000000046}",   // wrong separator
        u"{00020400-0000-0000-C000-00000000004}",    // one digit short
        u"{ 0020400-0000-0000-C000-000000000046}",   // blank
    };
    for (const char16_t* text : malformed) {
        CLSID clsid = IID_IDispatch;
        EXPECT_EQ(CLSIDFromString(text, &clsid), CO_E_CLASSSTRING) << testing::PrintToString(WString(text));
        IID iid{};
        // IIDFromString reports the same bad text with a different code than CLSIDFromString does.
        EXPECT_EQ(IIDFromString(text, &iid), E_INVALIDARG);
    }
}

TEST(TaskMemory, ReallocKeepsContents)
{
    auto* block = static_cast<char*>(CoTaskMemAlloc(4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abc", 4);
    // Growing may move the block, so only the returned pointer is used from here on.
    block = static_cast<char*>(CoTaskMemRealloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    EXPECT_EQ(CoTaskMemRealloc(block, 0), nullptr);  // frees it

    // A request for zero bytes still yields a pointer, which has to be freed.
    void* empty = CoTaskMemAlloc(0);
    EXPECT_NE(empty, nullptr);
    CoTaskMemFree(empty);
    void* fresh = CoTaskMemRealloc(nullptr, 8);
    EXPECT_NE(fresh, nullptr);
    CoTaskMemFree(fresh);
    CoTaskMemFree(nullptr);
}

}  // namespace
