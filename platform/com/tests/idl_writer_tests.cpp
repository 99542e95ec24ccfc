// WriteIdl: the library block of the toy description, the prelude outside it,
// the stand-in stdole2, and the refusals of what IDL or widl cannot say.
#include <gtest/gtest.h>

#include <functional>

#include "idl_toy.h"
#include "platform/com/idl_writer.h"

namespace {

using idl_toy::IdlToyLib;

// Gives the message of the IdlError that WriteIdl throws. Any other exception passes through and
// fails the test.
std::string Refusal(const comrt::TypeLibDesc& lib)
{
    try {
        comrt::WriteIdl(lib);
    } catch (const comrt::IdlError& e) {
        return e.what();
    }
    // No expected refusal contains this text, so a description that is wrongly accepted fails its
    // case with a message that says so.
    return "(written)";
}

// Compares the text from the library's attributes to the end exactly, spaces and line breaks
// included, so any change in the writer's layout shows here.
TEST(WriteIdl, WritesTheLibraryBlock)
{
    const std::string idl = comrt::WriteIdl(IdlToyLib());
    // The library's own uuid marks where the block starts; what stands before it is left to the
    // next test.
    const size_t library = idl.find("[uuid(7C2E4B10-3A5D-4F61-8B92-102030405001)");
    ASSERT_NE(library, std::string::npos) << idl;
    // Some values change form on the way: the flags default 4294967295u stays unsigned, true
    // becomes -1, and version 1 with minor 10 becomes 1.10. Both accessors of Shade are written
    // under the one name with id(0), told apart by propget and propput. TYPEFLAG_FDISPATCHABLE on
    // IIdlToy leaves no attribute.
    EXPECT_EQ(
        idl.substr(library),
        R"([uuid(7C2E4B10-3A5D-4F61-8B92-102030405001), version(1.10), lcid(0), helpstring("IdlToy 1.10 \"Type\" Library")]
library IdlToyLib
{
    importlib("stdole2.tlb");

    typedef [uuid(7C2E4B10-3A5D-4F61-8B92-102030405006)] enum IdlShade {
        IdlLight = 0,
        IdlDark = -3
    } IdlShade;

    typedef enum IdlSize {
        IdlSmall = 1,
        IdlLarge = 2147483647
    } IdlSize;

    [object, uuid(7C2E4B10-3A5D-4F61-8B92-102030405002), dual, oleautomation, helpstring("A toy \"dual\" interface"), pointer_default(unique)]
    interface IIdlToy : IDispatch
    {
        [id(1), helpstring("measures \"text\" in C:\\units\\")]
        HRESULT Measure([in] BSTR text, [in] double scale, [out, retval] long* length);
        [id(2), helpstring("counts")]
        HRESULT Count([in] BSTR filter, [in, optional, defaultvalue(4294967295)] unsigned long flags, [in, optional, defaultvalue(-1)] VARIANT_BOOL exact, [in, optional, defaultvalue(-2147483648)] long limit, [out, retval] long* total);
        [id(3)]
        HRESULT Split([in] BSTR text, [out] BSTR* head, [out] VARIANT* tail, [out, retval] long* parts);
        [id(0), propget, helpstring("the shade")]
        HRESULT Shade([out, retval] IdlShade* value);
        [id(0), propput, helpstring("the shade")]
        HRESULT Shade([in] IdlShade value);
        [id(5), propputref]
        HRESULT Target([in] IDispatch* value);
        [id(6)]
        HRESULT Paint([in] IdlShade tone, [in, optional] VARIANT extra, [in, optional, defaultvalue(5)] VARIANT level);
        [id(7)]
        HRESULT Swap([in] VARIANT* slot, [in, out] IUnknown** other, [in] IdlShade* tone);
        [id(-552)]
        HRESULT Reset();
    };

    [object, uuid(7C2E4B10-3A5D-4F61-8B92-102030405003), oleautomation, hidden, pointer_default(unique)]
    interface IIdlPlain : IDispatch
    {
        [id(1), helpstring("answers")]
        HRESULT Ping();
    };

    [uuid(7C2E4B10-3A5D-4F61-8B92-102030405004), helpstring("IdlToy Class")]
    coclass IdlToy
    {
        [default] interface IIdlToy;
    };

    [uuid(7C2E4B10-3A5D-4F61-8B92-102030405005), noncreatable, hidden]
    coclass IdlToyView
    {
        [default] interface IIdlPlain;
    };
};
)");
}

// IUnknown and IDispatch are declared before the library with their IIDs and
// all seven methods, so widl counts the inherited slots and takes the
// typeinfos from the imported stdole2; the stand-in stdole2 defines them.
TEST(WriteIdl, DeclaresTheBaseInterfacesBeforeTheLibrary)
{
    struct Case {
        const char* what;
        std::string idl;
        const char* library;
    };
    const Case cases[] = {
        {"toy", comrt::WriteIdl(IdlToyLib()), "library IdlToyLib\n{\n    importlib(\"stdole2.tlb\");"},
        {"stdole", comrt::WriteStdoleIdl(),
         "[uuid(00020430-0000-0000-C000-000000000046), version(2.0), lcid(0), helpstring(\"OLE Automation\")]\n"
         "library stdole\n{\n    interface IUnknown;\n    interface IDispatch;\n};\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A text that is not found gives npos, the largest size_t. A missing IUnknown therefore
        // fails the comparison with IDispatch, and a missing IDispatch fails the one with the
        // library.
        const size_t unknown = c.idl.find(
            "uuid(00000000-0000-0000-C000-000000000046), pointer_default(unique)]\n"
            "interface IUnknown\n");
        const size_t dispatch = c.idl.find(
            "uuid(00020400-0000-0000-C000-000000000046), pointer_default(unique)]\n"
            "interface IDispatch : IUnknown\n");
        const size_t library = c.idl.find(c.library);
        // The order checks need a real position here: against npos, anything found would count as
        // being before the library.
        ASSERT_NE(library, std::string::npos) << c.idl;
        EXPECT_LT(unknown, dispatch);
        EXPECT_LT(dispatch, library);
        // The leading space and the opening parenthesis make each search match a whole name, so
        // GetTypeInfo is not satisfied by GetTypeInfoCount.
        for (const char* method : {" QueryInterface(", " AddRef(", " Release(", " GetTypeInfoCount(", " GetTypeInfo(",
                                   " GetIDsOfNames(", " Invoke("})
            EXPECT_LT(c.idl.find(method), library) << method;
        const size_t defined = c.idl.find("interface IDispatch :");
        EXPECT_EQ(c.idl.find("interface IDispatch :", defined + 1), std::string::npos) << "defined twice";
    }
}

// A copy of the toy library whose parts a case may change.
struct ToyCopy {
    // The copied library still points at the shared static descriptions. Redirecting its first
    // interface and first class to this object's copies keeps a case's changes out of IdlToyLib().
    // The class has to follow as well, or its default interface would be one the library no longer
    // lists.
    ToyCopy()
    {
        toyClass.defaultInterface = &toy;
        lib.interfaces[0] = &toy;
        lib.coclasses[0] = &toyClass;
    }
    // A copy would hold pointers into the object it was copied from, so copying is ruled out.
    ToyCopy(const ToyCopy&) = delete;
    ToyCopy& operator=(const ToyCopy&) = delete;

    // Positions count from 0 here but from 1 in the messages: Param(1, 2) is parameter 3 of Count,
    // 'exact'.
    comrt::MemberDesc& Member(size_t i) { return toy.members[i]; }
    comrt::ParamDesc& Param(size_t member, size_t i) { return toy.members[member].params[i]; }
    // There is room for one added enumeration; a second call would overwrite the first and list
    // the same address twice.
    void AddEnum(comrt::EnumDesc e)
    {
        extra = std::move(e);
        lib.enums.push_back(&extra);
    }

    // Only the first interface and the first class get copies of their own. The enumerations,
    // IIdlPlain and IdlToyView remain the shared ones and must not be changed through this object.
    comrt::TypeLibDesc lib = IdlToyLib();
    comrt::InterfaceDesc toy = *IdlToyLib().interfaces[0];
    comrt::CoClassDesc toyClass = *IdlToyLib().coclasses[0];
    comrt::EnumDesc extra{u"", {}, {}};
};

// Makes the parameter optional with a default, dropping the flags it had. The type given is that
// of the default alone; the parameter keeps its own, which lets a case make the two disagree.
void SetDefault(comrt::ParamDesc& p, VARTYPE vt, LONG bits)
{
    p.flags = PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT;
    p.defaultValue.vt = vt;
    p.defaultValue.lVal = bits;
}

// Each case makes one change to a sound library and expects WriteIdl to throw with a message
// naming the place. The first shows that a fault in the description itself is passed on inside the
// refusal; later ones concern names, characters, types and flags.
TEST(WriteIdl, RefusesWhatIdlCannotSayNamingTheMember)
{
    struct Case {
        const char* refusal;  // expected in the message
        std::function<void(ToyCopy&)> change;
    };
    // The numbers in the messages are the Windows constants: VT_I4 is 3, VT_R8 is 5, VT_DATE is 7
    // and VT_BOOL is 11, while PARAMFLAG_FLCID is 0x0004 and TYPEFLAG_FCANCREATE is 0x0002. In the
    // 'measure' case a parameter of one method clashes with the name of another method, so names
    // of different kinds are compared with each other.
    const Case cases[] = {
        {"IdlToyLib: the description is not sound:\n"
         "IIdlToy.Count (method): is in C++ vtable slot 8 but listed as member 1, whose slot is 7",
         [](ToyCopy& t) { std::swap(t.Member(0), t.Member(1)); }},
        {"IdlToyLib: IIdlToy.Reset (method): has no known vtable slot",
         [](ToyCopy& t) { t.Member(8).vtableSlot = -1; }},
        {"IIdlToy.Measure (method) parameter 1 'two words': the parameter name 'two words' is not an IDL identifier",
         [](ToyCopy& t) { t.Param(0, 0).name = u"two words"; }},
        {"IIdlToy.interface (method): the member name 'interface' is an IDL keyword",
         [](ToyCopy& t) { t.Member(0).name = u"interface"; }},
        {"IIdlToy.Count (method) parameter 1 'measure': the parameter name 'measure' differs from the earlier name "
         "'Measure' only in letter case",
         [](ToyCopy& t) { t.Param(1, 0).name = u"measure"; }},
        {"IIdlToy.Measure (method): the help string has a character IDL cannot carry (U+00E9)",
         [](ToyCopy& t) { t.Member(0).helpString = u"caf\u00e9"; }},
        {"IdlToyLib: the help string has a character IDL cannot carry (U+000A)",
         [](ToyCopy& t) { t.lib.helpString = u"two\nlines"; }},
        {"IIdlToy.Measure (method) parameter 1 'text': has automation type 7, which the IDL writer cannot declare",
         [](ToyCopy& t) { t.Param(0, 0).vt = VT_DATE; }},
        {"IIdlToy.Measure (method) parameter 2 'scale': has a default value of automation type 5, which widl cannot "
         "write",
         [](ToyCopy& t) {
             // SetDefault fills only the LONG of the VARIANT's union; the double is stored over it
             // on the next line.
             SetDefault(t.Param(0, 1), VT_R8, 0);
             t.Param(0, 1).defaultValue.dblVal = 1.5;
         }},
        {"IIdlToy.Paint (method) parameter 3 'level': is a VARIANT whose default is not a non-negative 32-bit "
         "integer",
         [](ToyCopy& t) { SetDefault(t.Param(6, 2), VT_I4, -1); }},
        {"IIdlToy.Count (method) parameter 3 'exact': has a default value of automation type 3 for a parameter of "
         "type 11",
         [](ToyCopy& t) { SetDefault(t.Param(1, 2), VT_I4, 1); }},
        {"IIdlToy.Swap (method) parameter 3 'tone': is passed by reference and has a default value",
         [](ToyCopy& t) { SetDefault(t.Param(7, 2), VT_I4, 0); }},
        {"IIdlToy.Measure (method) parameter 1 'text': has parameter flags 0x0004 the IDL writer does not write",
         [](ToyCopy& t) { t.Param(0, 0).flags |= PARAMFLAG_FLCID; }},
        {"IdlToyLib: interface IIdlToy: has type flags 0x0002 the IDL writer does not write",
         [](ToyCopy& t) { t.toy.typeFlags |= TYPEFLAG_FCANCREATE; }},
        {"IdlToyLib: interface IDispatch: the interface name 'IDispatch' is taken by a base type or interface",
         [](ToyCopy& t) { t.toy.name = u"IDispatch"; }},
        {"IdlToyLib: enumeration IdlEmpty: has no constants",
         [](ToyCopy& t) {
             t.AddEnum({u"IdlEmpty", {}, {}});
         }},
        {"IdlToyLib: enumeration IdlAgain: the constant name 'IdlLight' is used twice in the library",
         [](ToyCopy& t) {
             // The value 9 differs from IdlLight's 0 in IdlShade, so the name alone is the clash:
             // constants of all the library's enumerations share one set of names.
             t.AddEnum({u"IdlAgain", {{u"IdlLight", 9}}, {}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        // A new copy for each case, so no change carries over to the next.
        ToyCopy toy;
        c.change(toy);
        const std::string message = Refusal(toy.lib);
        EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
    }
}

}  // namespace
