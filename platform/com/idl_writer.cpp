// Writes a library description as IDL for widl.  Everything the IDL says is
// taken from the description; what the description holds but IDL (or widl,
// which silently drops some defaults) cannot say is refused with the member
// named, so a Windows library never differs quietly from the Linux one.
#include "platform/com/idl_writer.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/wtext.h"

namespace comrt {

namespace {

// Declarations outside the library block.  widl takes the automation types
// by their names (HRESULT, BSTR, VARIANT, VARIANT_BOOL), so they only need to
// be declared; VARIANT's layout here is never written anywhere.  IUnknown and
// IDispatch carry their real IIDs and method lists: the lists give the
// vtable size a derived interface starts from (three plus four slots), and
// since neither is defined inside a library that imports stdole2.tlb, widl
// refers to stdole2's typeinfos instead of embedding copies.  ITypeInfo,
// which nothing else here needs, is passed as void**.  Nothing is ever
// marshalled from these declarations, hence [local] (widl's remoting rules
// refuse the void pointers otherwise).
constexpr const char* kPrelude = R"(typedef long HRESULT;
typedef long DISPID;
typedef unsigned long LCID;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef wchar_t OLECHAR;
typedef OLECHAR* BSTR;
typedef [string] OLECHAR* LPOLESTR;

typedef struct GUID {
    unsigned long Data1;
    unsigned short Data2;
    unsigned short Data3;
    unsigned char Data4[8];
} GUID;

typedef struct VARIANT {
    VARTYPE vt;
} VARIANT;

typedef struct DISPPARAMS {
    VARIANT* rgvarg;
    DISPID* rgdispidNamedArgs;
    unsigned int cArgs;
    unsigned int cNamedArgs;
} DISPPARAMS;

typedef struct EXCEPINFO {
    unsigned short wCode;
    unsigned short wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    unsigned long dwHelpContext;
    void* pvReserved;
    void* pfnDeferredFillIn;
    long scode;
} EXCEPINFO;

[local, object, uuid(00000000-0000-0000-C000-000000000046), pointer_default(unique)]
interface IUnknown
{
    HRESULT QueryInterface([in] GUID* riid, [out] void** ppvObject);
    unsigned long AddRef();
    unsigned long Release();
}

[local, object, uuid(00020400-0000-0000-C000-000000000046), pointer_default(unique)]
interface IDispatch : IUnknown
{
    HRESULT GetTypeInfoCount([out] unsigned int* pctinfo);
    HRESULT GetTypeInfo([in] unsigned int iTInfo, [in] LCID lcid, [out] void** ppTInfo);
    HRESULT GetIDsOfNames([in] GUID* riid, [in] LPOLESTR* rgszNames, [in] unsigned int cNames, [in] LCID lcid,
                          [out] DISPID* rgDispId);
    HRESULT Invoke([in] DISPID dispIdMember, [in] GUID* riid, [in] LCID lcid, [in] unsigned short wFlags,
                   [in, out] DISPPARAMS* pDispParams, [out] VARIANT* pVarResult, [out] EXCEPINFO* pExcepInfo,
                   [out] unsigned int* puArgErr);
}

)";

// Names the prelude (and the stand-in stdole) already gives a meaning.
const std::set<std::string> kPreludeNames = {"HRESULT",    "DISPID",    "LCID",     "VARTYPE",   "VARIANT_BOOL",
                                             "OLECHAR",    "BSTR",      "LPOLESTR", "GUID",      "VARIANT",
                                             "DISPPARAMS", "EXCEPINFO", "IUnknown", "IDispatch", "stdole"};

// Words widl 7 will not take as a name (tried one by one): IDL's and C's
// keywords and the calling conventions.
const std::set<std::string> kKeywords = {
    "boolean",       "byte",      "case",      "char",           "coclass",   "const",     "cpp_quote", "default",
    "dispinterface", "double",    "enum",      "error_status_t", "extern",    "FALSE",     "float",     "handle_t",
    "hyper",         "import",    "importlib", "inline",         "int",       "interface", "library",   "long",
    "methods",       "module",    "NULL",      "properties",     "register",  "SAFEARRAY", "short",     "signed",
    "sizeof",        "small",     "static",    "struct",         "switch",    "TRUE",      "typedef",   "union",
    "unsigned",      "void",      "wchar_t",   "__int32",        "__int3264", "__int64",   "__cdecl",   "__fastcall",
    "__pascal",      "__stdcall", "_stdcall",  "cdecl",          "pascal",    "stdcall"};

std::string Utf8(LPCOLESTR text) { return text ? ToUtf8(text) : std::string(); }

std::string GuidText(const GUID& g)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buffer;
}

[[noreturn]] void Refuse(const std::string& where, const std::string& what) { throw IdlError(where + ": " + what); }

class Writer {
public:
    explicit Writer(const TypeLibDesc& lib) : lib_(lib), libName_(Utf8(lib.name)) {}

    std::string Write()
    {
        const WString faults = ValidateTypeLib(lib_);
        if (!faults.empty()) throw IdlError(libName_ + ": the description is not sound:\n" + ToUtf8(faults));

        out_ = "/* " + libName_ +
               ": written from its description by typelib-idl; change the description, not this file. */\n\n";
        out_ += kPrelude;
        std::vector<std::string> attributes = {
            "uuid(" + GuidText(lib_.libid) + ")",
            "version(" + std::to_string(lib_.majorVersion) + "." + std::to_string(lib_.minorVersion) + ")",
            // As the Linux registration writes it: language-neutral.
            "lcid(0)"};
        AddHelp(attributes, lib_.helpString, libName_);
        out_ += Attributes(attributes) + "\nlibrary " + GlobalName(lib_.name, libName_, "library") + "\n{\n";
        out_ += "    importlib(\"stdole2.tlb\");\n";
        for (const EnumDesc* e : lib_.enums) WriteEnum(*e);
        for (const InterfaceDesc* iface : lib_.interfaces) WriteInterface(*iface);
        for (const CoClassDesc* c : lib_.coclasses) WriteClass(*c);
        out_ += "};\n";
        return out_;
    }

private:
    // An identifier IDL can parse.  A compiled library keeps one spelling of
    // each name whatever its letter case (the first one written), so a name
    // that differs from an earlier one only in case would come out renamed;
    // `stored` is false for the one name a library does not keep, the value
    // parameter of a property assignment.
    std::string Name(LPCOLESTR name, const std::string& where, const char* what, bool stored = true)
    {
        const std::string text = Utf8(name);
        bool ok = !text.empty() && !(text[0] >= '0' && text[0] <= '9');
        for (char c : text)
            ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
        if (!ok) Refuse(where, std::string("the ") + what + " name '" + text + "' is not an IDL identifier");
        if (kKeywords.count(text)) Refuse(where, std::string("the ") + what + " name '" + text + "' is an IDL keyword");
        if (stored) {
            std::string folded = text;
            for (char& c : folded)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            const auto [it, fresh] = spellings_.emplace(folded, text);
            if (!fresh && it->second != text)
                Refuse(where, std::string("the ") + what + " name '" + text + "' differs from the earlier name '" +
                                  it->second + "' only in letter case, and a type library keeps one spelling");
        }
        return text;
    }

    // A name at library scope: unique there and not one of the prelude's.
    std::string GlobalName(LPCOLESTR name, const std::string& where, const char* what)
    {
        const std::string text = Name(name, where, what);
        if (kPreludeNames.count(text))
            Refuse(where, std::string("the ") + what + " name '" + text + "' is taken by a base type or interface");
        if (!globals_.insert(text).second)
            Refuse(where, std::string("the ") + what + " name '" + text + "' is used twice in the library");
        return text;
    }

    // A string literal.  widl reads \" and \\ as escapes and copies the bytes
    // into the library, where Windows reads them in the library's code page:
    // only printable ASCII means the same on both sides.
    static std::string Quoted(LPCOLESTR text, const std::string& where)
    {
        std::string out = "\"";
        for (const OLECHAR* p = text; p && *p; ++p) {
            if (*p < 0x20 || *p > 0x7E)
                Refuse(where,
                       "the help string has a character IDL cannot carry (U+" + Hex4(*p) + "); use printable ASCII");
            if (*p == '"' || *p == '\\') out += '\\';
            out += static_cast<char>(*p);
        }
        return out + "\"";
    }

    static std::string Hex4(unsigned value)
    {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04X", value);
        return buffer;
    }

    static void AddHelp(std::vector<std::string>& attributes, LPCOLESTR help, const std::string& where)
    {
        if (help && *help) attributes.push_back("helpstring(" + Quoted(help, where) + ")");
    }

    static std::string Attributes(const std::vector<std::string>& attributes)
    {
        std::string out = "[";
        for (size_t i = 0; i < attributes.size(); ++i) out += (i ? ", " : "") + attributes[i];
        return out + "]";
    }

    void WriteEnum(const EnumDesc& e)
    {
        const std::string where = libName_ + ": enumeration " + Utf8(e.name);
        const std::string name = GlobalName(e.name, where, "enumeration");
        if (e.members.empty()) Refuse(where, "has no constants, and IDL has no empty enumeration");
        // The tag and the typedef share the name: widl then writes one enum
        // typeinfo of that name (an anonymous enum would become an alias of a
        // generated name, the uuid going to the alias).
        out_ += "\n    typedef ";
        if (e.guid != GUID_NULL) out_ += "[uuid(" + GuidText(e.guid) + ")] ";
        out_ += "enum " + name + " {\n";
        for (size_t i = 0; i < e.members.size(); ++i) {
            const std::string constant = GlobalName(e.members[i].name, where, "constant");
            out_ += "        " + constant + " = " + std::to_string(e.members[i].value) +
                    (i + 1 < e.members.size() ? ",\n" : "\n");
        }
        out_ += "    } " + name + ";\n";
    }

    void WriteInterface(const InterfaceDesc& iface)
    {
        const std::string where = libName_ + ": interface " + Utf8(iface.name);
        const std::string name = GlobalName(iface.name, where, "interface");
        std::vector<std::string> attributes = {"object", "uuid(" + GuidText(iface.iid) + ")"};
        // Deriving from IDispatch makes the interface dispatchable; the
        // other flags are the IDL attributes of the same meaning.
        constexpr WORD known = TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FHIDDEN;
        if (iface.typeFlags & ~known)
            Refuse(where, "has type flags 0x" + Hex4(iface.typeFlags & ~known) + " the IDL writer does not write");
        if (iface.typeFlags & TYPEFLAG_FDUAL) attributes.push_back("dual");
        if (iface.typeFlags & TYPEFLAG_FOLEAUTOMATION) attributes.push_back("oleautomation");
        if (iface.typeFlags & TYPEFLAG_FHIDDEN) attributes.push_back("hidden");
        AddHelp(attributes, iface.helpString, where);
        attributes.push_back("pointer_default(unique)");
        out_ += "\n    " + Attributes(attributes) + "\n    interface " + name + " : IDispatch\n    {\n";
        for (const MemberDesc& m : iface.members) WriteMember(name, m);
        out_ += "    };\n";
    }

    void WriteMember(const std::string& ifaceName, const MemberDesc& m)
    {
        const std::string where =
            libName_ + ": " + ifaceName + "." + Utf8(m.name) + " (" + InvokeKindText(m.kind) + ")";
        // ValidateTypeLib checked the slots it knows; the IDL promises every
        // member's, so an unknown one cannot be written.
        if (m.vtableSlot < 0)
            Refuse(where, "has no known vtable slot (describe it with Method/PropGet/PropPut/PropPutRef)");
        std::vector<std::string> attributes = {"id(" + std::to_string(m.dispid) + ")"};
        if (m.kind != INVOKE_FUNC) attributes.push_back(InvokeKindText(m.kind));
        AddHelp(attributes, m.helpString, where);
        const std::string name = Name(m.name, where, "member");
        const bool put = m.kind == INVOKE_PROPERTYPUT || m.kind == INVOKE_PROPERTYPUTREF;
        std::string params;
        for (size_t i = 0; i < m.params.size(); ++i) {
            const ParamDesc& p = m.params[i];
            const std::string at = where + " parameter " + std::to_string(i + 1) + " '" + Utf8(p.name) + "'";
            params += (i ? ", " : "") + Param(p, at, !(put && i + 1 == m.params.size()));
        }
        out_ += "        " + Attributes(attributes) + "\n        HRESULT " + name + "(" + params + ");\n";
    }

    std::string Param(const ParamDesc& p, const std::string& where, bool stored)
    {
        constexpr USHORT known =
            PARAMFLAG_FIN | PARAMFLAG_FOUT | PARAMFLAG_FRETVAL | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT;
        if (p.flags & ~known)
            Refuse(where, "has parameter flags 0x" + Hex4(p.flags & ~known) + " the IDL writer does not write");
        std::vector<std::string> attributes;
        if (p.flags & PARAMFLAG_FIN) attributes.push_back("in");
        if (p.flags & PARAMFLAG_FOUT) attributes.push_back("out");
        if (p.flags & PARAMFLAG_FRETVAL) attributes.push_back("retval");
        if (p.flags & PARAMFLAG_FOPT) attributes.push_back("optional");
        if (p.flags & PARAMFLAG_FHASDEFAULT) attributes.push_back("defaultvalue(" + Default(p, where) + ")");
        return Attributes(attributes) + " " + Type(p, where) + " " + Name(p.name, where, "parameter", stored);
    }

    static std::string Type(const ParamDesc& p, const std::string& where)
    {
        // The automation types the member builders produce.
        static const std::map<VARTYPE, std::string> kTypes = {{VT_BSTR, "BSTR"},         {VT_I4, "long"},
                                                              {VT_UI4, "unsigned long"}, {VT_R8, "double"},
                                                              {VT_BOOL, "VARIANT_BOOL"}, {VT_DISPATCH, "IDispatch*"},
                                                              {VT_UNKNOWN, "IUnknown*"}, {VT_VARIANT, "VARIANT"}};
        std::string type;
        if (p.enumType) {
            type = Utf8(p.enumType->name);  // a 32-bit integer, as ValidateTypeLib checked
        } else {
            const auto it = kTypes.find(p.vt & ~VT_BYREF);
            if (it == kTypes.end())
                Refuse(where, "has automation type " + std::to_string(p.vt) + ", which the IDL writer cannot declare");
            type = it->second;
        }
        return (p.vt & VT_BYREF) ? type + "*" : type;
    }

    // widl 7 writes a default only for an integer or boolean of the
    // parameter's own type, or a non-negative integer for a VARIANT; any
    // other default it drops with a warning, so it is refused here.
    static std::string Default(const ParamDesc& p, const std::string& where)
    {
        const VARIANT& d = p.defaultValue;
        const VARTYPE base = p.vt & ~VT_BYREF;
        if (p.vt & VT_BYREF) Refuse(where, "is passed by reference and has a default value");
        if (base == VT_VARIANT) {
            if (d.vt != VT_I4 || d.lVal < 0)
                Refuse(where,
                       "is a VARIANT whose default is not a non-negative 32-bit integer, which widl cannot write");
            return std::to_string(d.lVal);
        }
        if (d.vt != base)
            Refuse(where, "has a default value of automation type " + std::to_string(d.vt) +
                              " for a parameter of type " + std::to_string(base));
        switch (d.vt) {
            case VT_I4:
                return std::to_string(d.lVal);
            case VT_UI4:
                return std::to_string(d.ulVal);
            case VT_BOOL:
                return std::to_string(d.boolVal);
            default:
                Refuse(where,
                       "has a default value of automation type " + std::to_string(d.vt) + ", which widl cannot write");
        }
    }

    void WriteClass(const CoClassDesc& c)
    {
        const std::string where = libName_ + ": class " + Utf8(c.name);
        const std::string name = GlobalName(c.name, where, "class");
        constexpr WORD known = TYPEFLAG_FCANCREATE | TYPEFLAG_FHIDDEN;
        if (c.typeFlags & ~known)
            Refuse(where, "has type flags 0x" + Hex4(c.typeFlags & ~known) + " the IDL writer does not write");
        std::vector<std::string> attributes = {"uuid(" + GuidText(c.clsid) + ")"};
        if (!(c.typeFlags & TYPEFLAG_FCANCREATE)) attributes.push_back("noncreatable");
        if (c.typeFlags & TYPEFLAG_FHIDDEN) attributes.push_back("hidden");
        AddHelp(attributes, c.helpString, where);
        out_ += "\n    " + Attributes(attributes) + "\n    coclass " + name + "\n    {\n        [default] interface " +
                Utf8(c.defaultInterface->name) + ";\n    };\n";
    }

    const TypeLibDesc& lib_;
    const std::string libName_;
    std::set<std::string> globals_;
    std::map<std::string, std::string> spellings_;  // folded name -> the spelling the library keeps
    std::string out_;
};

}  // namespace

std::string WriteIdl(const TypeLibDesc& lib) { return Writer(lib).Write(); }

std::string WriteStdoleIdl()
{
    // IUnknown and IDispatch are defined in the prelude; naming them inside
    // the library block makes them its typeinfos.
    return std::string("/* A stand-in stdole2.tlb, resolved by importlib at build time only. */\n\n") + kPrelude +
           "[uuid(00020430-0000-0000-C000-000000000046), version(2.0), lcid(0), helpstring(\"OLE Automation\")]\n"
           "library stdole\n"
           "{\n"
           "    interface IUnknown;\n"
           "    interface IDispatch;\n"
           "};\n";
}

}  // namespace comrt
