// SAFEARRAY: bounds, element copies in and out, what destroying releases,
// locking, copying and resizing.
#include <gtest/gtest.h>

#include "oleaut_fakes.h"

using oleaut_test::CountingObject;
using oleaut_test::ScopedVariant;
using oleaut_test::TextOf;

namespace {

// Exercises SAFEARRAYs from creation to destruction: bounds, element ownership, locks, deep
// copies, resizing and memory layout. Most tests keep the array in a UniqueArray, whose deleter
// calls SafeArrayDestroy and so releases the elements too. A locked array refuses to be destroyed,
// so each SafeArrayAccessData needs its SafeArrayUnaccessData before the owner goes out of scope.
// Elements are copied on the way in and on the way out, which leaves the caller to free both its
// original and what it reads.
struct ArrayDeleter {
    void operator()(SAFEARRAY* psa) const { SafeArrayDestroy(psa); }
};
using UniqueArray = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

TEST(SafeArray, VariantsOfTextByIndexWithinBounds)
{
    // The arguments after the type are the lower bound and the element count, so the valid indices
    // are 1 to 3.
    UniqueArray array(SafeArrayCreateVector(VT_VARIANT, 1, 3));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array.get()), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(array.get()), sizeof(VARIANT));
    VARTYPE vt = VT_EMPTY;
    ASSERT_EQ(SafeArrayGetVartype(array.get(), &vt), S_OK);
    EXPECT_EQ(vt, VT_VARIANT);
    LONG lower = 0, upper = 0;
    ASSERT_EQ(SafeArrayGetLBound(array.get(), 1, &lower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(array.get(), 1, &upper), S_OK);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 3);
    // Dimensions are numbered from 1, so in a one-dimensional array both 2 and 0 are out of range.
    EXPECT_EQ(SafeArrayGetLBound(array.get(), 2, &lower), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(array.get(), 0, &upper), DISP_E_BADINDEX);

    const char16_t* texts[] = {u"one", u"two", u"three"};
    for (LONG i = 1; i <= 3; ++i) {
        ScopedVariant item;
        item.vt = VT_BSTR;
        item.bstrVal = SysAllocString(texts[i - 1]);
        // The array copies the VARIANT together with its text, so item can free its own string at
        // the end of each pass.
        ASSERT_EQ(SafeArrayPutElement(array.get(), &i, &item), S_OK);
    }
    for (LONG i = 1; i <= 3; ++i) {
        ScopedVariant item;
        ASSERT_EQ(SafeArrayGetElement(array.get(), &i, &item), S_OK);
        ASSERT_EQ(item.vt, VT_BSTR);
        EXPECT_EQ(TextOf(item.bstrVal), texts[i - 1]);
    }

    ScopedVariant item;
    // These are the nearest indices on either side of the valid range 1 to 3.
    for (LONG outside : {0, 4}) {
        EXPECT_EQ(SafeArrayGetElement(array.get(), &outside, &item), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayPutElement(array.get(), &outside, &item), DISP_E_BADINDEX);
    }
}

TEST(SafeArray, ElementsCopyInAndOut)
{
    UniqueArray array(SafeArrayCreateVector(VT_BSTR, 0, 1));
    LONG index = 0;
    BSTR text = SysAllocString(u"mine");
    // A BSTR is passed as the pointer itself when stored, while SafeArrayGetElement below takes
    // the address of a BSTR to fill.
    ASSERT_EQ(SafeArrayPutElement(array.get(), &index, text), S_OK);
    SysFreeString(text);  // the array holds its own copy

    BSTR out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(array.get(), &index, &out), S_OK);
    EXPECT_EQ(TextOf(out), u"mine");
    BSTR* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array.get(), reinterpret_cast<void**>(&data)), S_OK);
    // Equal text at a different address shows that reading an element allocates a new string,
    // which the caller frees.
    EXPECT_NE(out, data[0]);
    ASSERT_EQ(SafeArrayUnaccessData(array.get()), S_OK);
    SysFreeString(out);
}

TEST(SafeArray, InterfaceElementsAreCountedAndReleased)
{
    // Declared outside the block so that the objects outlive the arrays and the variant that refer
    // to them. Each starts with a count of 1.
    CountingObject first, second, insideVariant;
    {
        UniqueArray objects(SafeArrayCreateVector(VT_DISPATCH, 0, 2));
        LONG index = 0;
        ASSERT_EQ(SafeArrayPutElement(objects.get(), &index, static_cast<IDispatch*>(&first)), S_OK);
        EXPECT_EQ(first.refs(), 2u);
        ASSERT_EQ(SafeArrayPutElement(objects.get(), &index, static_cast<IDispatch*>(&second)), S_OK);
        EXPECT_EQ(first.refs(), 1u);  // the element it replaced was released
        EXPECT_EQ(second.refs(), 2u);

        IDispatch* out = nullptr;
        ASSERT_EQ(SafeArrayGetElement(objects.get(), &index, &out), S_OK);
        EXPECT_EQ(out, &second);
        // One reference belongs to the test object, one to the array and one to out, which the
        // Release below gives back.
        EXPECT_EQ(second.refs(), 3u);
        out->Release();

        UniqueArray variants(SafeArrayCreateVector(VT_VARIANT, 0, 1));
        ScopedVariant item;
        // Supplies the reference that item gives up when it is cleared at the end of the block.
        // With the object's own and the array's copy, the count comes to 3.
        insideVariant.AddRef();
        item.vt = VT_DISPATCH;
        item.pdispVal = &insideVariant;
        ASSERT_EQ(SafeArrayPutElement(variants.get(), &index, &item), S_OK);
        EXPECT_EQ(insideVariant.refs(), 3u);
    }
    EXPECT_EQ(first.refs(), 1u);
    EXPECT_EQ(second.refs(), 1u);
    EXPECT_EQ(insideVariant.refs(), 1u);
}

TEST(SafeArray, LockedArrayCannotBeDestroyedOrResized)
{
    // Held as a raw pointer because the test checks the results of SafeArrayDestroy itself,
    // including a refused call.
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 2);
    ASSERT_EQ(SafeArrayLock(array), S_OK);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    EXPECT_EQ(data, array->pvData);
    // SafeArrayAccessData takes a lock of its own on top of the one from SafeArrayLock, so both
    // must be undone before the array can be destroyed.
    EXPECT_EQ(array->cLocks, 2u);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    SAFEARRAYBOUND bigger{4, 0};
    EXPECT_EQ(SafeArrayRedim(array, &bigger), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnaccessData(array), S_OK);
    ASSERT_EQ(SafeArrayUnlock(array), S_OK);
    // One unlock too many is reported as an error, and the array can still be destroyed
    // afterwards.
    EXPECT_EQ(SafeArrayUnlock(array), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, CopyIsDeep)
{
    UniqueArray original(SafeArrayCreateVector(VT_BSTR, 5, 2));
    // With lower bound 5 and two elements the valid indices are 5 and 6, so this is the last one.
    LONG index = 6;
    BSTR text = SysAllocString(u"original");
    SafeArrayPutElement(original.get(), &index, text);
    SysFreeString(text);

    SAFEARRAY* raw = nullptr;
    ASSERT_EQ(SafeArrayCopy(original.get(), &raw), S_OK);
    UniqueArray copy(raw);
    VARTYPE vt = VT_EMPTY;
    ASSERT_EQ(SafeArrayGetVartype(copy.get(), &vt), S_OK);
    EXPECT_EQ(vt, VT_BSTR);
    LONG lower = 0;
    SafeArrayGetLBound(copy.get(), 1, &lower);
    EXPECT_EQ(lower, 5);

    // Changing the copy and then reading the original shows that the two share no strings.
    text = SysAllocString(u"changed");
    SafeArrayPutElement(copy.get(), &index, text);
    SysFreeString(text);
    BSTR out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(original.get(), &index, &out), S_OK);
    EXPECT_EQ(TextOf(out), u"original");
    SysFreeString(out);
}

TEST(SafeArray, RedimKeepsLeadingElements)
{
    UniqueArray array(SafeArrayCreateVector(VT_BSTR, 0, 3));
    for (LONG i = 0; i < 3; ++i) {
        const char16_t text[] = {char16_t(u'a' + i), 0};
        BSTR element = SysAllocString(text);
        SafeArrayPutElement(array.get(), &i, element);
        SysFreeString(element);
    }
    // A SAFEARRAYBOUND gives the count first and the lower bound second. This one keeps indices 0
    // and 1 and drops "c".
    SAFEARRAYBOUND smaller{2, 0};
    ASSERT_EQ(SafeArrayRedim(array.get(), &smaller), S_OK);
    // Four elements from lower bound 10 give indices 10 to 13. The surviving "a" and "b" move to
    // 10 and 11.
    SAFEARRAYBOUND larger{4, 10};
    ASSERT_EQ(SafeArrayRedim(array.get(), &larger), S_OK);
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(array.get(), 1, &lower);
    SafeArrayGetUBound(array.get(), 1, &upper);
    EXPECT_EQ(lower, 10);
    EXPECT_EQ(upper, 13);

    const WString expected[] = {u"a", u"b", u"", u""};
    for (LONG i = 0; i < 4; ++i) {
        LONG index = 10 + i;
        BSTR out = nullptr;
        ASSERT_EQ(SafeArrayGetElement(array.get(), &index, &out), S_OK);
        EXPECT_EQ(TextOf(out), expected[i]) << i;
        // TextOf gives empty text for a null BSTR as well, so the pointer is checked separately:
        // added elements are null, and the dropped "c" does not come back.
        if (i >= 2) {
            EXPECT_EQ(out, nullptr);
        }
        SysFreeString(out);
    }
}

TEST(SafeArray, FirstIndexVariesFastest)
{
    SAFEARRAYBOUND bounds[] = {{2, 0}, {3, 1}};  // [0..1][1..3]
    UniqueArray array(SafeArrayCreate(VT_I4, 2, bounds));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array.get()), 2u);
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(array.get(), 2, &lower);
    SafeArrayGetUBound(array.get(), 2, &upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 3);
    for (LONG j = 1; j <= 3; ++j)
        for (LONG i = 0; i <= 1; ++i) {
            LONG indices[] = {i, j};
            // Encodes both indices in the value: i = 1 and j = 3 store 13.
            LONG value = 10 * i + j;
            ASSERT_EQ(SafeArrayPutElement(array.get(), indices, &value), S_OK);
        }
    LONG* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array.get(), reinterpret_cast<void**>(&data)), S_OK);
    // The element at (i, j) sits at offset i + 2 * (j - 1), so (1, 3) is at 1 + 4 = 5, the final
    // 13.
    const LONG expected[] = {1, 11, 2, 12, 3, 13};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(data[k], expected[k]) << k;
    // Must come before the resize below, which a locked array would refuse.
    SafeArrayUnaccessData(array.get());

    // Resizing the last dimension appends whole columns.
    SAFEARRAYBOUND wider{4, 1};
    ASSERT_EQ(SafeArrayRedim(array.get(), &wider), S_OK);
    // The added column starts at offset 6, so this element keeps its place at offset 5.
    LONG indices[] = {1, 3};
    LONG value = 0;
    ASSERT_EQ(SafeArrayGetElement(array.get(), indices, &value), S_OK);
    EXPECT_EQ(value, 13);
    LONG added[] = {1, 4};
    ASSERT_EQ(SafeArrayGetElement(array.get(), added, &value), S_OK);
    // The variable held 13 from the previous read, so 0 shows that the new element was zeroed and
    // copied out.
    EXPECT_EQ(value, 0);
}

TEST(SafeArray, RefusesWhatItCannotMake)
{
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_NULL, 0, 1), nullptr);
    SAFEARRAYBOUND bound{1, 0};
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &bound), nullptr);
    // Five dimensions of 2^16 make 2^80 elements. A 64-bit product would already wrap to 0 after
    // four factors, so the size calculation has to detect overflow.
    SAFEARRAYBOUND huge[] = {{0x10000, 0}, {0x10000, 0}, {0x10000, 0}, {0x10000, 0}, {0x10000, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 5, huge), nullptr);

    LONG lower = 0, index = 0;
    EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &lower), E_INVALIDARG);
    EXPECT_EQ(SafeArrayPutElement(nullptr, &index, nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, EmptyVectorHasUsableData)
{
    UniqueArray array(SafeArrayCreateVector(VT_VARIANT, 0, 0));
    ASSERT_NE(array, nullptr);
    LONG upper = 0;
    ASSERT_EQ(SafeArrayGetUBound(array.get(), 1, &upper), S_OK);
    // The upper bound is lower + count - 1, here 0 + 0 - 1, so no index is valid.
    EXPECT_EQ(upper, -1);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array.get(), &data), S_OK);
    EXPECT_NE(data, nullptr);
    SafeArrayUnaccessData(array.get());
    LONG index = 0;
    ScopedVariant item;
    EXPECT_EQ(SafeArrayGetElement(array.get(), &index, &item), DISP_E_BADINDEX);
}

}  // namespace
