// VARIANT lifetime: what VariantClear frees and what VariantCopy and
// VariantCopyInd duplicate.
#include <gtest/gtest.h>

#include "oleaut_fakes.h"

using oleaut_test::CountingObject;
using oleaut_test::ScopedVariant;
using oleaut_test::TextOf;

namespace {

// Checks who owns what a VARIANT holds, mostly by counting references on a CountingObject that
// starts at 1. HoldObject stores the object with an extra reference, which clearing the variant
// gives back. It overwrites the variant without clearing it, so it must be given an empty one.
// Objects are declared before the variants that hold them, because locals are destroyed in reverse
// order and ScopedVariant clears itself at the end of its scope.
void HoldObject(VARIANT* v, CountingObject& object)
{
    object.AddRef();
    v->vt = VT_DISPATCH;
    v->pdispVal = &object;
}

TEST(Variant, CopyDuplicatesTextIndependently)
{
    ScopedVariant source, copy;
    // The NUL in the middle shows that copying goes by the BSTR's stored length. A copy that
    // stopped at the NUL would keep only "x".
    const OLECHAR text[] = {u'x', 0, u'y'};
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocStringLen(text, 3);
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    ASSERT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, source.bstrVal);
    EXPECT_EQ(TextOf(copy.bstrVal), WString(text, 3));
    // Frees the source's string first, so the next check would fail if the copy still pointed into
    // it.
    VariantClear(&source);
    EXPECT_EQ(TextOf(copy.bstrVal), WString(text, 3));
}

TEST(Variant, CopyAndClearCountReferences)
{
    CountingObject object;
    {
        ScopedVariant source, copy;
        HoldObject(&source, object);
        ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
        EXPECT_EQ(copy.pdispVal, &object);
        // One reference each for the object itself, source and copy.
        EXPECT_EQ(object.refs(), 3u);
        ASSERT_EQ(VariantClear(&copy), S_OK);
        EXPECT_EQ(copy.vt, VT_EMPTY);
        EXPECT_EQ(object.refs(), 2u);
        ASSERT_EQ(VariantCopy(&source, &source), S_OK);  // onto itself: nothing changes
        EXPECT_EQ(object.refs(), 2u);
    }
    // Leaving the block cleared source, the last variant holding the object.
    EXPECT_EQ(object.refs(), 1u);
}

TEST(Variant, CopyReleasesWhatTheDestinationHeld)
{
    CountingObject old;
    ScopedVariant dest, source;
    HoldObject(&dest, old);
    source.vt = VT_I4;
    source.lVal = 7;
    ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
    // The count went from 1 to 2 in HoldObject and returns to 1 when the copy overwrites dest.
    EXPECT_EQ(old.refs(), 1u);
    EXPECT_EQ(dest.vt, VT_I4);
    EXPECT_EQ(dest.lVal, 7);
}

TEST(Variant, CopyOfArrayIsDeep)
{
    ScopedVariant source, copy;
    source.vt = VT_ARRAY | VT_I4;
    source.parray = SafeArrayCreateVector(VT_I4, 0, 2);
    LONG index = 1, value = 42;
    ASSERT_EQ(SafeArrayPutElement(source.parray, &index, &value), S_OK);
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    ASSERT_NE(copy.parray, source.parray);
    // The variable is reused: 5 goes into the copy, then the read from the source overwrites it
    // with 42 if the arrays are separate.
    value = 5;
    ASSERT_EQ(SafeArrayPutElement(copy.parray, &index, &value), S_OK);
    ASSERT_EQ(SafeArrayGetElement(source.parray, &index, &value), S_OK);
    EXPECT_EQ(value, 42);
}

TEST(Variant, ReferencesOwnNothing)
{
    CountingObject object;
    IDispatch* held = &object;
    ScopedVariant ref, copy;
    ref.vt = VT_BYREF | VT_DISPATCH;
    ref.ppdispVal = &held;
    ASSERT_EQ(VariantCopy(&copy, &ref), S_OK);
    // Copying a by-reference variant copies only the address of held, so no reference is added,
    // and clearing either variant releases none.
    EXPECT_EQ(copy.ppdispVal, &held);
    EXPECT_EQ(object.refs(), 1u);
    ASSERT_EQ(VariantClear(&copy), S_OK);
    ASSERT_EQ(VariantClear(&ref), S_OK);
    EXPECT_EQ(object.refs(), 1u);
}

TEST(Variant, CopyIndResolvesReferences)
{
    BSTR text = SysAllocString(u"by reference");
    ScopedVariant ref, copy;
    ref.vt = VT_BYREF | VT_BSTR;
    ref.pbstrVal = &text;
    ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
    ASSERT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, text);
    EXPECT_EQ(TextOf(copy.bstrVal), u"by reference");
    // The variant only pointed at this string, so clearing it would not free it.
    SysFreeString(text);

    CountingObject object;
    ScopedVariant inner;
    HoldObject(&inner, object);
    ScopedVariant toVariant, copied;
    toVariant.vt = VT_BYREF | VT_VARIANT;
    toVariant.pvarVal = &inner;
    ASSERT_EQ(VariantCopyInd(&copied, &toVariant), S_OK);
    EXPECT_EQ(copied.vt, VT_DISPATCH);
    // The object, inner and copied hold one reference each. toVariant adds none, as it only points
    // at inner.
    EXPECT_EQ(object.refs(), 3u);

    // In place: the reference is replaced by a copy of what it pointed at.
    ASSERT_EQ(VariantCopyInd(&toVariant, &toVariant), S_OK);
    EXPECT_EQ(toVariant.vt, VT_DISPATCH);
    // toVariant now owns a reference of its own. The three clears below bring the count from 4
    // back to 1.
    EXPECT_EQ(object.refs(), 4u);
    VariantClear(&toVariant);
    VariantClear(&copied);
    VariantClear(&inner);
    EXPECT_EQ(object.refs(), 1u);
}

TEST(Variant, InvalidTypesAreRefusedAndLeaveDestinationAlone)
{
    ScopedVariant bad, dest;
    bad.vt = 0x0FFF;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    dest.vt = VT_I4;
    dest.lVal = 3;
    EXPECT_EQ(VariantCopy(&dest, &bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(dest.vt, VT_I4);
    EXPECT_EQ(dest.lVal, 3);
    // Gives bad a valid type again, so it can serve as the destination below and be cleared at the
    // end of its scope.
    bad.vt = VT_EMPTY;

    ScopedVariant nested, ref;
    nested.vt = VT_BYREF | VT_VARIANT;
    nested.pvarVal = &dest;
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &nested;  // a reference to a reference to a VARIANT
    // Only one level of reference to a VARIANT is resolved. The earlier test reaches a plain
    // VARIANT in one step, while here the target is itself such a reference.
    EXPECT_EQ(VariantCopyInd(&bad, &ref), E_INVALIDARG);
    EXPECT_EQ(bad.vt, VT_EMPTY);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(Variant, LockedArrayIsNotCleared)
{
    ScopedVariant v;
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
    ASSERT_EQ(SafeArrayLock(v.parray), S_OK);
    EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
    // The refused clear leaves the type and the array in place, so the array can be unlocked
    // through v and cleared again.
    EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
    ASSERT_EQ(SafeArrayUnlock(v.parray), S_OK);
    EXPECT_EQ(VariantClear(&v), S_OK);
}

}  // namespace
