// Starting COM per thread, and resolving ProgIDs in the class registry.
#include <fstream>
#include <thread>

#include "platform/com/hresult_text.h"
#include "platform/com/tests/registry_fixture.h"

namespace {

using comrt::RegistryKey;
using comrt_test::Sz;

// The three ids differ only in their first field. In text the first two bytes of the last field
// form the fourth group and the other six the fifth, so kSecond reads
// {10000002-AAAA-BBBB-CCCC-DDDDEEEEFFFF}, as the resolution cases spell it.
const CLSID kFirst = {0x10000001, 0xAAAA, 0xBBBB, {0xCC, 0xCC, 0xDD, 0xDD, 0xEE, 0xEE, 0xFF, 0xFF}};
const CLSID kSecond = {0x10000002, 0xAAAA, 0xBBBB, {0xCC, 0xCC, 0xDD, 0xDD, 0xEE, 0xEE, 0xFF, 0xFF}};
const CLSID kThird = {0x10000003, 0xAAAA, 0xBBBB, {0xCC, 0xCC, 0xDD, 0xDD, 0xEE, 0xEE, 0xFF, 0xFF}};

// The tests that call this do not register kFirst as a class, so it is not expected to succeed.
// What matters is which failure comes back: thread not started, registry unreadable or class
// unknown.
HRESULT ActivateAnything()
{
    IUnknown* object = nullptr;
    HRESULT hr = CoCreateInstance(kFirst, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object));
    if (object) object->Release();
    return hr;
}

// The count on the main thread goes to 1 with S_OK, to 2 with S_FALSE, stays at 2 when the other
// model is refused, and then returns to 0 through two calls of CoUninitialize.
TEST(ComStartup, StartsAreCountedPerThread)
{
    comrt_test::TempRegistry registry;
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    // The thread keeps its model; a refused start is not counted.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);

    // The new thread starts from zero although the main thread holds two starts, and it may choose
    // the multithreaded model that was just refused there.
    std::thread([] {
        EXPECT_EQ(ActivateAnything(), CO_E_NOTINITIALIZED);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    }).join();

    CoUninitialize();
    // The class is still unknown, so the activation fails, but for a reason other than a missing
    // start.
    EXPECT_NE(ActivateAnything(), CO_E_NOTINITIALIZED);  // one start left
    // Discards the error information of that failure, so the description checked below can only
    // come from the activation after the last CoUninitialize.
    comrt_test::TakeErrorInfo();
    CoUninitialize();
    EXPECT_EQ(ActivateAnything(), CO_E_NOTINITIALIZED);
    EXPECT_EQ(comrt_test::TakeErrorInfo().description, "CoInitialize has not been called on this thread");

    CoUninitialize();  // unmatched: harmless
    // S_OK shows that the extra CoUninitialize did not push the count below zero. The thread,
    // apartment threaded before, may also pick another model once its count has reached zero.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

// The fixture never calls CoInitialize: translating between ProgIDs and class ids has to work on a
// thread that has not started COM.
class ProgIdResolution : public ::testing::Test {
protected:
    void SetUp() override
    {
        const WString first = FromUtf8(comrt_test::GuidText(kFirst));
        const WString second = FromUtf8(comrt_test::GuidText(kSecond));
        const WString third = FromUtf8(comrt_test::GuidText(kThird));
        registry.Edit([&](RegistryKey& root) {
            // A null clsid or curVer leaves out that subkey, which is how the incomplete entries
            // are made.
            auto progId = [&](const char16_t* name, const WString* clsid, const char16_t* curVer) {
                RegistryKey& key = root.CreateSubkey(name);
                if (clsid) key.CreateSubkey(u"CLSID").SetValue(u"", Sz(clsid->c_str()));
                if (curVer) key.CreateSubkey(u"CurVer").SetValue(u"", Sz(curVer));
            };
            // Chain names its current version two steps on; its own CLSID is older.
            progId(u"Chain", &first, u"Chain.2");
            // Written in lower case while the key is Chain.3, so following the chain also needs a
            // lookup that ignores case.
            progId(u"Chain.2", nullptr, u"chain.3");
            progId(u"Chain.3", &third, nullptr);
            // Its current version is itself in other letters. That has to end the search with its
            // own CLSID and not count as a loop.
            progId(u"Self", &first, u"SELF");
            // The current version does not exist, so the entry's own CLSID, kSecond, is the
            // expected answer.
            progId(u"Dangling", &second, u"Not.Registered");
            // Both entries have a valid CLSID, so only the loop can make the lookup fail.
            progId(u"Loop.A", &first, u"Loop.B");
            progId(u"Loop.B", &first, u"Loop.A");
            progId(u"NoClsid", nullptr, nullptr);
            root.CreateSubkey(u"BadClsid").CreateSubkey(u"CLSID").SetValue(u"", Sz(u"{not-a-guid}"));
            RegistryKey& cls = root.CreateSubkey(u"CLSID").CreateSubkey(third);
            cls.CreateSubkey(u"ProgID").SetValue(u"", Sz(u"Chain.3"));
            // Registered as a class but without a ProgID subkey, for the reverse lookup that must
            // fail.
            root.CreateSubkey(u"CLSID").CreateSubkey(second);
        });
    }

    comrt_test::TempRegistry registry;
};

struct ProgIdCase {
    const char16_t* progId;
    HRESULT hr;
    const CLSID* clsid;
    const char* description;
};

TEST_F(ProgIdResolution, CLSIDFromProgIDFollowsCurVer)
{
    // Chain leads through Chain.2 to Chain.3 and so gives kThird, not its own kFirst. Text in
    // class id form is read as an id, and when malformed it is reported as an invalid class
    // string, not as an unknown ProgID.
    const ProgIdCase cases[] = {
        {u"Chain", S_OK, &kThird, ""},
        {u"CHAIN.2", S_OK, &kThird, ""},
        {u"Self", S_OK, &kFirst, ""},
        {u"Dangling", S_OK, &kSecond, ""},
        {u"{10000002-AAAA-BBBB-CCCC-DDDDEEEEFFFF}", S_OK, &kSecond, ""},
        {u"{10000002-AAAA-BBBB}", CO_E_CLASSSTRING, &GUID_NULL, "Invalid class string: {10000002-AAAA-BBBB}"},
        {u"Loop.A", CO_E_CLASSSTRING, &GUID_NULL, "form a loop"},
        {u"NoClsid", CO_E_CLASSSTRING, &GUID_NULL, "ProgID NoClsid has no CLSID"},
        {u"BadClsid", CO_E_CLASSSTRING, &GUID_NULL, "ProgID BadClsid has an invalid CLSID: {not-a-guid}"},
        {u"Not.Registered", CO_E_CLASSSTRING, &GUID_NULL, "Unknown ProgID: Not.Registered"},
        {u"", CO_E_CLASSSTRING, &GUID_NULL, "Unknown ProgID: "},
    };
    for (const ProgIdCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.progId));
        // Starts as a real id, so the failing rows prove that the call resets the output to
        // GUID_NULL.
        CLSID clsid = kFirst;
        EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), c.hr);
        EXPECT_EQ(clsid, *c.clsid);
        if (FAILED(c.hr)) {
            EXPECT_NE(comrt_test::TakeErrorInfo().description.find(c.description), std::string::npos);
        }
    }
}

TEST_F(ProgIdResolution, ProgIDFromCLSID)
{
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(kThird, &progId), S_OK);
    EXPECT_EQ(WString(progId), u"Chain.3");
    CoTaskMemFree(progId);

    for (const CLSID* clsid : {&kFirst, &kSecond}) {  // unregistered; registered without a ProgID
        // On the first pass progId still holds the pointer freed above, so the null check below
        // shows that a failing call clears its output.
        EXPECT_EQ(ProgIDFromCLSID(*clsid, &progId), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(progId, nullptr);
        EXPECT_NE(comrt_test::TakeErrorInfo().description.find(comrt_test::GuidText(*clsid)), std::string::npos);
    }
}

TEST(ActivationRegistry, MalformedRegistryIsReportedByItsPath)
{
    comrt_test::TempRegistry registry;
    std::ofstream(registry.Path()) << "{ not json";
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"Any.Thing", &clsid), REGDB_E_READREGDB);
    EXPECT_NE(comrt_test::TakeErrorInfo().description.find(registry.Path()), std::string::npos);

    // The ProgID lookup above needed no start, but activation does. Without this the answer would
    // be CO_E_NOTINITIALIZED and the registry would not be reached.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(ActivateAnything(), REGDB_E_READREGDB);
    EXPECT_NE(comrt_test::TakeErrorInfo().description.find(registry.Path()), std::string::npos);
    CoUninitialize();
}

TEST(HResultTexts, KnownCodesHaveTextsAndOthersTheirNumber)
{
    EXPECT_EQ(comrt::HResultText(DISP_E_TYPEMISMATCH), u"Type mismatch.");
    EXPECT_EQ(comrt::HResultText(REGDB_E_CLASSNOTREG), u"Class not registered.");
    // A code without a text of its own is shown as its number in hexadecimal.
    EXPECT_EQ(comrt::HResultText(static_cast<HRESULT>(0x80001234u)), u"Unknown error 0x80001234.");
}

}  // namespace
