// Building member descriptions and checking a library description before it
// is served.  The checks cover the mistakes that would otherwise surface only
// as puzzling DISP_E_* answers at run time.
#include <map>
#include <string>

#include "platform/typelib.h"
#include "platform/wtext.h"

namespace comrt {

// The parameter builders fill in a name and PARAMFLAG_* bits but no type: MakeMember later copies
// the VARTYPE in by position. enumType is kept as a pointer, and CheckParams looks for that same
// address in the library's list, so the EnumDesc has to outlive the description.
ParamDesc In(LPCOLESTR name, const EnumDesc* enumType)
{
    ParamDesc p;
    p.name = name;
    p.flags = PARAMFLAG_FIN;
    p.enumType = enumType;
    return p;
}

ParamDesc Optional(LPCOLESTR name)
{
    ParamDesc p;
    p.name = name;
    p.flags = PARAMFLAG_FIN | PARAMFLAG_FOPT;
    return p;
}

// A [defaultvalue] parameter is optional as well, as compiled libraries mark it.
ParamDesc OptionalI4(LPCOLESTR name, LONG dflt)
{
    ParamDesc p;
    p.name = name;
    p.flags = PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT;
    p.defaultValue.vt = VT_I4;
    p.defaultValue.lVal = dflt;
    return p;
}

// The unsigned counterpart of OptionalI4. The VT_UI4 tag has to go with ulVal, so that a default
// of 0xFFFFFFFF reads back as 4294967295 and not as -1.
ParamDesc OptionalUI4(LPCOLESTR name, ULONG dflt)
{
    ParamDesc p;
    p.name = name;
    p.flags = PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT;
    p.defaultValue.vt = VT_UI4;
    p.defaultValue.ulVal = dflt;
    return p;
}

// CheckParams expects the type paired with this parameter to carry VT_BYREF, since the callee
// needs an address to write to.
ParamDesc Out(LPCOLESTR name)
{
    ParamDesc p;
    p.name = name;
    p.flags = PARAMFLAG_FOUT;
    return p;
}

// A return value carries both flags. CheckParams accepts it only as the last parameter, with a
// by-reference type, and not on a property put.
ParamDesc RetVal(LPCOLESTR name)
{
    ParamDesc p;
    p.name = name;
    p.flags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
    return p;
}

namespace detail {

// Joins two parallel lists by position: params gives names and flags, types gives the VARTYPE of
// each argument. A mismatch is not raised here; it leaves the member without an invoker, which
// CheckInterface reports.
MemberDesc MakeMember(DISPID dispid, LPCOLESTR name, INVOKEKIND kind, LPCOLESTR help,
                      std::initializer_list<ParamDesc> params, std::vector<VARTYPE> types, Invoker invoke,
                      int vtableSlot)
{
    MemberDesc m;
    m.dispid = dispid;
    m.name = name;
    m.kind = kind;
    m.helpString = help;
    m.vtableSlot = vtableSlot;
    m.params.assign(params.begin(), params.end());
    // With two parameters described against three types, the member keeps its name, dispid and two
    // parameters, but no type is copied and the invoker stays null.
    if (m.params.size() != types.size()) {
        // Calling through this invoker would read past the argument array.
        m.invoke = nullptr;
        return m;
    }
    for (size_t i = 0; i < types.size(); ++i) m.params[i].vt = types[i];
    m.invoke = invoke;
    return m;
}

}  // namespace detail

// The result is a string literal, so callers must not free it. INVOKEKIND values are distinct
// bits, so a combination such as get|put (2|4 = 6) matches no case and yields "member".
const char* InvokeKindText(INVOKEKIND kind)
{
    switch (kind) {
        case INVOKE_FUNC:
            return "method";
        case INVOKE_PROPERTYGET:
            return "propget";
        case INVOKE_PROPERTYPUT:
            return "propput";
        case INVOKE_PROPERTYPUTREF:
            return "propputref";
    }
    return "member";
}

namespace {

bool IsEmpty(LPCOLESTR text) { return text == nullptr || *text == 0; }

// The placeholder gives every fault line a subject, and it keeps a null pointer away from ToUtf8.
std::string Text(LPCOLESTR text) { return IsEmpty(text) ? std::string("(unnamed)") : ToUtf8(text); }

// IUnknown's QueryInterface, AddRef and Release, then IDispatch's
// GetTypeInfoCount, GetTypeInfo, GetIDsOfNames and Invoke.
constexpr int kDispatchSlots = 7;

bool IsPut(INVOKEKIND kind) { return kind == INVOKE_PROPERTYPUT || kind == INVOKE_PROPERTYPUTREF; }

// Accepts types whose value lies inside the VARIANT itself, so a default owns no string, object or
// array. The whole tag is compared: VT_I4 passes, while VT_I4|VT_BYREF falls to the default case.
bool IsPlainDefault(const VARIANT& v)
{
    switch (v.vt) {
        case VT_I2:
        case VT_I4:
        case VT_R4:
        case VT_R8:
        case VT_BOOL:
        case VT_ERROR:
        case VT_I1:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
        case VT_INT:
        case VT_UINT:
            return true;
        default:
            return false;
    }
}

// Collects findings instead of stopping at the first, one "where: what" line each. An empty result
// therefore means that no check failed.
class Faults {
public:
    void Add(const std::string& where, const std::string& what) { text_ += where + ": " + what + "\n"; }
    WString Result() const { return FromUtf8(text_); }

private:
    std::string text_;
};

// Compares addresses, not names: a second EnumDesc with the same name and constants does not count
// as listed.
bool Contains(const std::vector<const EnumDesc*>& enums, const EnumDesc* e)
{
    for (const EnumDesc* x : enums)
        if (x == e) return true;
    return false;
}

// Checks each parameter on its own and in relation to the ones before it, then applies the extra
// rules for property puts. Positions in messages count from 1.
void CheckParams(const TypeLibDesc& lib, const MemberDesc& m, const std::string& where, Faults& faults)
{
    const size_t n = m.params.size();
    bool seenOptional = false;
    for (size_t i = 0; i < n; ++i) {
        const ParamDesc& p = m.params[i];
        const std::string at = where + " parameter " + std::to_string(i + 1) + " '" + Text(p.name) + "'";
        const bool in = p.flags & PARAMFLAG_FIN, out = p.flags & PARAMFLAG_FOUT;
        const bool retval = p.flags & PARAMFLAG_FRETVAL, opt = p.flags & PARAMFLAG_FOPT;
        const bool byRef = p.vt & VT_BYREF;
        if (IsEmpty(p.name)) faults.Add(at, "has no name");
        if (!in && !out) faults.Add(at, "is neither [in] nor [out]");
        // The two branches are exclusive, so a retval without VT_BYREF gets one pointer complaint,
        // not two.
        if (retval) {
            if (i + 1 != n) faults.Add(at, "is the retval but not the last parameter");
            if (!out || in) faults.Add(at, "is the retval but not [out] only");
            if (!byRef) faults.Add(at, "is the retval but its type is not a pointer");
            if (opt) faults.Add(at, "is the retval and optional");
        } else if (out && !byRef) {
            faults.Add(at, "is [out] but its type is not a pointer");
        }
        if (p.flags & PARAMFLAG_FHASDEFAULT) {
            if (!opt) faults.Add(at, "has a default value but is not optional");
            if (!IsPlainDefault(p.defaultValue)) faults.Add(at, "has a default value that is not a plain number");
            if (out) faults.Add(at, "has a default value but is [out]");
        }
        // Omitted arguments can only be trailing ones; a required parameter
        // after an optional one could never be left out.
        if (in && !retval) {
            // The flag is not reset, so for required, optional, required, required both the third
            // and the fourth parameter are reported.
            if (opt)
                seenOptional = true;
            else if (seenOptional)
                faults.Add(at, "is required but follows an optional parameter");
        }
        if (p.enumType) {
            // Masking out VT_BYREF lets an enumeration be passed by value (VT_I4) or through a
            // pointer (VT_I4|VT_BYREF).
            if ((p.vt & ~VT_BYREF) != VT_I4)
                faults.Add(at, "is declared as an enumeration but is not a 32-bit integer");
            if (!Contains(lib.enums, p.enumType))
                faults.Add(at, "refers to enumeration '" + Text(p.enumType->name) + "' that the library does not list");
        }
    }
    if (IsPut(m.kind)) {
        // The value of an assignment is the last parameter; any before it
        // are indexes.  Nothing can come back from an assignment.
        if (n == 0) {
            faults.Add(where, "has no value parameter");
        } else {
            // The n == 0 branch above keeps n - 1 from wrapping around.
            const ParamDesc& value = m.params[n - 1];
            // Of these three bits exactly [in] may be set, so [in, out] and [in, optional] both
            // fail.
            if ((value.flags & (PARAMFLAG_FIN | PARAMFLAG_FOUT | PARAMFLAG_FOPT)) != PARAMFLAG_FIN)
                faults.Add(where, "has a value parameter that is not a required [in] parameter");
            // Covers the index parameters as well as the value, and stops after one report per
            // member.
            for (const ParamDesc& p : m.params)
                if (p.flags & PARAMFLAG_FOUT) {
                    faults.Add(where, "has an [out] parameter");
                    break;
                }
        }
    }
}

void CheckInterface(const TypeLibDesc& lib, const InterfaceDesc& iface, Faults& faults)
{
    const std::string ifaceName = Text(iface.name);
    if (IsEmpty(iface.name)) faults.Add(ifaceName, "interface has no name");
    if (iface.iid == GUID_NULL) faults.Add(ifaceName, "interface has no IID");

    // One dispid per name, one member per (dispid, kind), and a method never
    // shares its dispid with a property.
    std::map<DISPID, const MemberDesc*> firstByDispid;
    for (size_t i = 0; i < iface.members.size(); ++i) {
        const MemberDesc& m = iface.members[i];
        const std::string where = ifaceName + "." + Text(m.name) + " (" + InvokeKindText(m.kind) + ")";
        if (IsEmpty(m.name)) faults.Add(where, "member has no name");
        if (m.kind != INVOKE_FUNC && m.kind != INVOKE_PROPERTYGET && !IsPut(m.kind))
            faults.Add(where, "has an unknown invoke kind");
        if (!m.invoke) faults.Add(where, "has no invoker (its parameter list does not match the signature)");
        CheckParams(lib, m, where, faults);

        // Looks only at earlier members, so a clashing pair is reported once, on the later one.
        // The chain gives at most one fault per pair. With propget Count at dispid 5, propput
        // Count at 5 passes, propput Total at 5 has a differing name, and propput Count at 6 has a
        // differing dispid.
        for (size_t j = 0; j < i; ++j) {
            const MemberDesc& o = iface.members[j];
            if (o.dispid == m.dispid && o.kind == m.kind) {
                faults.Add(where, "repeats dispid " + std::to_string(m.dispid) + " of " + Text(o.name));
            } else if (o.dispid == m.dispid && (o.kind == INVOKE_FUNC) != (m.kind == INVOKE_FUNC)) {
                faults.Add(where, "shares dispid " + std::to_string(m.dispid) + " between a method and a property");
            } else if (o.dispid == m.dispid && !EqualsNoCase(o.name, m.name)) {
                faults.Add(where,
                           "shares dispid " + std::to_string(m.dispid) + " with differently named " + Text(o.name));
            } else if (o.dispid != m.dispid && EqualsNoCase(o.name, m.name)) {
                faults.Add(where, "has the name of " + Text(o.name) + " but a different dispid");
            }
        }
    }

    // A compiled type library promises early-bound callers that the i-th
    // member sits in vtable slot 7 + i, so the description must list the
    // members exactly in their C++ declaration order.  Only the first
    // misplaced member is named: the ones after it usually follow from it.
    for (size_t i = 0; i < iface.members.size(); ++i) {
        const MemberDesc& m = iface.members[i];
        const int expected = kDispatchSlots + static_cast<int>(i);
        // A negative slot is not compared, but the member still takes up a position. If the second
        // C++ method is left out of the list, the third one sits in slot 9 while position 2
        // expects 7 + 1 = 8.
        if (m.vtableSlot < 0 || m.vtableSlot == expected) continue;
        faults.Add(ifaceName + "." + Text(m.name) + " (" + InvokeKindText(m.kind) + ")",
                   "is in C++ vtable slot " + std::to_string(m.vtableSlot) + " but listed as member " +
                       std::to_string(i + 1) + ", whose slot is " + std::to_string(expected) +
                       " (list the members in the interface's declaration order, none left out)");
        break;
    }
}

}  // namespace

// Runs all checks and returns the faults as text, empty when there are none. The description is
// only read, so correcting it is up to the caller.
WString ValidateTypeLib(const TypeLibDesc& lib)
{
    Faults faults;
    const std::string libName = Text(lib.name);
    if (IsEmpty(lib.name)) faults.Add(libName, "library has no name");
    if (lib.libid == GUID_NULL) faults.Add(libName, "library has no LIBID");

    for (const EnumDesc* e : lib.enums) {
        // A null entry is reported and skipped, because the lines below dereference the pointer.
        if (!e) {
            faults.Add(libName, "lists a null enumeration");
            continue;
        }
        if (IsEmpty(e->name)) faults.Add(libName, "has an enumeration without a name");
        // A nameless constant cannot identify itself, so the fault is filed under its enumeration.
        for (const EnumMember& c : e->members)
            if (IsEmpty(c.name)) faults.Add(Text(e->name), "has a constant without a name");
    }
    for (const InterfaceDesc* iface : lib.interfaces) {
        if (!iface)
            faults.Add(libName, "lists a null interface");
        else
            CheckInterface(lib, *iface, faults);
    }
    for (const CoClassDesc* c : lib.coclasses) {
        if (!c) {
            faults.Add(libName, "lists a null class");
            continue;
        }
        const std::string where = Text(c->name);
        if (IsEmpty(c->name)) faults.Add(where, "class has no name");
        if (c->clsid == GUID_NULL) faults.Add(where, "class has no CLSID");
        bool listed = false;
        // Matches by address, so the class must point at the very InterfaceDesc the library lists.
        for (const InterfaceDesc* iface : lib.interfaces) listed = listed || iface == c->defaultInterface;
        // The null test comes first: a null entry in lib.interfaces would make a null default look
        // listed, and the message below reads the interface's name.
        if (!c->defaultInterface)
            faults.Add(where, "class has no default interface");
        else if (!listed)
            faults.Add(where, "class's default interface " + Text(c->defaultInterface->name) +
                                  " is not listed in the library");
    }
    return faults.Result();
}

}  // namespace comrt
