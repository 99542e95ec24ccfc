// The type library of a server, as Windows serves it: the module carries its
// library, compiled from the same description, as resource TYPELIB 1, and
// the system's type information objects read it from there.  Registration
// is the system's RegisterTypeLib; a library whose identity differs from the
// description's (a stale resource) is refused rather than registered.
#include <string>

#include "platform/atl.h"
#include "platform/com_ptr.h"

namespace comrt {
namespace {

const OLECHAR kSource[] = L"typelib registration";

HRESULT LoadFromModule(const WString& path, ITypeLib** out)
{
    *out = nullptr;
    if (path.empty()) return TYPE_E_CANTLOADLIBRARY;
    return LoadTypeLibEx(path.c_str(), REGKIND_NONE, out);
}

// The library's identity as the module's resource states it.
HRESULT AttributesOf(ITypeLib* typeLib, TLIBATTR& attributes)
{
    TLIBATTR* attr = nullptr;
    HRESULT hr = typeLib->GetLibAttr(&attr);
    if (FAILED(hr)) return hr;
    attributes = *attr;
    typeLib->ReleaseTLibAttr(attr);
    return S_OK;
}

bool SameIdentity(const TLIBATTR& attributes, const TypeLibDesc& lib)
{
    return IsEqualGUID(attributes.guid, lib.libid) && attributes.wMajorVerNum == lib.majorVersion &&
           attributes.wMinorVerNum == lib.minorVersion;
}

WString DirectoryOf(const WString& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == WString::npos ? WString() : path.substr(0, slash);
}

bool IsRegistered(const TypeLibDesc& lib)
{
    OLECHAR guid[40];
    StringFromGUID2(lib.libid, guid, 40);
    WCHAR version[16];
    wsprintfW(version, L"%x.%x", static_cast<unsigned>(lib.majorVersion), static_cast<unsigned>(lib.minorVersion));
    const WString path = WString(L"TypeLib\\") + guid + L"\\" + version;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

}  // namespace

HRESULT CreateTypeLib(const TypeLibDesc& lib, ITypeLib** out)
{
    if (!out) return E_POINTER;
    return LoadFromModule(ModulePath(&lib), out);
}

HRESULT CreateTypeInfo(const TypeLibDesc& lib, const InterfaceDesc& iface, ITypeInfo** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<ITypeLib> typeLib;
    HRESULT hr = CreateTypeLib(lib, typeLib.Put());
    if (FAILED(hr)) return hr;
    return typeLib->GetTypeInfoOfGuid(iface.iid, out);
}

HRESULT RegisterTypeLibDesc(const TypeLibDesc& lib, LPCOLESTR modulePath)
{
    if (!modulePath) return E_INVALIDARG;
    const WString module(modulePath);
    ComPtr<ITypeLib> typeLib;
    HRESULT hr = LoadFromModule(module, typeLib.Put());
    if (FAILED(hr)) return ReportError(kSource, IID_NULL, L"the module carries no type library", hr);
    TLIBATTR attributes{};
    hr = AttributesOf(typeLib.Get(), attributes);
    if (FAILED(hr)) return hr;
    if (!SameIdentity(attributes, lib))
        return ReportError(kSource, IID_NULL, L"the module's type library is not the one it describes",
                           TYPE_E_LIBNOTREGISTERED);
    WString directory = DirectoryOf(module);
    return RegisterTypeLib(typeLib.Get(), const_cast<LPOLESTR>(module.c_str()),
                           directory.empty() ? nullptr : directory.data());
}

HRESULT UnRegisterTypeLibDesc(const TypeLibDesc& lib)
{
    // Removing what is not there is no failure: unregistering twice, or
    // after a registration that never came this far, succeeds.
    if (!IsRegistered(lib)) return S_OK;
    LCID lcid = LOCALE_NEUTRAL;
    SYSKIND syskind = SYS_WIN32;
    ComPtr<ITypeLib> typeLib;
    if (SUCCEEDED(CreateTypeLib(lib, typeLib.Put()))) {
        TLIBATTR attributes{};
        if (SUCCEEDED(AttributesOf(typeLib.Get(), attributes))) {
            lcid = attributes.lcid;
            syskind = attributes.syskind;
        }
    }
    return UnRegisterTypeLib(lib.libid, lib.majorVersion, lib.minorVersion, lcid, syskind);
}

}  // namespace comrt
