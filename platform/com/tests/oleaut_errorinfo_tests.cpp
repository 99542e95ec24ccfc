// Error information objects and the per-thread slot they travel in.
#include <gtest/gtest.h>

#include <thread>

#include "oleaut_fakes.h"

using oleaut_test::TextOf;
using oleaut_test::UniqueBstr;

namespace {

// Current reference count of an object, read through AddRef/Release.
ULONG RefsOf(IUnknown* object)
{
    object->AddRef();
    // Release returns the count after its decrement, which equals the count before AddRef. The
    // caller must hold a reference of its own, or this would destroy the object.
    return object->Release();
}

// Returns an object whose single reference belongs to the caller: QueryInterface raises the count
// to 2, and releasing create brings it back to 1. EXPECT is used because GoogleTest's ASSERT
// macros work only in functions returning void.
IErrorInfo* NewErrorInfo(const char16_t* description)
{
    ICreateErrorInfo* create = nullptr;
    EXPECT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetDescription(const_cast<LPOLESTR>(description));
    IErrorInfo* info = nullptr;
    EXPECT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
    create->Release();
    return info;
}

TEST(ErrorInfo, ReadsBackWhatWasSet)
{
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetGUID(IID_IDispatch);
    create->SetSource(const_cast<LPOLESTR>(u"Corvane.Server"));
    create->SetDescription(const_cast<LPOLESTR>(u"Something failed"));
    create->SetHelpContext(42);

    IErrorInfo* info = nullptr;
    ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
    GUID guid{};
    ASSERT_EQ(info->GetGUID(&guid), S_OK);
    EXPECT_EQ(guid, IID_IDispatch);
    BSTR text = nullptr;
    ASSERT_EQ(info->GetSource(&text), S_OK);
    // The getter hands over a BSTR that the caller must free; the temporary UniqueBstr does so
    // once the comparison is done.
    EXPECT_EQ(TextOf(UniqueBstr(text).get()), u"Corvane.Server");
    ASSERT_EQ(info->GetDescription(&text), S_OK);
    EXPECT_EQ(TextOf(UniqueBstr(text).get()), u"Something failed");
    // Here text still holds the old, already freed pointer, so the null seen next must have been
    // written by GetHelpFile.
    ASSERT_EQ(info->GetHelpFile(&text), S_OK);
    EXPECT_EQ(text, nullptr);  // never set
    DWORD context = 0;
    ASSERT_EQ(info->GetHelpContext(&context), S_OK);
    EXPECT_EQ(context, 42u);
    info->Release();
    create->Release();
}

TEST(ErrorInfo, InterfacesShareOneIdentity)
{
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    IUnknown* fromCreate = nullptr;
    IErrorInfo* info = nullptr;
    IUnknown* fromInfo = nullptr;
    ASSERT_EQ(create->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromCreate)), S_OK);
    ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
    ASSERT_EQ(info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromInfo)), S_OK);
    EXPECT_EQ(fromCreate, fromInfo);
    // Starts as a non-null marker, so that the check below proves the failed query cleared it.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(info->QueryInterface(IID_IDispatch, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // One reference each for create, fromCreate, info and fromInfo; all four pointers count on the
    // same object.
    EXPECT_EQ(RefsOf(info), 4u);
    fromInfo->Release();
    fromCreate->Release();
    info->Release();
    // The last of the four releases must report 0, or a reference has leaked.
    EXPECT_EQ(create->Release(), 0u);
}

TEST(ErrorInfo, GetHandsOverAndClears)
{
    IErrorInfo* info = NewErrorInfo(u"first");
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
    // One reference is the test's and one the slot's.
    EXPECT_EQ(RefsOf(info), 2u);

    IErrorInfo* taken = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
    EXPECT_EQ(taken, info);
    EXPECT_EQ(RefsOf(info), 2u);  // the slot's reference is now the caller's
    taken->Release();

    // The marker shows that an empty slot still writes null to the result besides returning
    // S_FALSE.
    taken = reinterpret_cast<IErrorInfo*>(1);
    EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);
    EXPECT_EQ(taken, nullptr);
    info->Release();
}

TEST(ErrorInfo, SetReleasesTheReplacedObject)
{
    IErrorInfo* first = NewErrorInfo(u"first");
    IErrorInfo* second = NewErrorInfo(u"second");
    SetErrorInfo(0, first);
    SetErrorInfo(0, second);
    // Only the test's reference is left, as the slot let go of first when second replaced it.
    EXPECT_EQ(RefsOf(first), 1u);
    EXPECT_EQ(RefsOf(second), 2u);
    // Passing null empties the slot and releases what it held.
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(RefsOf(second), 1u);
    IErrorInfo* none = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
    first->Release();
    second->Release();
}

TEST(ErrorInfo, EachThreadHasItsOwn)
{
    IErrorInfo* mine = NewErrorInfo(u"main thread");
    IErrorInfo* theirs = NewErrorInfo(u"other thread");
    SetErrorInfo(0, mine);

    // Starts as E_FAIL, so S_FALSE can only have come from the call in the other thread.
    HRESULT seenThere = E_FAIL;
    std::thread other([&] {
        IErrorInfo* found = nullptr;
        seenThere = GetErrorInfo(0, &found);
        SetErrorInfo(0, theirs);  // left behind when the thread ends
    });
    // The join has to precede the count check, since the slot's reference to theirs is dropped
    // only as the thread ends.
    other.join();
    EXPECT_EQ(seenThere, S_FALSE);
    EXPECT_EQ(RefsOf(theirs), 1u);  // released at thread exit

    IErrorInfo* found = nullptr;
    // Neither the other thread's read nor its write touched this thread's slot, so mine is still
    // there.
    ASSERT_EQ(GetErrorInfo(0, &found), S_OK);
    EXPECT_EQ(found, mine);
    found->Release();
    mine->Release();
    theirs->Release();
}

}  // namespace
