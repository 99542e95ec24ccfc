// Activation: starting COM on a thread, finding a class by ProgID, and
// creating objects of in-process servers, the shared objects the class
// registry names under CLSID\{...}\InprocServer32.
//
// Every failure leaves error information saying what was missing (the
// class, the module file, the export), because the bare HRESULT of a
// failed activation rarely tells a person what to fix.
#include <dlfcn.h>
#include <link.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/atl.h"
#include "platform/com/class_registry.h"
#include "platform/com/server_modules.h"
#include "platform/wtext.h"

namespace {

constexpr const char16_t* kSource = u"comrt activation";

HRESULT Fail(HRESULT hr, const std::string& description)
{
    return comrt::ReportError(kSource, IID_NULL, FromUtf8(description).c_str(), hr);
}

std::string GuidText(REFGUID guid)
{
    OLECHAR text[40];
    StringFromGUID2(guid, text, 40);
    return ToUtf8(text);
}

// ---- COM starts of this thread ----

struct ThreadStarts {
    ULONG count = 0;
    DWORD model = 0;  // COINIT_APARTMENTTHREADED or COINIT_MULTITHREADED, fixed by the first start
};
thread_local ThreadStarts t_starts;

// ---- The class registry ----

// The registry as last read, reused while its file stays the same (same
// inode, size and modification time).  Activation asks it on every
// CoCreateInstance, and writers always put a new file in place by renaming,
// so any change shows in these.  The file is looked at again at most every
// kRecheckInterval unless this process has written a registry meanwhile:
// its own registrations count at once, another process's within that time.
constexpr auto kRecheckInterval = std::chrono::milliseconds(100);

HRESULT LoadRegistry(std::shared_ptr<const comrt::RegistryKey>& root)
{
    struct Snapshot {
        std::string path;
        bool exists = false;
        struct stat file {};
        std::shared_ptr<const comrt::RegistryKey> root;
        uint64_t localWrites = 0;
        std::chrono::steady_clock::time_point checked;
    };
    static std::mutex mutex;
    static Snapshot cached;

    comrt::ClassRegistry registry;
    const uint64_t localWrites = comrt::LocalRegistryWrites();
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (cached.root && cached.path == registry.Path() && cached.localWrites == localWrites &&
            now - cached.checked < kRecheckInterval) {
            root = cached.root;
            return S_OK;
        }
    }
    struct stat file {};
    const bool exists = ::stat(registry.Path().c_str(), &file) == 0;
    auto same = [&](const Snapshot& s) {
        if (!s.root || s.path != registry.Path() || s.exists != exists) return false;
        return !exists ||
               (s.file.st_dev == file.st_dev && s.file.st_ino == file.st_ino && s.file.st_size == file.st_size &&
                s.file.st_mtim.tv_sec == file.st_mtim.tv_sec && s.file.st_mtim.tv_nsec == file.st_mtim.tv_nsec);
    };
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (same(cached) && cached.localWrites == localWrites) {
            cached.checked = now;
            root = cached.root;
            return S_OK;
        }
    }
    auto fresh = std::make_shared<comrt::RegistryKey>();
    std::string message;
    HRESULT hr = registry.Load(*fresh, &message);
    if (FAILED(hr)) return message.empty() ? hr : Fail(hr, message);
    std::lock_guard<std::mutex> guard(mutex);
    cached = Snapshot{registry.Path(), exists, file, fresh, localWrites, now};
    root = std::move(fresh);
    return S_OK;
}

std::optional<WString> DefaultText(const comrt::RegistryKey* key)
{
    if (!key || !key->defaultValue || key->defaultValue->type != comrt::RegistryValue::Type::String)
        return std::nullopt;
    return key->defaultValue->text;
}

// ---- Loaded server modules ----

struct ModuleCloser {
    void operator()(void* handle) const { ::dlclose(handle); }
};

struct FreeDeleter {
    void operator()(char* p) const { ::free(p); }
};

class ServerModule {
public:
    explicit ServerModule(void* handle) : handle_(handle) {}

    // Only the module's own export counts: dlsym on a handle also searches
    // the libraries the module depends on, and another server among them
    // must not answer for this one.
    void* Export(const char* name) const
    {
        void* symbol = ::dlsym(handle_.get(), name);
        if (!symbol) return nullptr;
        link_map* self = nullptr;
        Dl_info owner{};
        if (::dlinfo(handle_.get(), RTLD_DI_LINKMAP, &self) != 0 || !self) return symbol;
        if (::dladdr(symbol, &owner) == 0 || !owner.dli_fname || !self->l_name) return symbol;
        return std::strcmp(owner.dli_fname, self->l_name) == 0 ? symbol : nullptr;
    }

    template <class F>
    F Function(const char* name) const
    {
        return reinterpret_cast<F>(Export(name));
    }

    // DllGetClassObject, looked up once: activation asks for it for every
    // object it creates.
    LPFNGETCLASSOBJECT GetClassObjectEntry() const
    {
        std::call_once(getClassObjectOnce_,
                       [this] { getClassObject_ = Function<LPFNGETCLASSOBJECT>("DllGetClassObject"); });
        return getClassObject_;
    }

private:
    std::unique_ptr<void, ModuleCloser> handle_;
    mutable std::once_flag getClassObjectOnce_;
    mutable LPFNGETCLASSOBJECT getClassObject_ = nullptr;
};

// The modules loaded so far, by canonical path, each loaded once.  Callers
// hold a module through a shared_ptr while they call into it, so
// CoFreeUnusedLibraries on another thread never unloads code that is
// running.
class ModuleTable {
public:
    // Never destroyed: objects of the modules may still be released by
    // other static destructors at exit, after this table would be gone.
    static ModuleTable& Instance()
    {
        static ModuleTable* table = new ModuleTable();
        return *table;
    }

    HRESULT Load(const std::string& path, std::shared_ptr<ServerModule>& module)
    {
        {
            // A path seen before names its loaded module without asking the
            // file system again (activation passes here for every object).
            std::lock_guard<std::mutex> guard(mutex_);
            if (auto alias = aliases_.find(path); alias != aliases_.end()) {
                if (auto it = modules_.find(alias->second); it != modules_.end()) {
                    module = it->second;
                    return S_OK;
                }
            }
        }
        std::string key;
        if (HRESULT hr = Locate(path, key); FAILED(hr)) return hr;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            aliases_[path] = key;
            if (auto it = modules_.find(key); it != modules_.end()) {
                module = it->second;
                return S_OK;
            }
        }
        // Loading runs the module's initialisers, which may activate other
        // classes themselves; the table is not locked meanwhile.  When two
        // threads load the same module at once, the second handle only
        // counts the module's references up and down again.
        ::dlerror();
        void* handle = ::dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = ::dlerror();
            std::string detail = error ? error : "unknown error";
            if (key.find('/') == std::string::npos)
                return Fail(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "Module not found: " + path + " (" + detail + ")");
            return Fail(HRESULT_FROM_WIN32(ERROR_BAD_FORMAT), "Cannot load " + path + ": " + detail);
        }
        auto loaded = std::make_shared<ServerModule>(handle);
        std::lock_guard<std::mutex> guard(mutex_);
        module = modules_.emplace(key, std::move(loaded)).first->second;
        return S_OK;
    }

    void FreeUnused()
    {
        std::vector<std::pair<std::string, std::shared_ptr<ServerModule>>> loaded;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            loaded.assign(modules_.begin(), modules_.end());
        }
        std::vector<std::shared_ptr<ServerModule>> unloading;
        for (auto& [key, module] : loaded) {
            // A module without DllCanUnloadNow cannot say it is idle: it stays.
            auto canUnload = module->Function<LPFNCANUNLOADNOW>("DllCanUnloadNow");
            if (!canUnload || canUnload() != S_OK) continue;
            std::lock_guard<std::mutex> guard(mutex_);
            auto it = modules_.find(key);
            if (it != modules_.end() && it->second == module) {
                unloading.push_back(std::move(it->second));
                modules_.erase(it);
            }
        }
        loaded.clear();
        // The last references go here, outside the lock: dlclose runs the
        // module's finalisers.
        unloading.clear();
    }

private:
    ModuleTable() = default;

    // The file to load: an existing file by its canonical path, so two
    // spellings of one path share one entry.  A bare name that is no file
    // here is left to the loader's search path.
    static HRESULT Locate(const std::string& path, std::string& key)
    {
        struct stat info {};
        if (path.empty()) return Fail(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "Module not found: (empty path)");
        if (::stat(path.c_str(), &info) == 0) {
            std::unique_ptr<char, FreeDeleter> resolved(::realpath(path.c_str(), nullptr));
            key = resolved ? resolved.get() : path;
            return S_OK;
        }
        if (path.find('/') != std::string::npos && (errno == ENOENT || errno == ENOTDIR))
            return Fail(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "Module not found: " + path);
        key = path;
        return S_OK;
    }

    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<ServerModule>> modules_;  // by canonical path
    std::map<std::string, std::string> aliases_;                    // path as registered -> canonical path
};

}  // namespace

// ---- Starting and stopping COM ----

STDAPI CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

STDAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit)
{
    if (pvReserved) return E_INVALIDARG;
    const DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
    if (t_starts.count == 0) {
        t_starts.model = model;
        t_starts.count = 1;
        return S_OK;
    }
    // A thread keeps the threading model it started with, as on Windows.
    if (model != t_starts.model) return RPC_E_CHANGED_MODE;
    ++t_starts.count;
    return S_FALSE;
}

// An unmatched call is harmless: there is nothing left to stop.
STDAPI_(void) CoUninitialize()
{
    if (t_starts.count > 0) --t_starts.count;
}

// ---- ProgIDs ----

STDAPI CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid)
{
    if (!lpszProgID || !lpclsid) return E_INVALIDARG;
    *lpclsid = GUID_NULL;
    try {
        const std::string progId = ToUtf8(lpszProgID);
        // A CLSID in its braced form is accepted wherever a ProgID is.
        if (lpszProgID[0] == u'{') {
            if (SUCCEEDED(CLSIDFromString(lpszProgID, lpclsid))) return S_OK;
            return Fail(CO_E_CLASSSTRING, "Invalid class string: " + progId);
        }
        std::shared_ptr<const comrt::RegistryKey> root;
        if (HRESULT hr = LoadRegistry(root); FAILED(hr)) return hr;

        // A version-independent ProgID names its current version in CurVer;
        // that one's CLSID is the answer.
        WString name = lpszProgID;
        std::vector<WString> visited;
        const comrt::RegistryKey* key = root->FindSubkey(name);
        if (!key) return Fail(CO_E_CLASSSTRING, "Unknown ProgID: " + progId);
        for (;;) {
            visited.push_back(key->name);
            std::optional<WString> current = DefaultText(key->FindSubkey(u"CurVer"));
            if (!current || current->empty() || EqualsNoCase(*current, key->name)) break;
            for (const WString& seen : visited)
                if (EqualsNoCase(seen, *current))
                    return Fail(CO_E_CLASSSTRING, "The CurVer entries of ProgID " + progId + " form a loop");
            // A CurVer naming a version that is not registered is ignored.
            const comrt::RegistryKey* next = root->FindSubkey(*current);
            if (!next) break;
            key = next;
        }
        std::optional<WString> text = DefaultText(key->FindSubkey(u"CLSID"));
        if (!text) return Fail(CO_E_CLASSSTRING, "ProgID " + ToUtf8(key->name) + " has no CLSID");
        if (FAILED(CLSIDFromString(text->c_str(), lpclsid)))
            return Fail(CO_E_CLASSSTRING, "ProgID " + ToUtf8(key->name) + " has an invalid CLSID: " + ToUtf8(*text));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDAPI ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID)
{
    if (!lplpszProgID) return E_INVALIDARG;
    *lplpszProgID = nullptr;
    try {
        std::shared_ptr<const comrt::RegistryKey> root;
        if (HRESULT hr = LoadRegistry(root); FAILED(hr)) return hr;
        const std::string clsidText = GuidText(clsid);
        const comrt::RegistryKey* classKey = root->FindPath(u"CLSID\\" + FromUtf8(clsidText));
        if (!classKey) return Fail(REGDB_E_CLASSNOTREG, "Class not registered: " + clsidText);
        std::optional<WString> progId = DefaultText(classKey->FindSubkey(u"ProgID"));
        if (!progId || progId->empty()) return Fail(REGDB_E_CLASSNOTREG, "Class " + clsidText + " has no ProgID");
        auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((progId->size() + 1) * sizeof(OLECHAR)));
        if (!out) return E_OUTOFMEMORY;
        std::copy(progId->begin(), progId->end(), out);
        out[progId->size()] = 0;
        *lplpszProgID = out;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// ---- Class objects and instances ----

STDAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv)
{
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    try {
        const std::string clsidText = GuidText(rclsid);
        if (t_starts.count == 0) return Fail(CO_E_NOTINITIALIZED, "CoInitialize has not been called on this thread");
        // Only in-process servers exist here; CLSCTX_ALL and CLSCTX_SERVER
        // include them.
        if (!(dwClsContext & CLSCTX_INPROC_SERVER))
            return Fail(
                REGDB_E_CLASSNOTREG,
                "Class " + clsidText + " is not available in the requested context (only in-process servers are)");

        std::shared_ptr<const comrt::RegistryKey> root;
        if (HRESULT hr = LoadRegistry(root); FAILED(hr)) return hr;
        const comrt::RegistryKey* classKey = root->FindPath(u"CLSID\\" + FromUtf8(clsidText));
        if (!classKey) return Fail(REGDB_E_CLASSNOTREG, "Class not registered: " + clsidText);
        std::optional<WString> server = DefaultText(classKey->FindSubkey(u"InprocServer32"));
        if (!server || server->empty())
            return Fail(REGDB_E_CLASSNOTREG, "Class " + clsidText + " has no in-process server (InprocServer32)");

        const std::string path = ToUtf8(*server);
        std::shared_ptr<ServerModule> module;
        if (HRESULT hr = ModuleTable::Instance().Load(path, module); FAILED(hr)) return hr;
        auto getClassObject = module->GetClassObjectEntry();
        if (!getClassObject) return Fail(CO_E_ERRORINDLL, path + " does not export DllGetClassObject");
        HRESULT hr = getClassObject(rclsid, riid, ppv);
        if (hr == CLASS_E_CLASSNOTAVAILABLE) return Fail(hr, path + " does not provide class " + clsidText);
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    if (!factory) return E_UNEXPECTED;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    factory->Release();
    return hr;
}

STDAPI_(void) CoFreeUnusedLibraries()
{
    try {
        ModuleTable::Instance().FreeUnused();
    } catch (const std::bad_alloc&) {
        // Unloading is an optimisation: the modules simply stay loaded.
    }
}

namespace comrt {

HRESULT CallServerExport(const std::string& modulePath, const char* exportName)
{
    if (!exportName) return E_INVALIDARG;
    try {
        std::shared_ptr<ServerModule> module;
        if (HRESULT hr = ModuleTable::Instance().Load(modulePath, module); FAILED(hr)) return hr;
        auto function = module->Function<LPFNREGSERVER>(exportName);
        if (!function) return Fail(CO_E_ERRORINDLL, modulePath + " does not export " + exportName);
        return function();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace comrt
