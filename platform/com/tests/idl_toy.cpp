/*
 * Builds one type library description, IdlToyLib(), out of function-local statics that are made on
 * first use. The parts refer to each other by address: the library to its enumerations, interfaces
 * and classes, a class to its default interface, a parameter to its enumeration. Asking for the
 * library therefore builds the whole graph, and the addresses stay good while the tests run. The
 * writer tests compare the resulting IDL character by character and address members by position,
 * so a changed name, order, number or help string here must be changed there too.
 */
#include "idl_toy.h"

namespace idl_toy {

using comrt::In;
using comrt::Method;
using comrt::Optional;
using comrt::OptionalI4;
using comrt::OptionalUI4;
using comrt::Out;
using comrt::ParamDesc;
using comrt::RetVal;

namespace {

// The six identifiers differ only in the last byte, 01 to 06, which tells them apart in the
// expected IDL.
const GUID kLibId = {0x7C2E4B10, 0x3A5D, 0x4F61, {0x8B, 0x92, 0x10, 0x20, 0x30, 0x40, 0x50, 0x01}};
const IID kToyIid = {0x7C2E4B10, 0x3A5D, 0x4F61, {0x8B, 0x92, 0x10, 0x20, 0x30, 0x40, 0x50, 0x02}};
const IID kPlainIid = {0x7C2E4B10, 0x3A5D, 0x4F61, {0x8B, 0x92, 0x10, 0x20, 0x30, 0x40, 0x50, 0x03}};
const CLSID kToyClsid = {0x7C2E4B10, 0x3A5D, 0x4F61, {0x8B, 0x92, 0x10, 0x20, 0x30, 0x40, 0x50, 0x04}};
const CLSID kViewClsid = {0x7C2E4B10, 0x3A5D, 0x4F61, {0x8B, 0x92, 0x10, 0x20, 0x30, 0x40, 0x50, 0x05}};
const GUID kShadeGuid = {0x7C2E4B10, 0x3A5D, 0x4F61, {0x8B, 0x92, 0x10, 0x20, 0x30, 0x40, 0x50, 0x06}};

// Replaces the flags In() set instead of adding to them, so the caller has to pass PARAMFLAG_FIN
// as well if it is wanted.
ParamDesc WithFlags(LPCOLESTR name, USHORT flags)
{
    ParamDesc p = In(name);
    p.flags = flags;
    return p;
}

ParamDesc RetValOf(LPCOLESTR name, const comrt::EnumDesc* type)
{
    ParamDesc p = RetVal(name);
    p.enumType = type;
    return p;
}

// Borrows the optional and default flags from OptionalI4, then retypes the default. VARIANT_TRUE
// is -1, so Count's 'exact' is written as defaultvalue(-1).
ParamDesc OptionalBool(LPCOLESTR name, VARIANT_BOOL dflt)
{
    ParamDesc p = OptionalI4(name, 0);
    p.defaultValue.vt = VT_BOOL;
    p.defaultValue.boolVal = dflt;
    return p;
}

const comrt::EnumDesc& ShadeEnum()
{
    static const comrt::EnumDesc desc{u"IdlShade", {{u"IdlLight", IdlLight}, {u"IdlDark", IdlDark}}, kShadeGuid};
    return desc;
}

// Has no GUID, so it is written without a uuid attribute; IdlLarge is the largest signed 32-bit
// value.
const comrt::EnumDesc& SizeEnum()
{
    static const comrt::EnumDesc desc{u"IdlSize", {{u"IdlSmall", 1}, {u"IdlLarge", 2147483647}}, {}};
    return desc;
}

const comrt::InterfaceDesc& ToyInterface()
{
    const auto* shade = &ShadeEnum();
    // The members have to follow IIdlToy's declaration order, because each builder records a
    // vtable slot and the list must run from 7 to 15. The lowest LONG is spelled -2147483647 - 1
    // since 2147483648 does not fit an int before the minus is applied.
    static const comrt::InterfaceDesc desc{
        kToyIid,
        u"IIdlToy",
        u"A toy \"dual\" interface",
        TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE,
        {
            Method<&IIdlToy::Measure>(1, u"Measure", u"measures \"text\" in C:\\units\\",
                                      {In(u"text"), In(u"scale"), RetVal(u"length")}),
            Method<&IIdlToy::Count>(2, u"Count", u"counts",
                                    {In(u"filter"), OptionalUI4(u"flags", 4294967295u), OptionalBool(u"exact", -1),
                                     OptionalI4(u"limit", -2147483647 - 1), RetVal(u"total")}),
            Method<&IIdlToy::Split>(3, u"Split", u"", {In(u"text"), Out(u"head"), Out(u"tail"), RetVal(u"parts")}),
            comrt::PropGet<&IIdlToy::get_Shade>(0, u"Shade", u"the shade", {RetValOf(u"value", shade)}),
            comrt::PropPut<&IIdlToy::put_Shade>(0, u"Shade", u"the shade", {In(u"value", shade)}),
            comrt::PropPutRef<&IIdlToy::putref_Target>(5, u"Target", u"", {In(u"value")}),
            Method<&IIdlToy::Paint>(6, u"Paint", u"",
                                    {In(u"tone", shade), Optional(u"extra"), OptionalI4(u"level", 5)}),
            Method<&IIdlToy::Swap>(
                7, u"Swap", u"",
                {In(u"slot"), WithFlags(u"other", PARAMFLAG_FIN | PARAMFLAG_FOUT), In(u"tone", shade)}),
            Method<&IIdlToy::Reset>(-552, u"Reset", u"", {}),
        }};
    return desc;
}

// Without TYPEFLAG_FDUAL the interface is written with no dual attribute.
const comrt::InterfaceDesc& PlainInterface()
{
    static const comrt::InterfaceDesc desc{kPlainIid,
                                           u"IIdlPlain",
                                           u"",
                                           TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FHIDDEN,
                                           {Method<&IIdlPlain::Ping>(1, u"Ping", u"answers", {})}};
    return desc;
}

const comrt::CoClassDesc& ToyClass()
{
    static const comrt::CoClassDesc desc{kToyClsid, u"IdlToy", u"IdlToy Class", TYPEFLAG_FCANCREATE, &ToyInterface()};
    return desc;
}

// Lacks TYPEFLAG_FCANCREATE, which the writer turns into noncreatable.
const comrt::CoClassDesc& ViewClass()
{
    static const comrt::CoClassDesc desc{kViewClsid, u"IdlToyView", u"", TYPEFLAG_FHIDDEN, &PlainInterface()};
    return desc;
}

}  // namespace

// The minor version is the number ten, so it is written 1.10 and not 1.1.
const comrt::TypeLibDesc& IdlToyLib()
{
    static const comrt::TypeLibDesc desc{kLibId,
                                         u"IdlToyLib",
                                         u"IdlToy 1.10 \"Type\" Library",
                                         1,
                                         10,
                                         {&ShadeEnum(), &SizeEnum()},
                                         {&ToyInterface(), &PlainInterface()},
                                         {&ToyClass(), &ViewClass()}};
    return desc;
}

}  // namespace idl_toy
