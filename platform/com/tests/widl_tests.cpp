// widl compiles the stand-in stdole2 and the IDL of the toy and of every
// server library without a word, and the compiled libraries say what the
// descriptions say: identities, flags, help strings, members in vtable order
// with their dispids, parameter names, flags, types and defaults, the
// enumerations, the classes -- and IDispatch is not embedded but referred to
// in stdole2.tlb by its GUID, so Windows resolves it in its own stdole2.
#include <gtest/gtest.h>

#include "idl_test_util.h"
#include "idl_toy.h"
#include "msft_reader.h"
#include "platform/com/idl_writer.h"
#include "platform/com/tools/server_typelibs.h"
#include "platform/wtext.h"

namespace {

namespace fs = std::filesystem;
using idl_test::Quote;

// Checks the IDL writer from end to end: a description is written as IDL, compiled by the real
// widl, read back by the msft reader and compared with the description it came from. BuildStdole
// has to run first in each test directory, because the other libraries import stdole2 from there.
// ExpectMatches walks the enumerations, interfaces and classes and leaves members and the base
// interface to helpers. The helpers turn description values into the reader's spelling, so that
// both sides compare as plain strings and numbers.
const GUID kStdoleLibId = {0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr int kPointer = 4;  // bytes per vtable slot in a Win32 library

// A null text in a description compares as an empty string.
std::string Utf8(LPCOLESTR text) { return text ? ToUtf8(text) : std::string(); }

// widl --win32 -t, the imports resolved in `dir`; its output must be empty.
msft::Library Compile(const fs::path& idl, const fs::path& dir)
{
    // replace_extension changes the path it is called on, hence the copy. The library lands beside
    // its IDL, so stdole2.tlb is where later compilations look for it.
    const fs::path tlb = fs::path(idl).replace_extension(".tlb");
    const auto run = idl_test::RunCommand(Quote(COMRT_WIDL) + " --win32 -L " + Quote(dir.string()) + " -t -o " +
                                          Quote(tlb.string()) + " " + Quote(idl.string()));
    // ASSERT macros need a function that returns void, so a failed run is recorded here and the
    // reading still goes ahead.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "") << "widl said something about " << idl;
    return msft::Read(tlb.string());
}

// The stand-in stdole2.tlb, written and compiled by the tools the build uses.
msft::Library BuildStdole(const fs::path& dir)
{
    const auto run = idl_test::TypelibIdl("stdole " + Quote((dir / "stdole2.idl").string()));
    EXPECT_EQ(run.status, 0) << run.output;
    return Compile(dir / "stdole2.idl", dir);
}

// A type not listed here comes out as its number, so a mismatch shows which type the description
// used.
std::string TypeName(VARTYPE vt)
{
    switch (vt) {
        case VT_BSTR:
            return "BSTR";
        case VT_I4:
            return "I4";
        case VT_UI4:
            return "UI4";
        case VT_R8:
            return "R8";
        case VT_BOOL:
            return "BOOL";
        case VT_DISPATCH:
            return "DISPATCH";
        case VT_UNKNOWN:
            return "UNKNOWN";
        case VT_VARIANT:
            return "VARIANT";
        default:
            return "VT(" + std::to_string(vt) + ")";
    }
}

// An enumeration takes the place of the base type, and by-reference wraps the result: a
// by-reference parameter with an enumeration E gives PTR(USERDEFINED(E)), and a plain VT_BSTR
// gives BSTR.
std::string ExpectedType(const comrt::ParamDesc& p)
{
    const std::string base = p.enumType ? "USERDEFINED(" + Utf8(p.enumType->name) + ")" : TypeName(p.vt & ~VT_BYREF);
    return (p.vt & VT_BYREF) ? "PTR(" + base + ")" : base;
}

// VARIANT_TRUE is -1 in 16 bits; going through uint16 makes it 0x0000FFFF, where a direct widening
// would sign-extend it to 0xFFFFFFFF. Other types are read through lVal, so just defaults held in
// those 32 bits can be compared.
std::uint32_t DefaultBits(const VARIANT& v)
{
    return v.vt == VT_BOOL ? static_cast<std::uint16_t>(v.boolVal) : static_cast<std::uint32_t>(v.lVal);
}

void ExpectStdoleDispatchBase(const msft::Library& lib, const msft::TypeInfo& t)
{
    ASSERT_EQ(t.implTypes.size(), 1u);
    // A negative number would mean that the base is not an import, and it could not index the
    // imports on the next line.
    ASSERT_GE(t.implTypes[0].import, 0) << "the base interface is not imported";
    const msft::Import& base = lib.imports.at(t.implTypes[0].import);
    EXPECT_TRUE(base.byGuid) << "IDispatch is referred to by its index in stdole2, not its GUID";
    EXPECT_EQ(base.guid, IID_IDispatch);
    EXPECT_EQ(base.file, "stdole2.tlb");
    EXPECT_EQ(base.fileGuid, kStdoleLibId);
    EXPECT_EQ(base.major, 2);
    EXPECT_EQ(base.minor, 0);
    // The three methods of IUnknown and the four of IDispatch.
    EXPECT_EQ(t.inheritedFuncs, 7);
}

void ExpectMember(const comrt::MemberDesc& m, const msft::Func& fn)
{
    SCOPED_TRACE(Utf8(m.name));
    EXPECT_EQ(fn.name, Utf8(m.name));
    EXPECT_EQ(fn.memid, m.dispid);
    EXPECT_EQ(fn.invokeKind, m.kind);
    // Slots are counted in pointers and offsets in bytes: slot 7 is at byte 28.
    EXPECT_EQ(fn.vtableOffset, kPointer * m.vtableSlot);
    EXPECT_EQ(fn.help, Utf8(m.helpString));
    EXPECT_EQ(fn.returnType, "HRESULT");
    ASSERT_EQ(fn.params.size(), m.params.size());
    // Both kinds of assignment carry the assigned value as their last parameter, which is the one
    // the name check below treats apart.
    const bool put = m.kind == INVOKE_PROPERTYPUT || m.kind == INVOKE_PROPERTYPUTREF;
    for (size_t i = 0; i < m.params.size(); ++i) {
        const comrt::ParamDesc& p = m.params[i];
        const msft::Param& got = fn.params[i];
        SCOPED_TRACE(Utf8(p.name));
        // A property assignment's value is unnamed in a compiled library.
        EXPECT_EQ(got.name, put && i + 1 == m.params.size() ? "" : Utf8(p.name));
        EXPECT_EQ(got.flags, p.flags);
        EXPECT_EQ(got.type, ExpectedType(p));
        // The flag says whether the description's default means anything, so presence is settled
        // before the value is compared.
        ASSERT_EQ(got.defaultValue.has_value(), (p.flags & PARAMFLAG_FHASDEFAULT) != 0);
        if (got.defaultValue) {
            EXPECT_EQ(got.defaultValue->vt, p.defaultValue.vt);
            EXPECT_EQ(got.defaultValue->bits, DefaultBits(p.defaultValue));
        }
    }
}

// The compiled library holds exactly the description's enumerations,
// interfaces and classes, each as the description says.
void ExpectMatches(const msft::Library& lib, const comrt::TypeLibDesc& desc)
{
    EXPECT_EQ(lib.guid, desc.libid);
    EXPECT_EQ(lib.name, Utf8(desc.name));
    EXPECT_EQ(lib.help, Utf8(desc.helpString));
    EXPECT_EQ(lib.major, desc.majorVersion);
    EXPECT_EQ(lib.minor, desc.minorVersion);
    EXPECT_EQ(lib.lcid, 0u);
    // Each described type is looked up by name below, so equal totals leave no room for extra
    // ones.
    EXPECT_EQ(lib.typeInfos.size(), desc.enums.size() + desc.interfaces.size() + desc.coclasses.size())
        << "something besides the description's types is embedded";

    for (const comrt::EnumDesc* e : desc.enums) {
        const msft::TypeInfo* t = lib.Find(Utf8(e->name));
        ASSERT_NE(t, nullptr) << Utf8(e->name);
        EXPECT_EQ(t->kind, TKIND_ENUM);
        // An enumeration described without a GUID has nothing to compare with, so the compiled one
        // is left unchecked.
        if (e->guid != GUID_NULL) {
            EXPECT_EQ(t->guid, e->guid);
        }
        ASSERT_EQ(t->vars.size(), e->members.size());
        for (size_t i = 0; i < e->members.size(); ++i) {
            EXPECT_EQ(t->vars[i].name, Utf8(e->members[i].name));
            EXPECT_EQ(t->vars[i].value.vt, VT_I4);
            // The reader gives raw bits, so a constant of -1 is compared as 0xFFFFFFFF.
            EXPECT_EQ(t->vars[i].value.bits, static_cast<std::uint32_t>(e->members[i].value));
        }
    }
    for (const comrt::InterfaceDesc* iface : desc.interfaces) {
        SCOPED_TRACE(Utf8(iface->name));
        const msft::TypeInfo* t = lib.Find(Utf8(iface->name));
        ASSERT_NE(t, nullptr);
        const bool dual = iface->typeFlags & TYPEFLAG_FDUAL;
        EXPECT_EQ(t->kind, dual ? TKIND_DISPATCH : TKIND_INTERFACE);
        EXPECT_EQ(t->guid, iface->iid);
        // The compiled flags hold more than the description states: each interface is also
        // dispatchable, and a dual one is also marked as OLE Automation.
        EXPECT_EQ(t->flags, iface->typeFlags | TYPEFLAG_FDISPATCHABLE | (dual ? TYPEFLAG_FOLEAUTOMATION : 0));
        EXPECT_EQ(t->help, Utf8(iface->helpString));
        ExpectStdoleDispatchBase(lib, *t);
        // The seven inherited slots come first, so an interface with two members has a table of 4
        // * 9 = 36 bytes.
        EXPECT_EQ(t->vtableSize, kPointer * static_cast<int>(7 + iface->members.size()));
        ASSERT_EQ(t->funcs.size(), iface->members.size());
        for (size_t i = 0; i < iface->members.size(); ++i) ExpectMember(iface->members[i], t->funcs[i]);
    }
    for (const comrt::CoClassDesc* c : desc.coclasses) {
        SCOPED_TRACE(Utf8(c->name));
        const msft::TypeInfo* t = lib.Find(Utf8(c->name));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->kind, TKIND_COCLASS);
        EXPECT_EQ(t->guid, c->clsid);
        EXPECT_EQ(t->flags, c->typeFlags);
        EXPECT_EQ(t->help, Utf8(c->helpString));
        ASSERT_EQ(t->implTypes.size(), 1u);
        // Here the index must point into this library, not to an import: a class's default
        // interface is one of the library's own types.
        ASSERT_GE(t->implTypes[0].typeInfo, 0);
        EXPECT_EQ(lib.typeInfos.at(t->implTypes[0].typeInfo).name, Utf8(c->defaultInterface->name));
        EXPECT_EQ(t->implFlags[0], IMPLTYPEFLAG_FDEFAULT);
    }
}

TEST(Widl, CompilesTheStandInStdole)
{
    const msft::Library stdole = BuildStdole(idl_test::TestDir());
    EXPECT_EQ(stdole.guid, kStdoleLibId);
    EXPECT_EQ(stdole.name, "stdole");
    EXPECT_EQ(stdole.major, 2);
    EXPECT_EQ(stdole.minor, 0);
    EXPECT_EQ(stdole.lcid, 0u);
    // Everything else builds on this library, so it must not refer to another one itself.
    EXPECT_TRUE(stdole.imports.empty());
    struct Expected {
        const char* name;
        GUID iid;
        std::vector<std::string> funcs;
    };
    const Expected expected[] = {
        {"IUnknown", IID_IUnknown, {"QueryInterface", "AddRef", "Release"}},
        {"IDispatch", IID_IDispatch, {"GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"}},
    };
    // Runs on across both interfaces, because IDispatch's methods follow the three it inherits.
    // QueryInterface is at 0, GetTypeInfoCount at 12, and the table sizes come out as 12 and 28.
    // The expected entries must therefore stay in this order.
    int slot = 0;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const msft::TypeInfo* t = stdole.Find(e.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->kind, TKIND_INTERFACE);
        EXPECT_EQ(t->guid, e.iid);
        // Just the interface's own methods are listed; the inherited ones show up in the offsets
        // alone.
        ASSERT_EQ(t->funcs.size(), e.funcs.size());
        for (size_t i = 0; i < e.funcs.size(); ++i, ++slot) {
            EXPECT_EQ(t->funcs[i].name, e.funcs[i]);
            EXPECT_EQ(t->funcs[i].vtableOffset, kPointer * slot);
        }
        EXPECT_EQ(t->vtableSize, kPointer * slot);
    }
    const msft::TypeInfo* dispatch = stdole.Find("IDispatch");
    ASSERT_NE(dispatch, nullptr);
    ASSERT_EQ(dispatch->implTypes.size(), 1u);
    ASSERT_GE(dispatch->implTypes[0].typeInfo, 0);
    EXPECT_EQ(stdole.typeInfos.at(dispatch->implTypes[0].typeInfo).name, "IUnknown");
}

TEST(Widl, ToyLibraryMatchesItsDescription)
{
    const fs::path dir = idl_test::TestDir();
    // The result is not needed, just the stdole2.tlb it leaves for the toy's import.
    BuildStdole(dir);
    {
        // The block closes the file before widl opens it.
        std::ofstream out(dir / "toy.idl", std::ios::binary);
        out << comrt::WriteIdl(idl_toy::IdlToyLib());
    }
    ExpectMatches(Compile(dir / "toy.idl", dir), idl_toy::IdlToyLib());
}

TEST(Widl, ServerLibrariesMatchTheirDescriptions)
{
    const fs::path dir = idl_test::TestDir();
    BuildStdole(dir);
    for (const auto& lib : comrt_tools::ServerTypeLibs()) {
        SCOPED_TRACE(lib.name);
        const fs::path idl = dir / (std::string(lib.name) + ".idl");
        // Goes through the tool, where the toy test calls the writer directly, so the tool's
        // output is what gets compiled.
        const auto run = idl_test::TypelibIdl(std::string(lib.name) + " " + Quote(idl.string()));
        // Without an IDL file there is nothing to compile, so the test stops here.
        ASSERT_EQ(run.status, 0) << run.output;
        ExpectMatches(Compile(idl, dir), lib.description());
    }
}

}  // namespace
