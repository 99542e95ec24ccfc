// Registration scripts applied to the system registry (HKEY_CLASSES_ROOT).
// The script is parsed whole before anything is written, so a faulty one
// changes nothing; a write the system refuses (no administrator rights,
// say) ends the run with that status and a description naming the key.
#include <string>
#include <vector>

#include "platform/atl.h"
#include "platform/com/registration_script.h"
#include "platform/wtext.h"

namespace comrt {
namespace {

// Applies a registration script to the live registry. UpdateRegistryFromScript turns the text into
// ScriptKey entries and hands them to ApplyRegistrationScript together with a SystemKey over
// HKEY_CLASSES_ROOT; each subkey opened or created from there is a further SystemKey. A refused
// registry call travels up as a RegistryWriteFailure exception and becomes an HRESULT before the
// function returns.
const OLECHAR kSource[] = L"registrar";

struct RegistryWriteFailure {
    LONG status;
    WString what;
};

// Holds one registry handle. Copying is ruled out because two owners would close the same handle
// twice.
class SystemKey final : public ScriptTargetKey {
public:
    SystemKey(HKEY key, WString path, bool owned) : m_key(key), m_path(std::move(path)), m_owned(owned) {}
    SystemKey(const SystemKey&) = delete;
    SystemKey& operator=(const SystemKey&) = delete;
    ~SystemKey() override
    {
        // The root wraps the predefined HKEY_CLASSES_ROOT with owned false, so only handles opened
        // or created here are closed.
        if (m_owned) RegCloseKey(m_key);
    }

    std::unique_ptr<ScriptTargetKey> OpenSubkey(const WString& name) override
    {
        HKEY subkey = nullptr;
        LONG status = RegOpenKeyExW(m_key, name.c_str(), 0, KEY_ALL_ACCESS, &subkey);
        // A missing key is an answer, not a failure: the caller gets null, while other errors
        // throw through Check.
        if (status == ERROR_FILE_NOT_FOUND) return nullptr;
        Check(status, L"open", name);
        return std::make_unique<SystemKey>(subkey, PathOf(name), true);
    }
    std::unique_ptr<ScriptTargetKey> CreateSubkey(const WString& name) override
    {
        HKEY subkey = nullptr;
        // RegCreateKeyExW opens a key that exists already, so registering over an earlier
        // registration succeeds.
        Check(RegCreateKeyExW(m_key, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &subkey, nullptr),
              L"create", name);
        return std::make_unique<SystemKey>(subkey, PathOf(name), true);
    }
    void DeleteSubkey(const WString& name) override
    {
        // Given a name, RegDeleteTreeW removes that key with everything below it.
        LONG status = RegDeleteTreeW(m_key, name.c_str());
        // A key that is already gone counts as deleted, so a repeated removal does not end the
        // run.
        if (status != ERROR_FILE_NOT_FOUND) Check(status, L"delete", name);
    }
    void SetValue(const WString& name, const RegistryValue& value) override
    {
        LONG status;
        if (value.type == RegistryValue::Type::DWord) {
            const DWORD number = value.number;
            status = RegSetValueExW(m_key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                    sizeof number);
        } else {
            // The size of a REG_SZ is in bytes and includes the terminating null: "abc" gives (3 +
            // 1) * 2 = 8.
            status = RegSetValueExW(m_key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                                    static_cast<DWORD>((value.text.size() + 1) * sizeof(WCHAR)));
        }
        Check(status, L"set a value of", WString());
    }
    void DeleteValue(const WString& name) override
    {
        // A null name addresses the key's default value.
        LONG status = RegDeleteValueW(m_key, name.empty() ? nullptr : name.c_str());
        if (status != ERROR_FILE_NOT_FOUND) Check(status, L"remove a value of", WString());
    }
    bool IsEmpty() override
    {
        DWORD subkeys = 0, values = 0;
        Check(RegQueryInfoKeyW(m_key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              L"read", WString());
        return subkeys == 0 && values == 0;
    }

private:
    WString PathOf(const WString& name) const { return m_path + L"\\" + name; }

    // Throws for anything but ERROR_SUCCESS. An empty name means the failure concerns this key
    // itself; otherwise the message names the subkey, as in "could not open the key
    // HKEY_CLASSES_ROOT\CLSID".
    void Check(LONG status, const WCHAR* action, const WString& name) const
    {
        if (status == ERROR_SUCCESS) return;
        throw RegistryWriteFailure{
            status, WString(L"could not ") + action + L" the key " + (name.empty() ? m_path : PathOf(name))};
    }

    HKEY m_key;
    WString m_path;
    bool m_owned;
};

}  // namespace

HRESULT UpdateRegistryFromScript(LPCOLESTR script, bool doRegister, std::initializer_list<Replacement> replacements)
{
    if (!script) return E_POINTER;
    try {
        std::vector<ScriptKey> keys;
        HRESULT hr = ParseRegistrationScript(script, replacements, kSource, keys);
        if (FAILED(hr)) return hr;
        SystemKey root(HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT", false);
        try {
            ApplyRegistrationScript(keys, doRegister, root);
        } catch (const RegistryWriteFailure& failure) {
            // A status of 5 (access denied) comes back as 0x80070005.
            return ReportError(kSource, IID_NULL, failure.what.c_str(),
                               HRESULT_FROM_WIN32(static_cast<DWORD>(failure.status)));
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        // Also covers an allocation that fails while the failure above is being reported, since
        // that handler lies inside this try.
        return E_OUTOFMEMORY;
    }
}

}  // namespace comrt
