// Registration of a type library described in code, laid out as Windows'
// RegisterTypeLib lays it out, so tools that browse TypeLib and Interface
// find the library, its module and the marshalling of its interfaces:
//
//   TypeLib\{LIBID}\<major>.<minor>            = help string (or name)
//       0\win32                                = module path
//       FLAGS                                  = 0
//       HELPDIR                                = the module's directory
//   Interface\{IID}                            = interface name
//       ProxyStubClsid32, ProxyStubClsid       = {00020424-...} (automation marshaller)
//       TypeLib = {LIBID}, value Version       = <major>.<minor>
//
// Versions are written in hexadecimal, as Windows writes them.
#include <cstdio>
#include <new>
#include <string>

#include "platform/atl.h"
#include "platform/com/class_registry.h"
#include "platform/wtext.h"

namespace comrt {
namespace {

constexpr const char16_t* kSource = u"comrt typelib registration";

WString GuidText(REFGUID guid)
{
    OLECHAR text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

WString VersionText(const TypeLibDesc& lib)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x.%x", static_cast<unsigned>(lib.majorVersion),
                  static_cast<unsigned>(lib.minorVersion));
    return FromUtf8(text);
}

WString TextOf(const char16_t* text) { return text ? WString(text) : WString(); }

RegistryValue Text(WString text)
{
    RegistryValue value;
    value.type = RegistryValue::Type::String;
    value.text = std::move(text);
    return value;
}

WString DirectoryOf(const WString& path)
{
    size_t slash = path.rfind(u'/');
    if (slash == WString::npos) return WString();
    return slash == 0 ? WString(u"/") : path.substr(0, slash);
}

// An interface key is the library's when its TypeLib subkey names the
// library; another library registering the same interface keeps it.
bool BelongsTo(const RegistryKey& interfaceKey, const WString& libid)
{
    const RegistryKey* typeLib = interfaceKey.FindSubkey(u"TypeLib");
    return typeLib && typeLib->defaultValue && typeLib->defaultValue->type == RegistryValue::Type::String &&
           EqualsNoCase(typeLib->defaultValue->text, libid);
}

HRESULT Apply(const std::function<HRESULT(RegistryKey&)>& change)
{
    try {
        std::string message;
        HRESULT hr = ClassRegistry().Update(change, &message);
        if (FAILED(hr) && !message.empty()) ReportError(kSource, IID_NULL, FromUtf8(message).c_str(), hr);
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

HRESULT RegisterTypeLibDesc(const TypeLibDesc& lib, LPCOLESTR modulePath)
{
    if (!modulePath) return E_INVALIDARG;
    const WString module(modulePath);
    const WString libid = GuidText(lib.libid);
    const WString psoa = GuidText(CLSID_PSOAInterface);
    return Apply([&](RegistryKey& root) {
        RegistryKey& version = root.CreateSubkey(u"TypeLib").CreateSubkey(libid).CreateSubkey(VersionText(lib));
        WString help = TextOf(lib.helpString);
        version.SetValue(u"", Text(help.empty() ? TextOf(lib.name) : help));
        version.CreateSubkey(u"0").CreateSubkey(u"win32").SetValue(u"", Text(module));
        version.CreateSubkey(u"FLAGS").SetValue(u"", Text(u"0"));
        version.CreateSubkey(u"HELPDIR").SetValue(u"", Text(DirectoryOf(module)));

        for (const InterfaceDesc* iface : lib.interfaces) {
            if (!iface) continue;
            RegistryKey& key = root.CreateSubkey(u"Interface").CreateSubkey(GuidText(iface->iid));
            key.SetValue(u"", Text(TextOf(iface->name)));
            key.CreateSubkey(u"ProxyStubClsid32").SetValue(u"", Text(psoa));
            key.CreateSubkey(u"ProxyStubClsid").SetValue(u"", Text(psoa));
            RegistryKey& typeLib = key.CreateSubkey(u"TypeLib");
            typeLib.SetValue(u"", Text(libid));
            typeLib.SetValue(u"Version", Text(VersionText(lib)));
        }
        return S_OK;
    });
}

HRESULT UnRegisterTypeLibDesc(const TypeLibDesc& lib)
{
    const WString libid = GuidText(lib.libid);
    return Apply([&](RegistryKey& root) {
        if (RegistryKey* typeLibs = root.FindSubkey(u"TypeLib")) {
            if (RegistryKey* libKey = typeLibs->FindSubkey(libid)) {
                libKey->DeleteSubkey(VersionText(lib));
                if (libKey->IsEmpty()) typeLibs->DeleteSubkey(libid);
            }
            if (typeLibs->IsEmpty()) root.DeleteSubkey(u"TypeLib");
        }
        if (RegistryKey* interfaces = root.FindSubkey(u"Interface")) {
            for (const InterfaceDesc* iface : lib.interfaces) {
                if (!iface) continue;
                const WString iid = GuidText(iface->iid);
                const RegistryKey* key = interfaces->FindSubkey(iid);
                if (key && BelongsTo(*key, libid)) interfaces->DeleteSubkey(iid);
            }
            if (interfaces->IsEmpty()) root.DeleteSubkey(u"Interface");
        }
        return S_OK;
    });
}

}  // namespace comrt
