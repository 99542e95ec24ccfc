// A reader of compiled type libraries (the "MSFT" format widl writes), for
// the tests that compare what widl made of our IDL with the description it
// came from.  It reads what those tests look at and no more: the library's
// identity, its imports, and each typeinfo's identity, flags, vtable size,
// base or implemented interfaces, functions with their parameters and
// defaults, and enumeration constants.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/oleauto.h"

namespace msft {

// A default value or constant: its automation type and its bits.
struct Value {
    VARTYPE vt = VT_EMPTY;
    std::uint32_t bits = 0;
};

// What an HREFTYPE designates: a typeinfo of this library or an import.
struct Ref {
    int typeInfo = -1;
    int import = -1;
};

struct Import {
    bool byGuid = false;  // the imported typeinfo is named by its GUID, not its index
    GUID guid{};          // when byGuid
    int index = -1;       // otherwise
    std::string file;     // the imported library's file name
    GUID fileGuid{};      // and its LIBID, version and locale
    int major = 0, minor = 0;
    LCID lcid = 0;
};

struct Param {
    std::string name;  // empty when the library keeps none
    std::string type;  // "BSTR", "PTR(I4)", "USERDEFINED(Name)", ...
    USHORT flags = 0;
    std::optional<Value> defaultValue;
};

struct Func {
    std::string name;
    DISPID memid = 0;
    int invokeKind = 0;
    int vtableOffset = 0;  // bytes
    std::string help;
    std::string returnType;
    std::vector<Param> params;
};

struct Var {
    std::string name;
    DISPID memid = 0;
    Value value;
};

struct TypeInfo {
    TYPEKIND kind = TKIND_MAX;
    std::string name;
    std::optional<GUID> guid;
    WORD flags = 0;
    std::string help;
    int vtableSize = 0;      // bytes, inherited slots included
    int inheritedFuncs = 0;  // interfaces: the base interfaces' function count
    std::vector<Ref> implTypes;
    std::vector<int> implFlags;
    std::vector<Func> funcs;
    std::vector<Var> vars;
};

struct Library {
    GUID guid{};
    std::string name, help;
    int major = 0, minor = 0;
    LCID lcid = 0;
    std::vector<Import> imports;
    std::vector<TypeInfo> typeInfos;

    const TypeInfo* Find(const std::string& name) const;
};

// Reads a .tlb file; throws std::runtime_error when it is not one or is cut
// short.
Library Read(const std::string& path);

}  // namespace msft
