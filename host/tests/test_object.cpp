/*
 * Builds an automation object from a type description written by hand. The interface description
 * ties each dispid to a member pointer of ITestThing, and DispatchImpl takes the library and
 * interface functions as template arguments to serve IDispatch calls on TestThing. Callers get the
 * object through CreateTestObject, as an IDispatch. Two setters keep what they are given without
 * copying it and two readers look at it later, so the caller's data must still be alive at the
 * time of the read.
 */
#include "test_object.h"

#include "platform/atl.h"

namespace host_test {
namespace {

enum Colour : LONG { RED = 1, GREEN = 2, BLUE = 4 };

const IID IID_ITestThing = {0x5b1e3c2a, 0x77d4, 0x4a51, {0x9e, 0x20, 0x3f, 0x61, 0x0c, 0x8b, 0x44, 0x1d}};
const GUID LIBID_TestThing = {0x5b1e3c2b, 0x77d4, 0x4a51, {0x9e, 0x20, 0x3f, 0x61, 0x0c, 0x8b, 0x44, 0x1d}};

// The order here fixes the vtable slots after those of IDispatch; the dispids come from
// TestInterface instead.
struct ITestThing : IDispatch {
    STDMETHOD(Echo)(BSTR text, BSTR* copy, LONG* length) = 0;
    STDMETHOD(Add)(LONG a, LONG b, LONG* sum) = 0;
    STDMETHOD(Twice)(LONG* value) = 0;
    STDMETHOD(putref_Name)(BSTR* name) = 0;
    STDMETHOD(ReadName)(BSTR* name) = 0;
    STDMETHOD(put_Tag)(VARIANT tag) = 0;
    STDMETHOD(ReadTag)(BSTR* tag) = 0;
    STDMETHOD(Pick)(Colour colour, LONG* value) = 0;
    STDMETHOD(Fail)() = 0;
    STDMETHOD(List)(VARIANT* items) = 0;
};

const comrt::EnumDesc& ColourEnum()
{
    // Built on the first call and kept from then on, so the address that the parameter and library
    // descriptions hold stays valid.
    static const comrt::EnumDesc desc{u"enumCOLOUR", {{u"RED", RED}, {u"GREEN", GREEN}, {u"BLUE", BLUE}}, {}};
    return desc;
}

// Twice reads its argument before it writes it, so the parameter needs both direction flags; the
// out flag alone would promise no value on entry.
comrt::ParamDesc InOut(const char16_t* name)
{
    comrt::ParamDesc param;
    param.name = name;
    param.flags = PARAMFLAG_FIN | PARAMFLAG_FOUT;
    return param;
}

const comrt::InterfaceDesc& TestInterface()
{
    using namespace comrt;
    // The parameter names follow the order of each C++ signature. In Echo, copy comes back through
    // an argument while length, marked RetVal, is the result of the call.
    static const InterfaceDesc desc{
        IID_ITestThing,
        u"ITestThing",
        u"test object",
        TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE,
        {
            Method<&ITestThing::Echo>(1, u"Echo", u"copies its text", {In(u"text"), Out(u"copy"), RetVal(u"length")}),
            Method<&ITestThing::Add>(2, u"Add", u"adds", {In(u"a"), In(u"b"), RetVal(u"sum")}),
            Method<&ITestThing::Twice>(3, u"Twice", u"doubles in place", {InOut(u"value")}),
            PropPutRef<&ITestThing::putref_Name>(4, u"Name", u"kept by reference", {In(u"newVal")}),
            Method<&ITestThing::ReadName>(5, u"ReadName", u"reads the kept name", {RetVal(u"name")}),
            PropPut<&ITestThing::put_Tag>(6, u"Tag", u"kept bit for bit", {In(u"newVal")}),
            Method<&ITestThing::ReadTag>(7, u"ReadTag", u"reads the kept tag", {RetVal(u"tag")}),
            Method<&ITestThing::Pick>(8, u"Pick", u"an enumeration", {In(u"colour", &ColourEnum()), RetVal(u"value")}),
            Method<&ITestThing::Fail>(9, u"Fail", u"always fails"),
            Method<&ITestThing::List>(10, u"List", u"an array", {RetVal(u"items")}),
        }};
    return desc;
}

const comrt::TypeLibDesc& TestLib()
{
    static const comrt::TypeLibDesc desc{LIBID_TestThing, u"TestThingLib", u"test library", 1, 0,
                                         {&ColourEnum()}, {&TestInterface()}, {}};
    return desc;
}

class TestThing : public comrt::DispatchImpl<ITestThing, &TestLib, &TestInterface> {
public:
    void* InternalQueryInterface(REFIID riid)
    {
        // One pointer serves all three identifiers, because ITestThing derives from IDispatch and
        // that from IUnknown. No reference is added here.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITestThing) return static_cast<ITestThing*>(this);
        return nullptr;
    }

    // The caller frees the copy. A null text gives a null copy and the length 0.
    STDMETHOD(Echo)(BSTR text, BSTR* copy, LONG* length) override
    {
        *copy = SysAllocString(text);
        *length = static_cast<LONG>(SysStringLen(text));
        return S_OK;
    }
    STDMETHOD(Add)(LONG a, LONG b, LONG* sum) override
    {
        *sum = a + b;
        return S_OK;
    }
    STDMETHOD(Twice)(LONG* value) override
    {
        *value *= 2;
        return S_OK;
    }
    // Like Corvane's settings: the pointer and the variant are the caller's.
    STDMETHOD(putref_Name)(BSTR* name) override
    {
        // Keeps the address of the caller's BSTR, so ReadName returns the text that variable holds
        // at the time of the read, not the one it held here.
        name_ = name;
        return S_OK;
    }
    STDMETHOD(ReadName)(BSTR* name) override
    {
        *name = SysAllocString(name_ ? *name_ : u"(none)");
        return S_OK;
    }
    STDMETHOD(put_Tag)(VARIANT tag) override
    {
        // A structure copy, not VariantCopy: a BSTR inside stays shared with the caller, and
        // freeing it here would free the caller's text.
        tag_ = tag;
        return S_OK;
    }
    // The union is read as a text only under VT_BSTR; an integer tag, or none yet, reads as
    // (none).
    STDMETHOD(ReadTag)(BSTR* tag) override
    {
        *tag = SysAllocString(tag_.vt == VT_BSTR ? tag_.bstrVal : u"(none)");
        return S_OK;
    }
    STDMETHOD(Pick)(Colour colour, LONG* value) override
    {
        *value = colour;
        return S_OK;
    }
    STDMETHOD(Fail)() override
    {
        // Hands over a source, an interface and a description together with E_FAIL, so that a
        // caller has more than the bare code to show.
        return comrt::ReportError(u"TestThing", IID_ITestThing, u"the test object always fails", E_FAIL);
    }
    STDMETHOD(List)(VARIANT* items) override
    {
        // Two elements of different types, with lower bound 0, so a reader of the result has to
        // look at the type of each one.
        SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
        if (!array) return E_OUTOFMEMORY;
        VARIANT* data = nullptr;
        SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
        data[0].vt = VT_BSTR;
        data[0].bstrVal = SysAllocString(u"first");
        data[1].vt = VT_I4;
        data[1].lVal = 2;
        // Unlocked before it is handed over, since a locked array cannot be destroyed by its new
        // owner.
        SafeArrayUnaccessData(array);
        items->vt = VT_ARRAY | VT_VARIANT;
        items->parray = array;
        return S_OK;
    }

private:
    // Null until putref_Name is called, which ReadName checks before following it.
    BSTR* name_ = nullptr;
    VARIANT tag_{};
};

}  // namespace

host::ComPtr<IDispatch> CreateTestObject()
{
    host::ComPtr<IDispatch> object;
    // Asks for IDispatch, so callers reach the members through dispatch and not through the
    // vtable.
    comrt::ComObject<TestThing>::CreateInstance(IID_IDispatch, object.PutVoid());
    return object;
}

}  // namespace host_test
