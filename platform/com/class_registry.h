// The class registry of this machine (HKEY_CLASSES_ROOT): a tree of keys with
// a default value and named values each, kept in one file.
//
// Linux-only part of the COM runtime; a Windows build uses the system
// registry instead.  The file's location is the COMRT_CLASS_REGISTRY
// environment variable, else $XDG_DATA_HOME/comrt/class-registry.json, else
// ~/.local/share/comrt/class-registry.json.  Readers take a shared lock and
// writers an exclusive one on a lock file beside it, and a writer replaces
// the file atomically (write a temporary file, sync, rename), so two
// processes never see or leave a half-written registry.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/registration_script.h"
#include "platform/wintypes.h"

namespace comrt {

// One key.  Names compare without regard to letter case and keep the case
// they were created with; values and subkeys keep their insertion order.
struct RegistryKey {
    WString name;
    std::optional<RegistryValue> defaultValue;
    std::vector<std::pair<WString, RegistryValue>> values;  // named values
    std::vector<std::unique_ptr<RegistryKey>> subkeys;

    RegistryKey* FindSubkey(const WString& name) const;
    RegistryKey& CreateSubkey(const WString& name);             // finds or creates
    bool DeleteSubkey(const WString& name);                     // with everything below it
    const RegistryValue* FindValue(const WString& name) const;  // "" = default value
    void SetValue(const WString& name, RegistryValue value);    // "" = default value
    bool DeleteValue(const WString& name);
    bool IsEmpty() const { return !defaultValue && values.empty() && subkeys.empty(); }

    // A key by backslash-separated path below this one ("CLSID\{...}\InprocServer32");
    // the empty path is this key.
    RegistryKey* FindPath(const WString& path) const;
};

// How many writes this process has made to any class registry file.  A
// reader keeping a snapshot compares it to see its own process's changes at
// once.
uint64_t LocalRegistryWrites();

class ClassRegistry {
public:
    // The registry at the configured location.
    ClassRegistry();
    explicit ClassRegistry(std::string path);

    const std::string& Path() const { return path_; }
    static std::string DefaultPath();

    // A snapshot of the whole tree (an empty root when the file does not exist
    // yet).  Fails with REGDB_E_READREGDB, and a message, when the file is
    // unreadable or malformed.
    HRESULT Load(RegistryKey& root, std::string* message = nullptr) const;

    // Reads, lets `change` edit the tree, and writes it back, all under the
    // exclusive lock.  When `change` fails nothing is written and its result
    // is returned; a failed write answers REGDB_E_WRITEREGDB.
    HRESULT Update(const std::function<HRESULT(RegistryKey& root)>& change, std::string* message = nullptr);

    // The default value of a key as text, when the key and value exist.
    std::optional<WString> QueryDefaultText(const WString& keyPath) const;

private:
    std::string path_;
};

}  // namespace comrt
