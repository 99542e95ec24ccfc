/*
 * Turns an ITypeInfo into plain MemberInfo values by walking its FUNCDESCs. ReadMembers hands each
 * function to ReadMember, which collects the names and sends every parameter's TYPEDESC through
 * Resolve. Resolve and ResolveUserDefined call each other to follow pointers, arrays and aliases
 * down to one VARTYPE, a by-reference flag and a printable name, which is built up as the calls
 * return. A function that cannot be read ends the whole read with Failure, while missing names,
 * help texts or referenced types fall back to substitutes.
 */
#include "members.h"

#include "errors.h"
#include "print.h"

namespace host {
namespace {

// Matches the exact value only, so a type still carrying VT_ARRAY or VT_BYREF answers null;
// callers strip those bits first.
const char* BaseTypeName(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I2: return "I2";
    case VT_I4: return "I4";
    case VT_R4: return "R4";
    case VT_R8: return "R8";
    case VT_CY: return "CY";
    case VT_DATE: return "DATE";
    case VT_BSTR: return "BSTR";
    case VT_DISPATCH: return "IDispatch*";
    case VT_ERROR: return "SCODE";
    case VT_BOOL: return "BOOL";
    case VT_VARIANT: return "VARIANT";
    case VT_UNKNOWN: return "IUnknown*";
    case VT_DECIMAL: return "DECIMAL";
    case VT_I1: return "I1";
    case VT_UI1: return "UI1";
    case VT_UI2: return "UI2";
    case VT_UI4: return "UI4";
    case VT_I8: return "I8";
    case VT_UI8: return "UI8";
    case VT_INT: return "INT";
    case VT_UINT: return "UINT";
    case VT_VOID: return "void";
    case VT_HRESULT: return "HRESULT";
    case VT_LPSTR: return "LPSTR";
    case VT_LPWSTR: return "LPWSTR";
    default: return nullptr;
    }
}

// A type without a name in the table keeps its number: VT_CARRAY, which is 28, becomes "VT_28".
std::string TypeNameOf(VARTYPE vt)
{
    if (const char* name = BaseTypeName(vt)) return name;
    return "VT_" + std::to_string(vt);
}

// What Resolve fills in for one parameter; vt never carries VT_BYREF, because byRef holds that
// separately.
struct Resolved {
    VARTYPE vt = VT_EMPTY;
    bool byRef = false;
    std::string name;
    std::vector<std::pair<std::string, LONG>> enumMembers;
};

// With MEMBERID_NIL this answers the name of the type itself instead of a member's; a failure
// gives an empty string.
std::string DocName(ITypeInfo* info, MEMBERID memid)
{
    Bstr name;
    if (FAILED(info->GetDocumentation(memid, name.Put(), nullptr, nullptr, nullptr))) return {};
    return name.Utf8();
}

// Entries that are not constants, or that cannot be read, converted or named, are left out, so the
// result can be shorter than count.
std::vector<std::pair<std::string, LONG>> ReadEnumMembers(ITypeInfo* info, WORD count)
{
    std::vector<std::pair<std::string, LONG>> members;
    for (UINT i = 0; i < count; ++i) {
        VARDESC* raw = nullptr;
        if (FAILED(info->GetVarDesc(i, &raw)) || !raw) continue;
        VarDescRef desc(info, raw);
        // lpvarValue shares a union with the offset of an ordinary field, so the kind has to be
        // tested before the pointer is looked at.
        if (desc->varkind != VAR_CONST || !desc->lpvarValue) continue;
        Variant value;
        // Constants may be stored in another integer type; converting to VT_I4 first makes lVal
        // the right field to read below.
        if (FAILED(VariantChangeType(value.Get(), desc->lpvarValue, 0, VT_I4))) continue;
        Bstr name;
        UINT got = 0;
        if (FAILED(info->GetNames(desc->memid, name.Put(), 1, &got)) || got == 0) continue;
        members.emplace_back(name.Utf8(), value->lVal);
    }
    return members;
}

void Resolve(ITypeInfo* info, const TYPEDESC& type, Resolved& out, int depth);

// A type declared by the library itself: an enumeration travels as I4, an
// alias as what it stands for, an interface as an object pointer.
void ResolveUserDefined(ITypeInfo* info, HREFTYPE ref, Resolved& out, int depth)
{
    ComPtr<ITypeInfo> refInfo;
    if (FAILED(info->GetRefTypeInfo(ref, refInfo.Put())) || !refInfo) {
        // An unreadable reference is treated like an enumeration without members, so the parameter
        // still gets a usable type.
        out.vt = VT_I4;
        out.name = "USERDEFINED";
        return;
    }
    out.name = DocName(refInfo.Get(), MEMBERID_NIL);
    TYPEATTR* rawAttr = nullptr;
    if (FAILED(refInfo->GetTypeAttr(&rawAttr)) || !rawAttr) {
        out.vt = VT_I4;
        return;
    }
    TypeAttrRef attr(refInfo.Get(), rawAttr);
    switch (attr->typekind) {
    case TKIND_ENUM:
        out.vt = VT_I4;
        out.enumMembers = ReadEnumMembers(refInfo.Get(), attr->cVars);
        break;
    case TKIND_ALIAS: {
        // Resolve overwrites out.name with the target's name, so the alias's own is kept aside and
        // put back. The target's vt, byRef and enumMembers stay: an alias of an enumeration still
        // lists its constants.
        std::string aliasName = out.name;
        // The target must be resolved against refInfo, not info, because an HREFTYPE is only
        // meaningful to the type information that contains it.
        Resolve(refInfo.Get(), attr->tdescAlias, out, depth + 1);
        out.name = aliasName;
        break;
    }
    case TKIND_DISPATCH: out.vt = VT_DISPATCH; break;
    case TKIND_INTERFACE: out.vt = VT_UNKNOWN; break;
    default: out.vt = VT_UNKNOWN; break;
    }
}

void Resolve(ITypeInfo* info, const TYPEDESC& type, Resolved& out, int depth)
{
    // A malformed description could point at itself; nobody nests this deep.
    if (depth > 8) {
        out.vt = VT_EMPTY;
        out.name = "?";
        return;
    }
    VARTYPE vt = type.vt;
    // The target is resolved first and the star added afterwards, so a pointer to a pointer to I4
    // ends as "I4**". Only a direct pointer to an interface leaves byRef unset; one more level,
    // "IName**", sets it and is a real reference to an object pointer.
    if (vt == VT_PTR && type.lptdesc) {
        Resolve(info, *type.lptdesc, out, depth + 1);
        // A pointer to an interface is the object itself, not a reference.
        if (type.lptdesc->vt == VT_USERDEFINED && (out.vt == VT_DISPATCH || out.vt == VT_UNKNOWN)) {
            out.name += "*";
            return;
        }
        out.byRef = true;
        out.name += "*";
        return;
    }
    // Arrays come in two forms: VT_SAFEARRAY with the element described through lptdesc, or the
    // VT_ARRAY bit on the element's own type. Both end as VT_ARRAY plus the element type:
    // VT_BYREF|VT_ARRAY|VT_BSTR gives VT_ARRAY|VT_BSTR, byRef set and the name "SAFEARRAY(BSTR)*".
    if ((vt == VT_SAFEARRAY && type.lptdesc) || (vt & VT_ARRAY)) {
        Resolved element;
        if (vt == VT_SAFEARRAY)
            Resolve(info, *type.lptdesc, element, depth + 1);
        else
            element = {static_cast<VARTYPE>(vt & ~(VT_ARRAY | VT_BYREF)), false, TypeNameOf(vt & VT_TYPEMASK), {}};
        out.vt = VT_ARRAY | element.vt;
        out.name = "SAFEARRAY(" + element.name + ")";
        if (vt & VT_BYREF) {
            out.byRef = true;
            out.name += "*";
        }
        return;
    }
    if (vt & VT_BYREF) {
        // Copying the whole TYPEDESC keeps its union, so a user-defined base type still has its
        // hreftype when only the flag is removed.
        TYPEDESC base = type;
        base.vt = vt & ~VT_BYREF;
        Resolve(info, base, out, depth + 1);
        out.byRef = true;
        out.name += "*";
        return;
    }
    if (vt == VT_USERDEFINED) {
        ResolveUserDefined(info, type.hreftype, out, depth);
        return;
    }
    out.vt = vt;
    out.name = TypeNameOf(vt);
}

// A default as IDL writes it: texts quoted, numbers plain.
std::string DefaultText(const VARIANT& value)
{
    std::string text = FormatValue(value);
    return value.vt == VT_BSTR ? "\"" + text + "\"" : text;
}

// GetNames answers the member's name and then its parameters' names; a
// property put's value often has no name of its own.
std::vector<std::string> ReadNames(ITypeInfo* info, MEMBERID memid, UINT count)
{
    // GetNames hands over BSTRs that the caller must free. Starting from null lets the loop free
    // every slot, filled or not, since SysFreeString accepts null.
    std::vector<BSTR> raw(count, nullptr);
    UINT got = 0;
    HRESULT hr = info->GetNames(memid, raw.data(), count, &got);
    std::vector<std::string> names;
    for (UINT i = 0; i < count; ++i) {
        if (SUCCEEDED(hr) && i < got && raw[i]) names.push_back(ToUtf8(raw[i], SysStringLen(raw[i])));
        SysFreeString(raw[i]);
    }
    return names;
}

// Copies everything out of desc, so the result stays valid after the FUNCDESC is released.
MemberInfo ReadMember(ITypeInfo* info, const FUNCDESC& desc)
{
    MemberInfo member;
    member.dispid = desc.memid;
    member.kind = desc.invkind;
    UINT count = desc.cParams > 0 ? static_cast<UINT>(desc.cParams) : 0;
    // One more than the parameters, because slot 0 is the member's name; parameter i is therefore
    // names[i + 1]. For a put with an index and a value where only the member and "index" are
    // named, i = 1 finds no third name and falls back to "value".
    std::vector<std::string> names = ReadNames(info, desc.memid, count + 1);
    member.name = names.empty() ? DocName(info, desc.memid) : names[0];
    for (UINT i = 0; i < count; ++i) {
        const ELEMDESC& elem = desc.lprgelemdescParam[i];
        ParamInfo param;
        if (i + 1 < names.size())
            param.name = names[i + 1];
        else if (member.kind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF) && i + 1 == count)
            param.name = "value";
        else
            param.name = "arg" + std::to_string(i + 1);
        param.flags = elem.paramdesc.wParamFlags;
        Resolved type;
        Resolve(info, elem.tdesc, type, 0);
        param.vt = type.vt;
        param.byRef = type.byRef;
        param.typeName = type.name;
        param.enumMembers = std::move(type.enumMembers);
        // pparamdescex is only meaningful when the default flag is set, so the flag is tested
        // first.
        if ((param.flags & PARAMFLAG_FHASDEFAULT) && elem.paramdesc.pparamdescex)
            param.defaultValue = DefaultText(elem.paramdesc.pparamdescex->varDefaultValue);
        member.params.push_back(std::move(param));
    }
    Bstr help;
    if (SUCCEEDED(info->GetDocumentation(desc.memid, nullptr, help.Put(), nullptr, nullptr))) member.help = help.Utf8();
    return member;
}

}  // namespace

// A parameter that is both in and out counts, the retval does not: [in], [in, out], [out] and
// [out, retval] together give 2.
size_t MemberInfo::InCount() const
{
    size_t count = 0;
    for (const ParamInfo& param : params)
        if (param.IsIn()) ++count;
    return count;
}

// The final "?" is reached only by a value outside the four enumerators.
const char* KindName(INVOKEKIND kind)
{
    switch (kind) {
    case INVOKE_FUNC: return "method";
    case INVOKE_PROPERTYGET: return "propget";
    case INVOKE_PROPERTYPUT: return "propput";
    case INVOKE_PROPERTYPUTREF: return "propputref";
    }
    return "?";
}

// Each accessor of a property has its own FUNCDESC, so a property that can be read and written
// gives two entries with the same dispid and different kinds.
std::vector<MemberInfo> ReadMembers(ITypeInfo* info)
{
    TYPEATTR* rawAttr = nullptr;
    HRESULT hr = info->GetTypeAttr(&rawAttr);
    if (FAILED(hr) || !rawAttr) throw Failure("cannot read the type information: " + DescribeHResult(hr));
    TypeAttrRef attr(info, rawAttr);
    std::vector<MemberInfo> members;
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* raw = nullptr;
        hr = info->GetFuncDesc(i, &raw);
        if (FAILED(hr) || !raw)
            throw Failure("cannot read member " + std::to_string(i) + " of the type information: " + DescribeHResult(hr));
        FuncDescRef desc(info, raw);
        members.push_back(ReadMember(info, *raw));
    }
    return members;
}

// Unlike ReadMembers this does not throw on a refusal; both texts are then empty.
std::pair<std::string, std::string> ReadInterfaceDoc(ITypeInfo* info)
{
    Bstr name, help;
    if (FAILED(info->GetDocumentation(MEMBERID_NIL, name.Put(), help.Put(), nullptr, nullptr))) return {};
    return {name.Utf8(), help.Utf8()};
}

}  // namespace host
