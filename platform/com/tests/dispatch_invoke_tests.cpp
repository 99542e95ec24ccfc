// Late-bound calls through the generic dispatch: how arguments reach the
// member and which DISP_E_* answers a caller gets when they do not fit.
#include <gtest/gtest.h>

#include <cstring>

#include "dispatch_toy.h"

using namespace toy;

namespace {

constexpr WORD kMethod = DISPATCH_METHOD;
constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
constexpr WORD kPutRef = DISPATCH_PROPERTYPUTREF;
constexpr UINT kUnset = Outcome::kUnset;

// One call and all that can be observed of it. Positional arguments are listed in the order the
// member declares them, while rgvarg holds them in reverse. In a call of Diff with two positional
// arguments, argErr 1 therefore means the first and 0 the last. The text "empty" in result stands
// for a VARIANT that received no value.
struct Case {
    const char* what;
    DISPID dispid;
    WORD flags;
    std::vector<Arg> positional;
    std::vector<std::pair<DISPID, Arg>> named;
    HRESULT hr;
    UINT argErr;           // the rgvarg index reported, or kUnset
    const char* log;       // what the member saw ("" when it was not called)
    const char* result;
};

TEST(DispInvoke, MapsArgumentsOrAnswersTheStandardFailures)
{
    // Named arguments come before the positional ones in rgvarg, so with one of each the named one
    // is rgvarg[0], and a mismatch there reports 0. Diff takes parameters 0 and 1; index 2 is its
    // return value, so naming it fails just as the unknown index 5 does, and a third positional
    // argument is one too many. An omitted required argument has no rgvarg entry and leaves argErr
    // unset, while one marked as missing has an entry and is reported by its index.
    const Case cases[] = {
        {"positional arguments come reversed",
         dispid::Diff, kMethod, {I4(10), I4(3)}, {}, S_OK, kUnset, "Diff(10,3)", "7"},
        {"a script host's METHOD|GET reaches a method",
         dispid::Diff, kMethod | kGet, {I4(10), I4(3)}, {}, S_OK, kUnset, "Diff(10,3)", "7"},
        {"named argument by parameter index",
         dispid::Diff, kMethod, {I4(10)}, {{1, I4(3)}}, S_OK, kUnset, "Diff(10,3)", "7"},
        {"all named, out of order",
         dispid::Diff, kMethod, {}, {{1, I4(3)}, {0, I4(10)}}, S_OK, kUnset, "Diff(10,3)", "7"},
        {"text converted to I4",
         dispid::Diff, kMethod, {Text(u"42"), I4(2)}, {}, S_OK, kUnset, "Diff(42,2)", "40"},
        {"omitted trailing optional takes its default",
         dispid::Count, kMethod, {Text(u"abc")}, {}, S_OK, kUnset, "Count(abc,0)", "0"},
        {"missing-argument marker takes the default",
         dispid::Count, kMethod, {Text(u"abc"), Missing()}, {}, S_OK, kUnset, "Count(abc,0)", "0"},
        {"optional given",
         dispid::Count, kMethod, {Text(u"abc"), I4(5)}, {}, S_OK, kUnset, "Count(abc,5)", "5"},
        {"enumeration as I4, omitted VARIANT is the marker",
         dispid::Paint, kMethod, {I4(ToyBlue)}, {}, S_OK, kUnset, "Paint(7,missing)", "empty"},
        {"VARIANT parameter takes the argument as it is",
         dispid::Paint, kMethod, {I4(ToyGreen), Text(u"x")}, {}, S_OK, kUnset, "Paint(1,'x')", "empty"},
        {"required argument omitted",
         dispid::Diff, kMethod, {I4(10)}, {}, DISP_E_PARAMNOTOPTIONAL, kUnset, "", "empty"},
        {"required argument marked missing",
         dispid::Diff, kMethod, {Missing(), I4(3)}, {}, DISP_E_PARAMNOTOPTIONAL, 1, "", "empty"},
        {"the retval is not an argument",
         dispid::Diff, kMethod, {I4(1), I4(2), I4(3)}, {}, DISP_E_BADPARAMCOUNT, kUnset, "", "empty"},
        {"mismatch in the last argument is rgvarg[0]",
         dispid::Diff, kMethod, {I4(1), Text(u"abc")}, {}, DISP_E_TYPEMISMATCH, 0, "", "empty"},
        {"mismatch in the first argument is rgvarg[1]",
         dispid::Diff, kMethod, {Text(u"abc"), I4(1)}, {}, DISP_E_TYPEMISMATCH, 1, "", "empty"},
        {"mismatch in a named argument",
         dispid::Diff, kMethod, {I4(10)}, {{1, Text(u"x")}}, DISP_E_TYPEMISMATCH, 0, "", "empty"},
        {"named index out of range",
         dispid::Diff, kMethod, {I4(10)}, {{5, I4(3)}}, DISP_E_PARAMNOTFOUND, 0, "", "empty"},
        {"named index of the retval",
         dispid::Diff, kMethod, {I4(10)}, {{2, I4(3)}}, DISP_E_PARAMNOTFOUND, 0, "", "empty"},
        {"unknown dispid",
         99, kMethod, {}, {}, DISP_E_MEMBERNOTFOUND, kUnset, "", "empty"},
        {"a method is not assignable",
         dispid::Diff, kPut, {}, {{DISPID_PROPERTYPUT, I4(1)}}, DISP_E_MEMBERNOTFOUND, kUnset, "", "empty"},
        {"a putref-only property is not readable",
         dispid::Target, kGet, {}, {}, DISP_E_MEMBERNOTFOUND, kUnset, "", "empty"},
        {"put takes its value from DISPID_PROPERTYPUT",
         dispid::Name, kPut, {}, {{DISPID_PROPERTYPUT, Text(u"x")}}, S_OK, kUnset, "put_Name(x)", "empty"},
        {"put with the value given positionally",
         dispid::Name, kPut, {Text(u"x")}, {}, DISP_E_PARAMNOTFOUND, kUnset, "", "empty"},
        {"put with an extra index",
         dispid::Name, kPut, {I4(1)}, {{DISPID_PROPERTYPUT, Text(u"x")}}, DISP_E_BADPARAMCOUNT, kUnset, "", "empty"},
        {"putref on a put-only property falls back to the put",
         dispid::Name, kPutRef, {}, {{DISPID_PROPERTYPUT, Text(u"y")}}, S_OK, kUnset, "put_Name(y)", "empty"},
        {"put on a putref-only property falls back to the putref",
         dispid::Target, kPut, {}, {{DISPID_PROPERTYPUT, I4(5)}}, S_OK, kUnset, "putref_Target(5)", "empty"},
        {"a success other than S_OK comes back as it is",
         dispid::Reset, kMethod, {}, {}, S_FALSE, kUnset, "Reset", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row keeps the log down to this one call. An empty log therefore
        // proves that a refused call never reached the member.
        Toy object;
        Outcome got = Call(&object, c.dispid, c.flags, c.positional, c.named);
        EXPECT_EQ(got.hr, c.hr);
        EXPECT_EQ(got.argErr, c.argErr);
        EXPECT_EQ(object.log, c.log);
        EXPECT_EQ(got.result, c.result);
    }
}

TEST(DispInvoke, PropertyGetAndPutShareTheDispid)
{
    Toy object;
    EXPECT_EQ(Call(&object, dispid::Name, kPut, {}, {{DISPID_PROPERTYPUT, Text(u"Ada")}}).hr, S_OK);
    EXPECT_EQ(Call(&object, dispid::Name, kGet, {}).result, "'Ada'");
    // Script hosts that cannot tell a property from a method send both flags, and the getter has
    // to answer that too.
    EXPECT_EQ(Call(&object, dispid::Name, kMethod | kGet, {}).result, "'Ada'");

    // Without somewhere to put it the retval is dropped (and freed).
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(object.Invoke(dispid::Name, IID_NULL, 0, kGet, &none, nullptr, nullptr, nullptr), S_OK);
}

// Null DISPPARAMS are enough for Reset, which takes nothing and answers its own S_FALSE. Diff
// needs arguments and a put needs its value, so both are refused.
TEST(DispInvoke, NullParametersAreNoArguments)
{
    Toy object;
    EXPECT_EQ(object.Invoke(dispid::Reset, IID_NULL, 0, kMethod, nullptr, nullptr, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(object.Invoke(dispid::Diff, IID_NULL, 0, kMethod, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(object.Invoke(dispid::Name, IID_NULL, 0, kPut, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    // Only the first call got through to a member; the other two were turned down before anything
    // ran.
    EXPECT_EQ(object.log, "Reset");
}

// Split(text, [out] head, [out] tail, [out, retval] parts).
TEST(DispInvoke, OutParametersWriteIntoTheCallersStorage)
{
    Toy object;
    Bstr head;
    Var tail;  // a VARIANT reference gets a BSTR put into it; what it held is freed
    tail.vt = VT_BSTR;
    tail.bstrVal = SysAllocString(u"old");
    VARIANT rgvarg[3];
    // The array is filled from the back: the text is the first parameter and sits in rgvarg[2],
    // head in rgvarg[1] and tail in rgvarg[0]. The return value has no entry here and arrives in
    // result.
    rgvarg[2].vt = VT_BSTR;
    rgvarg[2].bstrVal = SysAllocString(u"left,right");
    rgvarg[1].vt = VT_BYREF | VT_BSTR;
    rgvarg[1].pbstrVal = head.Put();
    rgvarg[0].vt = VT_BYREF | VT_VARIANT;
    rgvarg[0].pvarVal = &tail;
    DISPPARAMS params{rgvarg, nullptr, 3, 0};
    Var result;
    ASSERT_EQ(object.Invoke(dispid::Split, IID_NULL, 0, kMethod, &params, &result, nullptr, nullptr), S_OK);
    // "left,right" splits at the comma into "left" for head and "right" for tail, and the number
    // of parts, 2, is the return value.
    EXPECT_EQ(head.Utf8(), "left");
    EXPECT_EQ(Show(tail), "'right'");
    EXPECT_EQ(Show(result), "2");
    // A plain VARIANT array has no destructor, and the input text stays the caller's after the
    // call, so it is freed by hand.
    SysFreeString(rgvarg[2].bstrVal);
}

TEST(DispInvoke, OutParametersMustBeReferencesOfTheirType)
{
    struct BadOut {
        const char* what;
        VARTYPE vt;
    };
    // The text and head are passed correctly in both rows, so the mismatch can only come from the
    // last parameter in rgvarg[0].
    const BadOut cases[] = {{"by value", VT_BSTR}, {"reference of another type", VT_BYREF | VT_I4}};
    for (const BadOut& c : cases) {
        SCOPED_TRACE(c.what);
        Toy object;
        Bstr head;
        LONG storage = 0;
        Bstr text(u"a,b");
        VARIANT rgvarg[3];
        rgvarg[2].vt = VT_BSTR;
        rgvarg[2].bstrVal = text.Get();
        rgvarg[1].vt = VT_BYREF | VT_BSTR;
        rgvarg[1].pbstrVal = head.Put();
        rgvarg[0].vt = c.vt;
        rgvarg[0].plVal = &storage;
        // bstrVal shares its storage with plVal, so this replaces the pointer set just before. A
        // VARIANT marked VT_BSTR must hold a real BSTR and not the address of a LONG.
        if (c.vt == VT_BSTR) rgvarg[0].bstrVal = text.Get();
        DISPPARAMS params{rgvarg, nullptr, 3, 0};
        UINT argErr = kUnset;
        EXPECT_EQ(object.Invoke(dispid::Split, IID_NULL, 0, kMethod, &params, nullptr, nullptr, &argErr),
                  DISP_E_TYPEMISMATCH);
        // Tail is the last parameter, so its index in rgvarg is 0.
        EXPECT_EQ(argErr, 0u);
        EXPECT_EQ(object.log, "");
    }
}

// Touch([in] VARIANT* slot, [in] BSTR* text): which storage the member gets
// to see.
TEST(DispInvoke, InByReferenceParametersSeeTheCallersStorage)
{
    Toy object;
    Var inner;
    inner.vt = VT_I4;
    inner.lVal = 5;
    BSTR owned = SysAllocString(u"mine");
    VARIANT rgvarg[2];
    rgvarg[1].vt = VT_BYREF | VT_VARIANT;  // slot: the referenced VARIANT itself
    rgvarg[1].pvarVal = &inner;
    rgvarg[0].vt = VT_BYREF | VT_BSTR;     // text: the caller's BSTR
    rgvarg[0].pbstrVal = &owned;
    DISPPARAMS params{rgvarg, nullptr, 2, 0};
    ASSERT_EQ(object.Invoke(dispid::Touch, IID_NULL, 0, kMethod, &params, nullptr, nullptr, nullptr), S_OK);
    // Addresses are compared, not contents: a converted copy with the same value would not pass.
    EXPECT_EQ(object.slot, &inner);
    EXPECT_EQ(object.text, &owned);

    // By-value arguments are referenced where they lie in rgvarg.
    object.log.clear();
    // Nothing has to be freed when the entries are overwritten. Until now they only referred to
    // inner and owned, which keep their values.
    rgvarg[1].vt = VT_I4;
    rgvarg[1].lVal = 6;
    rgvarg[0].vt = VT_BSTR;
    // This lends the same BSTR to rgvarg without copying it, so the single SysFreeString at the
    // end is still the right number of frees.
    rgvarg[0].bstrVal = owned;
    ASSERT_EQ(object.Invoke(dispid::Touch, IID_NULL, 0, kMethod, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(object.slot, &rgvarg[1]);
    EXPECT_EQ(object.text, &rgvarg[0].bstrVal);
    EXPECT_EQ(object.log, "Touch(6,mine)");

    // Another type is converted into a copy for the call.
    object.log.clear();
    // The member wants a BSTR, so the number 42 reaches it as the text "42". The other entry is
    // unchanged and still gives 6.
    rgvarg[0].vt = VT_I4;
    rgvarg[0].lVal = 42;
    ASSERT_EQ(object.Invoke(dispid::Touch, IID_NULL, 0, kMethod, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(object.log, "Touch(6,42)");
    SysFreeString(owned);
}

TEST(DispInvoke, PutRefPassesAnObjectReferenceThrough)
{
    Toy object, other;
    IDispatch* pointer = &other;
    VARIANT value;
    value.vt = VT_BYREF | VT_DISPATCH;
    value.ppdispVal = &pointer;
    // A property's new value is passed as a named argument with this id, hence one argument and
    // one name in params.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &put, 1, 1};
    ASSERT_EQ(object.Invoke(dispid::Target, IID_NULL, 0, kPutRef, &params, nullptr, nullptr, nullptr), S_OK);
    // The member receives the VARIANT still as a reference to the caller's pointer, neither
    // followed nor turned into a plain VT_DISPATCH.
    EXPECT_EQ(object.target.vt, VT_BYREF | VT_DISPATCH);
    EXPECT_EQ(object.target.ppdispVal, &pointer);
    // No reference to the object may be left behind by the call.
    EXPECT_EQ(other.refs, 1u);
}

TEST(DispInvoke, FailingMemberRaisesAnExceptionWithItsErrorInformation)
{
    struct Failure {
        const char16_t* why;  // null: the member sets no error information
        const char* source;
        const char* description;
    };
    // In the first row the member supplies its own error information. In the second it fails
    // without any, so both texts must be null; reading "stale" there would mean that the leftover
    // from before the call was reported.
    const Failure cases[] = {{u"broken", "Toy", "broken"}, {nullptr, "(null)", "(null)"}};
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.description);
        // Error information left over from before must not be reported.
        ICreateErrorInfo* stale = nullptr;
        ASSERT_EQ(CreateErrorInfo(&stale), S_OK);
        stale->SetDescription(const_cast<LPOLESTR>(u"stale"));
        IErrorInfo* staleInfo = nullptr;
        stale->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&staleInfo));
        SetErrorInfo(0, staleInfo);
        // The thread holds its own reference after SetErrorInfo, so both local ones can be dropped
        // while the stale information stays set.
        staleInfo->Release();
        stale->Release();

        Toy object;
        Bstr why(c.why);
        VARIANT arg;
        arg.vt = VT_BSTR;
        arg.bstrVal = why.Get();
        DISPPARAMS params{&arg, nullptr, 1, 0};
        EXCEPINFO excep;
        std::memset(&excep, 0xAB, sizeof(excep));  // filled in whole, whatever it held
        EXPECT_EQ(object.Invoke(dispid::Fail, IID_NULL, 0, kMethod, &params, nullptr, &excep, nullptr),
                  DISP_E_EXCEPTION);
        EXPECT_EQ(excep.scode, kToyFailure);
        // An EXCEPINFO carries its error either in wCode or in scode. The member's HRESULT goes
        // into scode, so wCode has to be zero in spite of the fill pattern.
        EXPECT_EQ(excep.wCode, 0);
        // The strings of a filled EXCEPINFO belong to the caller, so each is handed to a wrapper,
        // helpFile included although its text is not compared.
        Bstr source, description, helpFile;
        *source.Put() = excep.bstrSource;
        *description.Put() = excep.bstrDescription;
        *helpFile.Put() = excep.bstrHelpFile;
        EXPECT_EQ(source.Utf8(), c.source);
        EXPECT_EQ(description.Utf8(), c.description);

        IErrorInfo* left = nullptr;
        // S_FALSE means that the thread has no error information left, neither the member's nor
        // the stale one.
        EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);  // taken over by the EXCEPINFO
        if (left) left->Release();
    }
}

TEST(DispInvoke, ThroughTheTypeInformation)
{
    Toy object;
    Ptr<ITypeInfo> info;
    ASSERT_EQ(object.GetTypeInfo(0, 0, info.Put()), S_OK);
    VARIANT rgvarg[2];
    rgvarg[1].vt = VT_I4;
    rgvarg[1].lVal = 9;
    rgvarg[0].vt = VT_I4;
    rgvarg[0].lVal = 4;
    DISPPARAMS params{rgvarg, nullptr, 2, 0};
    Var result;
    // ITypeInfo::Invoke takes an untyped instance pointer, so the cast must pick the interface
    // that the type information describes; the address of the whole object need not be the same.
    // With 9 first in rgvarg[1] and 4 in rgvarg[0], Diff gives 5.
    EXPECT_EQ(info->Invoke(static_cast<IToy*>(&object), dispid::Diff, kMethod, &params, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(Show(result), "5");
    // Without an instance there is nothing to call the member on, so the call is refused although
    // its arguments are good.
    EXPECT_EQ(info->Invoke(nullptr, dispid::Diff, kMethod, &params, &result, nullptr, nullptr), E_INVALIDARG);
}

}  // namespace
