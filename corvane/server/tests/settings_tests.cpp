// The module-wide settings, written through the property members.
#include <cstring>

#include "corvane/server/module_settings.h"
#include "test_support.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

IDispatch* NewMirelInfo()
{
    IDispatch* object = nullptr;
    // The reference obtained here belongs to the calling test, which releases it at its end.
    EXPECT_EQ(comrt::ComObject<MirelInfo>::CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&object)), S_OK);
    return object;
}

// A dispatch object that counts its references, to see that a setting keeps
// a bit-for-bit copy without adding one.
struct CountingDispatch : IDispatch {
    // Starts with the one reference the test itself holds. Release only counts and deletes
    // nothing, because the object lives on the stack.
    ULONG refs = 1;
    STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
    STDMETHOD_(ULONG, Release)() override { return --refs; }
    STDMETHOD(GetTypeInfoCount)(UINT*) override { return E_NOTIMPL; }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

}  // namespace

TEST(ModuleSettings, InteractiveIsKeptOnlyWhenItMeansYes)
{
    struct Case {
        LPCOLESTR given;
        const char* stored;
    };
    // The whole text is compared, so "Yes" does not count as "Y". A lower-case "y" is kept in its
    // own case, not raised to "Y".
    const Case cases[] = {{OLESTR("Y"), "Y"}, {OLESTR("y"), "y"}, {OLESTR("Yes"), "N"},
                          {OLESTR(""), "N"},  {OLESTR("n"), "N"}, {OLESTR("N"), "N"}};
    IDispatch* object = NewMirelInfo();
    for (const auto& c : cases) {
        EXPECT_EQ(CallByName(object, OLESTR("bstrInteractive"), {Text(c.given)}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
        EXPECT_EQ(ToUtf8(Settings().interactive), c.stored) << ToUtf8(c.given);
    }
    // The null case calls the function directly, without the property member in between.
    StoreInteractive(Settings(), nullptr);
    EXPECT_EQ(ToUtf8(Settings().interactive), "N");
    object->Release();
}

TEST(ModuleSettings, AreSharedByEveryObject)
{
    IDispatch* first = NewMirelInfo();
    IDispatch* second = NewMirelInfo();
    // Each object writes a different setting, and both values are then read from the one shared
    // place.
    EXPECT_EQ(CallByName(first, OLESTR("IsMDB"), {I4(1)}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
    EXPECT_EQ(
        CallByName(second, OLESTR("ErrorLogFileName"), {Text(OLESTR("/tmp/x.log"))}, nullptr, DISPATCH_PROPERTYPUT),
        S_OK);
    first->Release();
    // The settings outlive the objects that wrote them.
    EXPECT_EQ(Settings().isMDB, 1);
    EXPECT_EQ(ToUtf8(Settings().errorLogFileName), "/tmp/x.log");
    // The second object overwrites what the first one wrote, which shows that neither has a value
    // of its own.
    EXPECT_EQ(CallByName(second, OLESTR("IsMDB"), {I4(0)}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
    EXPECT_EQ(Settings().isMDB, 0);
    second->Release();
}

TEST(ModuleSettings, RecordsetSettingsKeepTheHostsVariantAsItCame)
{
    CountingDispatch recordset;
    IDispatch* pointer = &recordset;
    // The two arrays run in parallel: names[i] is the property that must write stored[i].
    LPCOLESTR names[] = {OLESTR("rsSQLConnct"), OLESTR("rsSQLConSec"), OLESTR("rsShareothers"),
                         OLESTR("rsStatus"),    OLESTR("rsErrorInfo"), OLESTR("rsEnumeration")};
    VARIANT* stored[] = {&Settings().rsSQLConnct, &Settings().rsSQLConSec, &Settings().rsShareothers,
                         &Settings().rsStatus,    &Settings().rsErrorInfo, &Settings().rsEnumeration};
    IDispatch* object = NewMirelInfo();
    for (size_t i = 0; i < std::size(names); ++i) {
        // A recordset passed by reference is accepted here; the rows that need
        // it refuse it later.
        VARIANT byRef;
        VariantInit(&byRef);
        byRef.vt = VT_DISPATCH | VT_BYREF;
        byRef.ppdispVal = &pointer;
        // Copied before the call, so the comparison does not depend on what CallByName does to its
        // arguments.
        VARIANT expected = byRef;
        EXPECT_EQ(CallByName(object, names[i], {byRef}, nullptr, DISPATCH_PROPERTYPUTREF), S_OK) << ToUtf8(names[i]);
        // Comparing the bytes shows that the by-reference form was stored unresolved, with its
        // type flag and the address of pointer intact.
        EXPECT_EQ(std::memcmp(stored[i], &expected, sizeof(VARIANT)), 0) << ToUtf8(names[i]);

        VARIANT direct;
        VariantInit(&direct);
        direct.vt = VT_DISPATCH;
        direct.pdispVal = &recordset;
        recordset.AddRef();  // the host's own reference, which CallByName's clear gives back
        EXPECT_EQ(CallByName(object, names[i], {direct}, nullptr, DISPATCH_PROPERTYPUTREF), S_OK);
        // The second write replaces the by-reference value from the first, and nothing is released
        // for the value it displaces.
        EXPECT_EQ(stored[i]->vt, VT_DISPATCH);
        EXPECT_EQ(stored[i]->pdispVal, &recordset);
    }
    // In each of the six rounds the count goes from 1 to 2 with AddRef and back to 1 when
    // CallByName clears the argument. A reference taken by a setting would leave it higher, a
    // release on replacement lower.
    EXPECT_EQ(recordset.refs, 1u);  // no reference was added or released by the settings
    // The settings outlive this test, but recordset is a local, so the copies must not stay
    // behind. VariantInit only empties them; VariantClear would release references that were never
    // taken.
    for (VARIANT* v : stored) VariantInit(v);
    object->Release();
}

TEST(ModuleSettings, ByReferenceSettingsKeepTheReference)
{
    BSTR name = SysAllocString(OLESTR("SRV1"));
    VARIANT servers;
    VariantInit(&servers);
    IDispatch* object = NewMirelInfo();

    VARIANT nameRef;
    VariantInit(&nameRef);
    nameRef.vt = VT_BSTR | VT_BYREF;
    nameRef.pbstrVal = &name;
    EXPECT_EQ(CallByName(object, OLESTR("Servername"), {nameRef}, nullptr, DISPATCH_PROPERTYPUTREF), S_OK);
    // Compares addresses: the setting must point to the variable name itself, so a copy of "SRV1"
    // would fail.
    EXPECT_EQ(Settings().servername, &name);

    VARIANT serversRef;
    VariantInit(&serversRef);
    serversRef.vt = VT_VARIANT | VT_BYREF;
    // servers stays empty, since only its address matters here.
    serversRef.pvarVal = &servers;
    EXPECT_EQ(CallByName(object, OLESTR("varServers"), {serversRef}, nullptr, DISPATCH_PROPERTYPUTREF), S_OK);
    EXPECT_EQ(Settings().varServers, &servers);

    EXPECT_EQ(CallByName(object, OLESTR("IsSpecial"), {Text(OLESTR("anything"))}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
    // Both pointers lead to locals of this test, so they are reset before name is freed and
    // servers goes out of scope.
    Settings().servername = nullptr;
    Settings().varServers = nullptr;
    SysFreeString(name);
    object->Release();
}
