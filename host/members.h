// What a class's type information says about its members, read once into
// plain values so that the rest of the host never holds a FUNCDESC.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com_ptr.h"

namespace host {

struct ParamInfo {
    std::string name;
    USHORT flags = 0;         // PARAMFLAG_*
    VARTYPE vt = VT_EMPTY;    // the type passed, without VT_BYREF; enumerations are VT_I4
    bool byRef = false;       // declared as a pointer (VT_PTR or VT_BYREF)
    std::string typeName;     // "BSTR", "I4*", "VARIANT*", an enumeration's name, ...
    std::optional<std::string> defaultValue;        // printed form, when FHASDEFAULT
    std::vector<std::pair<std::string, LONG>> enumMembers;  // when declared as an enumeration

    bool IsRetval() const { return flags & PARAMFLAG_FRETVAL; }
    // A parameter without direction flags is an input, as in IDL.
    bool IsIn() const { return !IsRetval() && ((flags & PARAMFLAG_FIN) || !(flags & PARAMFLAG_FOUT)); }
    bool IsOut() const { return !IsRetval() && (flags & PARAMFLAG_FOUT); }
};

struct MemberInfo {
    DISPID dispid = 0;
    INVOKEKIND kind = INVOKE_FUNC;
    std::string name;
    std::vector<ParamInfo> params;
    std::string help;

    size_t InCount() const;
};

// "method", "propget", "propput", "propputref".
const char* KindName(INVOKEKIND kind);

// The members of an interface's type information, in its order.  Throws
// Failure when the type information refuses to describe itself.
std::vector<MemberInfo> ReadMembers(ITypeInfo* info);

// The interface's own name and help string.
std::pair<std::string, std::string> ReadInterfaceDoc(ITypeInfo* info);

}  // namespace host
