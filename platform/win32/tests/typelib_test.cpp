// The servers' type libraries as Windows reads them: each DLL's object,
// created through its own DllGetClassObject (no registration needed),
// answers IDispatch::GetTypeInfo from the library embedded in the module;
// the system's type information agrees with the description the server
// dispatches from (names, dispids, help strings, the dual interface's
// vtable offsets), and the IDispatch the interface derives from resolves
// in the system's stdole2.
//
// Prints each check; ends with PASS (exit code 0) or the number of failed
// checks (exit code 1).
#include <cstdio>
#include <string>
#include <vector>

#include "brindle/brindle_typelib.h"
#include "brindle/ibrindle.h"
#include "corvane/server/corvane_typelib.h"
#include "corvane/server/imirelinfo.h"
#include "pellmoor/iscan_profile_helper.h"
#include "pellmoor/pellmoor_typelib.h"
#include "platform/com_ptr.h"
#include "platform/typelib.h"
#include "platform/wtext.h"

namespace {

// Loads three server DLLs in turn and compares the type information each one hands out with the
// description compiled into this program. CheckServer goes from the DLL's class factory to an
// object, its ITypeInfo and the containing library, then passes the type information to
// CheckInterface for the comparison by member. Failures add up in g_failures, which decides the
// exit code; a failed check stops only the steps that depend on its result.
int g_failures = 0;

// Returns ok unchanged, so a caller can both record a check and branch on it. The flush keeps the
// lines printed so far even if a loaded DLL brings the process down.
bool Check(bool ok, const std::string& what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    if (!ok) ++g_failures;
    return ok;
}

// A null text reads as empty, so a description without a help string compares equal to a library
// that has none.
std::string Utf8(LPCOLESTR text) { return ToUtf8(text ? WString(text) : WString()); }

// A GUID in braces takes 38 characters and a terminating null, so 40 are enough.
std::string GuidText(REFGUID guid)
{
    OLECHAR text[40];
    StringFromGUID2(guid, text, 40);
    return Utf8(text);
}

// A BSTR owned by the caller of a type information call.
class Text {
public:
    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    // SysFreeString accepts null, so a Text that was never filled needs no special case.
    ~Text() { SysFreeString(m_text); }
    // Hands out the raw pointer without freeing what it holds, so each Text takes the result of
    // one call only.
    BSTR* Put() { return &m_text; }
    std::string Utf8() const { return ToUtf8(m_text ? WString(m_text, SysStringLen(m_text)) : WString()); }

private:
    BSTR m_text = nullptr;
};

// With the default MEMBERID_NIL the documentation is that of the type itself, otherwise that of
// the member with this id.
std::string NameOf(ITypeInfo* info, MEMBERID id = MEMBERID_NIL)
{
    Text name;
    info->GetDocumentation(id, name.Put(), nullptr, nullptr, nullptr);
    return name.Utf8();
}

std::string HelpOf(ITypeInfo* info, MEMBERID id)
{
    Text help;
    info->GetDocumentation(id, nullptr, help.Put(), nullptr, nullptr);
    return help.Utf8();
}

// Keeps the trailing separator so that a file name can be appended directly: C:\out\test.exe gives
// C:\out\. Loading by full path makes sure the DLLs beside this program are the ones tested.
WString ExecutableDirectory()
{
    std::vector<WCHAR> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    WString text(path.data(), length);
    const size_t slash = text.find_last_of(L"\\/");
    return slash == WString::npos ? WString() : text.substr(0, slash + 1);
}

// The library's dispinterface and its interface part, checked against the
// description member by member.
void CheckInterface(ITypeInfo* dispatchInfo, const comrt::InterfaceDesc& iface, const std::string& where)
{
    TYPEATTR* attr = nullptr;
    if (!Check(SUCCEEDED(dispatchInfo->GetTypeAttr(&attr)) && attr, where + ": type attributes")) return;
    Check(IsEqualGUID(attr->guid, iface.iid), where + ": the interface's IID " + GuidText(attr->guid));
    Check(attr->typekind == TKIND_DISPATCH && (attr->wTypeFlags & TYPEFLAG_FDUAL),
          where + ": a dual interface seen as its dispinterface");
    // The attributes belong to the type information and must go back to it; nothing below reads
    // attr.
    dispatchInfo->ReleaseTypeAttr(attr);
    Check(NameOf(dispatchInfo) == Utf8(iface.name), where + ": named " + NameOf(dispatchInfo));
    Check(HelpOf(dispatchInfo, MEMBERID_NIL) == Utf8(iface.helpString), where + ": its help string");

    // The dual interface's vtable part and the IDispatch it derives from.
    HREFTYPE partRef = 0;
    comrt::ComPtr<ITypeInfo> part;
    // For a dual interface, index -1 leads from the dispinterface to its vtable interface. The
    // rest works on that part because it lists only the interface's own functions, without those
    // inherited from IDispatch, so function i can be paired with member i.
    if (!Check(SUCCEEDED(dispatchInfo->GetRefTypeOfImplType(-1, &partRef)) &&
                   SUCCEEDED(dispatchInfo->GetRefTypeInfo(partRef, part.Put())),
               where + ": the interface part of the dual interface"))
        return;
    HREFTYPE baseRef = 0;
    comrt::ComPtr<ITypeInfo> base;
    comrt::ComPtr<ITypeLib> baseLib;
    UINT baseIndex = 0;
    // Index 0 is the interface this one derives from. Resolving the reference makes the system
    // load the library that defines it.
    if (Check(SUCCEEDED(part->GetRefTypeOfImplType(0, &baseRef)) &&
                  SUCCEEDED(part->GetRefTypeInfo(baseRef, base.Put())) &&
                  SUCCEEDED(base->GetContainingTypeLib(baseLib.Put(), &baseIndex)),
              where + ": the base interface resolves")) {
        TLIBATTR* libAttr = nullptr;
        baseLib->GetLibAttr(&libAttr);
        const GUID stdole = {0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
        // The name alone would not tell which library the base comes from, so the library's id is
        // compared as well.
        Check(NameOf(base.Get()) == "IDispatch" && libAttr && IsEqualGUID(libAttr->guid, stdole),
              where + ": it is IDispatch of the system's stdole2 (" + NameOf(base.Get()) + " in " +
                  (libAttr ? GuidText(libAttr->guid) : std::string("?")) + ")");
        if (libAttr) baseLib->ReleaseTLibAttr(libAttr);
    }

    TYPEATTR* partAttr = nullptr;
    if (!Check(SUCCEEDED(part->GetTypeAttr(&partAttr)) && partAttr, where + ": interface part attributes")) return;
    const UINT functions = partAttr->cFuncs;
    Check(functions == iface.members.size(),
          where + ": " + std::to_string(functions) + " functions, as many as the description's members");
    part->ReleaseTypeAttr(partAttr);

    // Bounded by both counts: after a mismatch the members both sides have are still compared,
    // without reading past the end of either.
    for (UINT i = 0; i < functions && i < iface.members.size(); ++i) {
        const comrt::MemberDesc& member = iface.members[i];
        const std::string what = where + "." + Utf8(member.name);
        FUNCDESC* func = nullptr;
        if (!Check(SUCCEEDED(part->GetFuncDesc(i, &func)) && func, what + ": function description")) continue;
        Check(func->memid == member.dispid && func->invkind == member.kind,
              what + ": dispid " + std::to_string(func->memid) + " and kind");
        // oVft is in bytes from the start of the vtable. Slot 7, the first after the three of
        // IUnknown and four of IDispatch, is at 7 * 8 = 56 with 8-byte pointers and at 28 with
        // 4-byte ones.
        Check(func->oVft == static_cast<SHORT>(member.vtableSlot * sizeof(void*)),
              what + ": vtable offset " + std::to_string(func->oVft) + " is the C++ slot's");
        Check(func->cParams == static_cast<SHORT>(member.params.size()), what + ": parameter count");
        // Copied because func is released before the name and help lookups that need the id.
        const MEMBERID id = func->memid;
        part->ReleaseFuncDesc(func);
        Check(NameOf(part.Get(), id) == Utf8(member.name), what + ": its name");
        Check(HelpOf(part.Get(), id) == Utf8(member.helpString),
              what + ": help string \"" + HelpOf(part.Get(), id) + "\"");
        // The name leads to the dispid through the system's lookup too.
        LPOLESTR name = const_cast<LPOLESTR>(member.name);
        // GetIDsOfNames takes an array of non-const strings, hence the cast; one name is looked
        // up.
        MEMBERID looked = MEMBERID_NIL;
        Check(SUCCEEDED(part->GetIDsOfNames(&name, 1, &looked)) && looked == member.dispid,
              what + ": ITypeInfo::GetIDsOfNames finds it");
    }
}

// Tests one DLL from loading to unloading. The class factory comes straight from the module's
// export, so neither CoCreateInstance nor a registry entry takes part.
void CheckServer(const wchar_t* dll, const comrt::TypeLibDesc& lib, REFCLSID clsid)
{
    const std::string where = Utf8(dll);
    const WString path = ExecutableDirectory() + dll;
    HMODULE module = LoadLibraryW(path.c_str());
    if (!Check(module != nullptr, where + ": loads")) return;
    using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, LPVOID*);
    // A missing export gives null here, which the condition below tests before calling through it.
    auto getClassObject =
        reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    comrt::ComPtr<IClassFactory> factory;
    comrt::ComPtr<IDispatch> object;
    if (Check(getClassObject && SUCCEEDED(getClassObject(clsid, IID_IClassFactory, factory.PutVoid())) &&
                  SUCCEEDED(factory->CreateInstance(nullptr, IID_IDispatch, object.PutVoid())),
              where + ": its class creates an object")) {
        UINT count = 0;
        Check(SUCCEEDED(object->GetTypeInfoCount(&count)) && count == 1, where + ": GetTypeInfoCount is 1");
        comrt::ComPtr<ITypeInfo> info;
        if (Check(SUCCEEDED(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put())) && info,
                  where + ": GetTypeInfo answers from the embedded library")) {
            comrt::ComPtr<ITypeLib> typeLib;
            UINT index = 0;
            TLIBATTR* libAttr = nullptr;
            if (Check(SUCCEEDED(info->GetContainingTypeLib(typeLib.Put(), &index)) &&
                          SUCCEEDED(typeLib->GetLibAttr(&libAttr)),
                      where + ": its library")) {
                Check(IsEqualGUID(libAttr->guid, lib.libid) && libAttr->wMajorVerNum == lib.majorVersion &&
                          libAttr->wMinorVerNum == lib.minorVersion,
                      where + ": library " + GuidText(libAttr->guid) + " " + std::to_string(libAttr->wMajorVerNum) +
                          "." + std::to_string(libAttr->wMinorVerNum));
                // Given back while typeLib still holds the library that allocated it.
                typeLib->ReleaseTLibAttr(libAttr);
            }
            // Only the first interface of the description is compared, against the object's type
            // information 0.
            CheckInterface(info.Get(), *lib.interfaces.front(), where);
        }
    }
    // Both must be released before FreeLibrary, because their Release code lives in the DLL and
    // calling it after unloading would crash. The type information and its library went out of
    // scope above.
    object.Reset();
    factory.Reset();
    FreeLibrary(module);
}

}  // namespace

int main()
{
    if (FAILED(CoInitialize(nullptr))) {
        std::printf("FAILED: CoInitialize\n");
        return 1;
    }
    CheckServer(L"corvane.dll", corvane::CorvaneTypeLib(), CLSID_MirelInfo);
    CheckServer(L"pellmoor.dll", pellmoor::PellmoorTypeLib(), CLSID_ScanProfileHelper);
    CheckServer(L"brindle.dll", brindle::BrindleTypeLib(), CLSID_JobScheduler);
    // The COM pointers are locals of CheckServer, so they are all released by now, as
    // CoUninitialize requires.
    CoUninitialize();
    if (g_failures != 0) {
        std::printf("%d checks failed\n", g_failures);
        return 1;
    }
    std::printf("PASS\n");
    return 0;
}
