// Type information built from a description, read the way a host lists a
// server's members.  Every descriptor is released again, so a leak shows up
// under the address sanitizer.
#include <gtest/gtest.h>

#include "dispatch_toy.h"

using namespace toy;

namespace {

// Descriptors that go back to the type information that gave them.
struct FuncDesc {
    // The members are initialised before the body runs, so desc is null unless GetFuncDesc fills
    // it. The destructor releases without looking at hr, and the past-the-end lookup further down
    // takes that path with nothing fetched.
    FuncDesc(ITypeInfo* info, UINT index) : info(info) { hr = info->GetFuncDesc(index, &desc); }
    ~FuncDesc() { info->ReleaseFuncDesc(desc); }
    // Borrowed without AddRef, so the type information must outlive this holder.
    ITypeInfo* info;
    FUNCDESC* desc = nullptr;
    HRESULT hr;
};
// Works as FuncDesc does. Declare it after the Ptr it reads from: locals are destroyed in reverse
// order, so the attributes go back before the interface is released.
struct TypeAttr {
    explicit TypeAttr(ITypeInfo* info) : info(info) { hr = info->GetTypeAttr(&attr); }
    ~TypeAttr() { info->ReleaseTypeAttr(attr); }
    ITypeInfo* info;
    TYPEATTR* attr = nullptr;
    HRESULT hr;
};

// MEMBERID_NIL asks for the name of the type itself. A failed lookup is not reported separately;
// it shows up as "(null)".
std::string DocName(ITypeInfo* info, MEMBERID memid)
{
    Bstr name;
    info->GetDocumentation(memid, name.Put(), nullptr, nullptr, nullptr);
    return name.Utf8();
}

std::string TypeText(ITypeInfo* info, const TYPEDESC& type)
{
    switch (type.vt) {
    // Pointers are unwrapped by recursion: a LONG* arrives as VT_PTR leading to VT_I4 and reads
    // "PTR(I4)".
    case VT_PTR: return "PTR(" + TypeText(info, *type.lptdesc) + ")";
    case VT_USERDEFINED: {
        Ptr<ITypeInfo> ref;
        // An HREFTYPE has meaning only to the type information that issued it, which is why info
        // is passed down through the recursion.
        if (FAILED(info->GetRefTypeInfo(type.hreftype, ref.Put()))) return "USERDEFINED(?)";
        return DocName(ref.Get(), MEMBERID_NIL);
    }
    case VT_I4: return "I4";
    case VT_UI4: return "UI4";
    case VT_BSTR: return "BSTR";
    case VT_VARIANT: return "VARIANT";
    default: return "vt=" + std::to_string(type.vt);
    }
}

std::string FlagsText(const PARAMDESC& desc)
{
    std::string text;
    // Puts a comma before each word but the first, so an optional flags parameter with a default
    // reads "[in,opt,default=0u]".
    auto add = [&](const std::string& word) { text += (text.empty() ? "" : ",") + word; };
    if (desc.wParamFlags & PARAMFLAG_FIN) add("in");
    if (desc.wParamFlags & PARAMFLAG_FOUT) add("out");
    if (desc.wParamFlags & PARAMFLAG_FRETVAL) add("retval");
    if (desc.wParamFlags & PARAMFLAG_FOPT) add("opt");
    // The default value may be read only when this flag is set; "?" marks a flag that came without
    // a value.
    if (desc.wParamFlags & PARAMFLAG_FHASDEFAULT)
        add("default=" + (desc.pparamdescex ? Show(desc.pparamdescex->varDefaultValue) : std::string("?")));
    return "[" + text + "]";
}

const char* KindText(INVOKEKIND kind)
{
    switch (kind) {
    case INVOKE_FUNC: return "func";
    case INVOKE_PROPERTYGET: return "propget";
    case INVOKE_PROPERTYPUT: return "propput";
    case INVOKE_PROPERTYPUTREF: return "propputref";
    }
    // Reached only by a value outside the four kinds, since the switch has no default.
    return "?";
}

// "4 propput Name(BSTR [in])", with " opt=N" when parameters may be left out.
std::string Describe(ITypeInfo* info, const FUNCDESC& f)
{
    // The name is looked up by memid, so a getter and a putter print the same id and name, and the
    // kind tells them apart.
    std::string text = std::to_string(f.memid) + " " + KindText(f.invkind) + " " + DocName(info, f.memid) + "(";
    for (SHORT i = 0; i < f.cParams; ++i) {
        const ELEMDESC& e = f.lprgelemdescParam[i];
        text += (i ? ", " : "") + TypeText(info, e.tdesc) + " " + FlagsText(e.paramdesc);
    }
    text += ")";
    if (f.cParamsOpt) text += " opt=" + std::to_string(f.cParamsOpt);
    return text;
}

TEST(TypeInfo, DescribesTheInterface)
{
    Toy object;
    Ptr<ITypeInfo> info;
    ASSERT_EQ(object.GetTypeInfo(0, 0, info.Put()), S_OK);
    TypeAttr attr(info.Get());
    ASSERT_EQ(attr.hr, S_OK);
    EXPECT_EQ(attr.attr->guid, IID_IToy);
    // A dual interface is shown from its dispatch side, yet the functions checked below still
    // return HRESULT and list the retval as a parameter.
    EXPECT_EQ(attr.attr->typekind, TKIND_DISPATCH);
    EXPECT_TRUE(attr.attr->wTypeFlags & TYPEFLAG_FDUAL);
    EXPECT_EQ(attr.attr->wMajorVerNum, 1);
    EXPECT_EQ(attr.attr->wMinorVerNum, 2);

    // In the order ToyInterface lists the methods, so Name appears twice under dispid 4. The "0u"
    // also checks that the default is a VT_UI4 and not a VT_I4.
    const std::vector<std::string> expected = {
        "1 func Diff(I4 [in], I4 [in], PTR(I4) [out,retval])",
        "2 func Count(BSTR [in], UI4 [in,opt,default=0u], PTR(I4) [out,retval]) opt=1",
        "3 func Split(BSTR [in], PTR(BSTR) [out], PTR(BSTR) [out], PTR(I4) [out,retval])",
        "4 propget Name(PTR(BSTR) [out,retval])",
        "4 propput Name(BSTR [in])",
        "5 propputref Target(VARIANT [in])",
        "6 func Paint(ToyColor [in], VARIANT [in,opt]) opt=1",
        "7 func Touch(PTR(VARIANT) [in], PTR(BSTR) [in])",
        "8 func Fail(BSTR [in])",
        "9 func Reset()",
    };
    // Stops the test on a wrong count, before the functions are walked.
    ASSERT_EQ(attr.attr->cFuncs, expected.size());
    std::vector<std::string> listed;
    for (UINT i = 0; i < attr.attr->cFuncs; ++i) {
        FuncDesc f(info.Get(), i);
        ASSERT_EQ(f.hr, S_OK);
        EXPECT_EQ(f.desc->funckind, FUNC_DISPATCH);
        EXPECT_EQ(f.desc->callconv, CC_STDCALL);
        EXPECT_EQ(f.desc->elemdescFunc.tdesc.vt, VT_HRESULT);
        // Describe copies what it needs into a string, because f gives the descriptor back at the
        // end of this pass.
        listed.push_back(Describe(info.Get(), *f.desc));
    }
    EXPECT_EQ(listed, expected);
    // Indexes start at 0, so the count itself is the first one out of range.
    EXPECT_EQ(FuncDesc(info.Get(), attr.attr->cFuncs).hr, TYPE_E_ELEMENTNOTFOUND);
}

TEST(TypeInfo, NamesAndDocumentation)
{
    Toy object;
    Ptr<ITypeInfo> info;
    ASSERT_EQ(object.GetTypeInfo(0, 0, info.Put()), S_OK);

    struct Names {
        MEMBERID memid;
        UINT max;
        HRESULT hr;
        std::vector<std::string> names;
    };
    // GetNames answers the member's name and then its parameters. Diff has four names in all; with
    // room for 2 it still succeeds and gives "Diff" and "a".
    const Names names[] = {
        {dispid::Diff, 10, S_OK, {"Diff", "a", "b", "result"}},
        {dispid::Diff, 2, S_OK, {"Diff", "a"}},
        {dispid::Name, 10, S_OK, {"Name", "pVal"}},  // the first accessor listed, the get
        {dispid::Target, 10, S_OK, {"Target"}},      // an assignment's value is unnamed
        {99, 10, TYPE_E_ELEMENTNOTFOUND, {}},
    };
    for (const Names& c : names) {
        SCOPED_TRACE(c.memid);
        std::vector<BSTR> raw(c.max, nullptr);
        UINT got = 12345;
        EXPECT_EQ(info->GetNames(c.memid, raw.data(), c.max, &got), c.hr);
        std::vector<std::string> read;
        // Where failure is expected, got may still hold 12345, far beyond the size of raw, so the
        // loop must not trust it.
        for (UINT i = 0; SUCCEEDED(c.hr) && i < got; ++i) read.push_back(ToUtf8(raw[i], SysStringLen(raw[i])));
        // Runs over the whole array: slots that were not filled are null, which SysFreeString
        // accepts.
        for (BSTR b : raw) SysFreeString(b);
        EXPECT_EQ(read, c.names);
    }

    struct Doc {
        MEMBERID memid;
        HRESULT hr;
        const char* name;
        const char* help;
    };
    const Doc docs[] = {
        {MEMBERID_NIL, S_OK, "IToy", "A toy interface"},
        {dispid::Diff, S_OK, "Diff", "a minus b"},
        {dispid::Split, S_OK, "Split", "(null)"},
        {99, TYPE_E_ELEMENTNOTFOUND, "(null)", "(null)"},
    };
    for (const Doc& c : docs) {
        SCOPED_TRACE(c.memid);
        // Bstr::Utf8 prints a null string as "(null)", so the table can tell a missing text from
        // an empty one.
        Bstr name, help, file;
        DWORD context = 77;
        EXPECT_EQ(info->GetDocumentation(c.memid, name.Put(), help.Put(), &context, file.Put()), c.hr);
        EXPECT_EQ(name.Utf8(), c.name);
        EXPECT_EQ(help.Utf8(), c.help);
    }

    // Names to ids through the type information, as through IDispatch.
    LPOLESTR query[] = {const_cast<LPOLESTR>(u"count"), const_cast<LPOLESTR>(u"FLAGS")};
    // The first name is the member and the second one of its parameters. FLAGS is Count's second
    // parameter, so its id is 1, counted from 0.
    MEMBERID ids[2] = {};
    EXPECT_EQ(info->GetIDsOfNames(query, 2, ids), S_OK);
    EXPECT_EQ(ids[0], dispid::Count);
    EXPECT_EQ(ids[1], 1);
}

TEST(TypeInfo, EnumerationThroughTheParameterType)
{
    Toy object;
    Ptr<ITypeInfo> info;
    ASSERT_EQ(object.GetTypeInfo(0, 0, info.Put()), S_OK);
    // This 6 is a position in the list, not a dispid. The two agree only because indexes start at
    // 0 and Name takes two entries; the check on memid catches a reordered list.
    FuncDesc paint(info.Get(), 6);
    ASSERT_EQ(paint.hr, S_OK);
    ASSERT_EQ(paint.desc->memid, dispid::Paint);
    const TYPEDESC& type = paint.desc->lprgelemdescParam[0].tdesc;
    ASSERT_EQ(type.vt, VT_USERDEFINED);

    Ptr<ITypeInfo> colors;
    ASSERT_EQ(info->GetRefTypeInfo(type.hreftype, colors.Put()), S_OK);
    TypeAttr attr(colors.Get());
    ASSERT_EQ(attr.hr, S_OK);
    EXPECT_EQ(attr.attr->typekind, TKIND_ENUM);
    ASSERT_EQ(attr.attr->cVars, 3);
    std::string constants;
    for (UINT i = 0; i < attr.attr->cVars; ++i) {
        VARDESC* var = nullptr;
        ASSERT_EQ(colors->GetVarDesc(i, &var), S_OK);
        EXPECT_EQ(var->varkind, VAR_CONST);
        Bstr name;
        UINT got = 0;
        // With room for one name, the Bstr can serve as the whole array. The next check confirms
        // that GetDocumentation gives the same name.
        EXPECT_EQ(colors->GetNames(var->memid, name.Put(), 1, &got), S_OK);
        EXPECT_EQ(DocName(colors.Get(), var->memid), name.Utf8());
        // lpvarValue belongs to the descriptor, so the constant is turned into text before the
        // release below.
        constants += name.Utf8() + "=" + Show(*var->lpvarValue) + " ";
        colors->ReleaseVarDesc(var);
    }
    EXPECT_EQ(constants, "ToyRed=0 ToyGreen=1 ToyBlue=7 ");
    VARDESC* none = nullptr;
    EXPECT_EQ(colors->GetVarDesc(3, &none), TYPE_E_ELEMENTNOTFOUND);

    Ptr<ITypeLib> lib;
    UINT index = 99;
    ASSERT_EQ(colors->GetContainingTypeLib(lib.Put(), &index), S_OK);
    // Enumerations come first in the library, so the only one has index 0.
    EXPECT_EQ(index, 0u);
}

TEST(TypeLib, ListsEnumerationsInterfacesAndClasses)
{
    Ptr<ITypeLib> lib;
    ASSERT_EQ(comrt::CreateTypeLib(ToyLib(), lib.Put()), S_OK);
    // One enumeration, one interface and one class.
    ASSERT_EQ(lib->GetTypeInfoCount(), 3u);

    struct Entry {
        INT index;
        HRESULT hr;
        TYPEKIND kind;
        const char* name;
        const char* help;
    };
    // Index -1 stands for the library itself. TKIND_MAX in the last row is the value kind starts
    // with, so that row also checks that a failed call leaves it alone.
    const Entry entries[] = {
        {-1, S_OK, TKIND_MAX, "ToyLib", "Toy 1.0 Type Library"},
        {0, S_OK, TKIND_ENUM, "ToyColor", "(null)"},
        {1, S_OK, TKIND_DISPATCH, "IToy", "A toy interface"},
        {2, S_OK, TKIND_COCLASS, "Toy", "Toy Class"},
        {3, TYPE_E_ELEMENTNOTFOUND, TKIND_MAX, "(null)", "(null)"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.index);
        Bstr name, help;
        EXPECT_EQ(lib->GetDocumentation(e.index, name.Put(), help.Put(), nullptr, nullptr), e.hr);
        EXPECT_EQ(name.Utf8(), e.name);
        EXPECT_EQ(help.Utf8(), e.help);
        // The library entry has no type kind, and -1 cast to UINT would become a huge index.
        if (e.index < 0) continue;
        TYPEKIND kind = TKIND_MAX;
        EXPECT_EQ(lib->GetTypeInfoType(static_cast<UINT>(e.index), &kind), e.hr);
        EXPECT_EQ(kind, e.kind);
    }

    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, ToyLib().libid);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 2);
    lib->ReleaseTLibAttr(attr);

    Ptr<ITypeInfo> byGuid;
    EXPECT_EQ(lib->GetTypeInfoOfGuid(IID_IToy, byGuid.Put()), S_OK);
    EXPECT_EQ(DocName(byGuid.Get(), MEMBERID_NIL), "IToy");
    // The library's own id names no type in it. Put() releases the interface found above before
    // the pointer is used again.
    EXPECT_EQ(lib->GetTypeInfoOfGuid(ToyLib().libid, byGuid.Put()), TYPE_E_ELEMENTNOTFOUND);
}

TEST(TypeLib, ClassLeadsToItsDefaultInterface)
{
    Ptr<ITypeLib> lib;
    ASSERT_EQ(comrt::CreateTypeLib(ToyLib(), lib.Put()), S_OK);
    Ptr<ITypeInfo> coclass;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_Toy, coclass.Put()), S_OK);
    {
        TypeAttr attr(coclass.Get());
        ASSERT_EQ(attr.hr, S_OK);
        EXPECT_EQ(attr.attr->typekind, TKIND_COCLASS);
        EXPECT_EQ(attr.attr->cImplTypes, 1);
        EXPECT_EQ(attr.attr->wTypeFlags, TYPEFLAG_FCANCREATE);
    }
    // The class lists a single interface, which must be marked as the default and carry no other
    // flag.
    INT flags = 0;
    EXPECT_EQ(coclass->GetImplTypeFlags(0, &flags), S_OK);
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
    HREFTYPE ref = 0;
    ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
    EXPECT_EQ(coclass->GetRefTypeOfImplType(1, &ref), TYPE_E_ELEMENTNOTFOUND);
    // Fetched again because the failed call above was given the same variable and may have changed
    // it.
    ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
    Ptr<ITypeInfo> iface;
    // The reference is resolved through the class that issued it and must lead to the interface
    // with IID_IToy.
    ASSERT_EQ(coclass->GetRefTypeInfo(ref, iface.Put()), S_OK);
    TypeAttr attr(iface.Get());
    ASSERT_EQ(attr.hr, S_OK);
    EXPECT_EQ(attr.attr->guid, IID_IToy);
}

TEST(TypeLib, OutlivesTheTypeInformationItCameFrom)
{
    Ptr<ITypeLib> lib;
    {
        // The object and its type information both go at the end of this block, leaving lib as the
        // test's only hold on the library.
        Toy object;
        Ptr<ITypeInfo> info;
        ASSERT_EQ(object.GetTypeInfo(0, 0, info.Put()), S_OK);
        UINT index = 99;
        ASSERT_EQ(info->GetContainingTypeLib(lib.Put(), &index), S_OK);
        // The interface follows the single enumeration, hence index 1.
        EXPECT_EQ(index, 1u);
    }
    // Asks the library for something after its source is gone; this works only if lib holds a
    // reference that keeps the library alive by itself.
    EXPECT_EQ(lib->GetTypeInfoCount(), 3u);
}

}  // namespace
