// Registration scripts applied to the class-registry file: all of a
// script's changes go into one update of the file, so other processes never
// see half of a registration.  The syntax and the walks are shared with the
// Windows side (registration_script.h).
#include <new>
#include <string>
#include <vector>

#include "platform/atl.h"
#include "platform/com/class_registry.h"
#include "platform/com/registration_script.h"
#include "platform/wtext.h"

namespace comrt {
namespace {

constexpr const char16_t* kSource = u"comrt registrar";

// A key of the in-memory tree the class registry is edited in.
class TreeKey final : public ScriptTargetKey {
public:
    explicit TreeKey(RegistryKey& key) : m_key(key) {}

    std::unique_ptr<ScriptTargetKey> OpenSubkey(const WString& name) override
    {
        RegistryKey* subkey = m_key.FindSubkey(name);
        return subkey ? std::make_unique<TreeKey>(*subkey) : nullptr;
    }
    std::unique_ptr<ScriptTargetKey> CreateSubkey(const WString& name) override
    {
        return std::make_unique<TreeKey>(m_key.CreateSubkey(name));
    }
    void DeleteSubkey(const WString& name) override { m_key.DeleteSubkey(name); }
    void SetValue(const WString& name, const RegistryValue& value) override { m_key.SetValue(name, value); }
    void DeleteValue(const WString& name) override { m_key.DeleteValue(name); }
    bool IsEmpty() override { return m_key.IsEmpty(); }

private:
    RegistryKey& m_key;
};

}  // namespace

HRESULT UpdateRegistryFromScript(LPCOLESTR script, bool doRegister, std::initializer_list<Replacement> replacements)
{
    if (!script) return E_POINTER;
    try {
        std::vector<ScriptKey> keys;
        HRESULT hr = ParseRegistrationScript(script, replacements, kSource, keys);
        if (FAILED(hr)) return hr;
        std::string message;
        hr = ClassRegistry().Update(
            [&](RegistryKey& root) {
                TreeKey target(root);
                ApplyRegistrationScript(keys, doRegister, target);
                return S_OK;
            },
            &message);
        if (FAILED(hr) && !message.empty()) ReportError(kSource, IID_NULL, FromUtf8(message).c_str(), hr);
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace comrt
