// The registration-script processor: any script text is parsed whole and
// either refused with DISP_E_EXCEPTION (error information saying where) or
// applied, for registration and then for unregistration, to a registry
// held in memory.  The module path stands in full of the characters that
// would change a script's structure if they were spliced into its text.
#include <map>
#include <memory>

#include "fuzz_support.h"
#include "platform/com/registration_script.h"
#include "platform/wtext.h"

namespace {

// Each key owns its subkeys through unique_ptr, so erasing one map entry frees everything below
// it. The pointer is also what lets the struct hold a map of its own, still incomplete type.
struct MemoryKey {
    std::map<WString, comrt::RegistryValue> values;
    std::map<WString, std::unique_ptr<MemoryKey>> subkeys;
};

// A handle on one MemoryKey, which it refers to but does not own. Handles for subkeys point into
// the same tree, so a change made through one shows through the others, and a handle must not be
// used once its key has been deleted.
class MemoryTarget final : public comrt::ScriptTargetKey {
public:
    explicit MemoryTarget(MemoryKey& key) : m_key(key) {}

    std::unique_ptr<ScriptTargetKey> OpenSubkey(const WString& name) override
    {
        // Looks up with find rather than operator[], so that opening a missing key gives null and
        // leaves the tree as it was.
        auto found = m_key.subkeys.find(name);
        return found == m_key.subkeys.end() ? nullptr : std::make_unique<MemoryTarget>(*found->second);
    }
    std::unique_ptr<ScriptTargetKey> CreateSubkey(const WString& name) override
    {
        auto& slot = m_key.subkeys[name];
        // operator[] adds an empty slot for a new name, and only then is a key made. Creating a
        // key that exists therefore opens it with its values and subkeys kept.
        if (!slot) slot = std::make_unique<MemoryKey>();
        return std::make_unique<MemoryTarget>(*slot);
    }
    void DeleteSubkey(const WString& name) override { m_key.subkeys.erase(name); }
    void SetValue(const WString& name, const comrt::RegistryValue& value) override { m_key.values[name] = value; }
    void DeleteValue(const WString& name) override { m_key.values.erase(name); }
    bool IsEmpty() override { return m_key.values.empty() && m_key.subkeys.empty(); }

private:
    MemoryKey& m_key;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const WString script = FromUtf8(fuzz::Text(data, size));
    std::vector<comrt::ScriptKey> keys;
    const HRESULT hr = comrt::ParseRegistrationScript(
        script.c_str(), {{OLESTR("MODULE"), u"/opt/x{1}/lib'a' = s '}'.so"}, {OLESTR("EMPTY"), u""}},
        OLESTR("fuzz.rgs"), keys);
    if (FAILED(hr)) {
        if (hr != DISP_E_EXCEPTION) fuzz::Broken("a refused script answered " + std::to_string(hr));
        return 0;
    }
    // Declared before target, which holds a reference to it. Both passes below use this one tree,
    // so unregistration meets the keys that registration left.
    MemoryKey root;
    MemoryTarget target(root);
    comrt::ApplyRegistrationScript(keys, true, target);
    comrt::ApplyRegistrationScript(keys, false, target);
    return 0;
}

namespace fuzz {

std::vector<Seed> Seeds()
{
    // The seeds differ in layout as well as content: nested blocks over many lines, a whole script
    // on one line with a doubled quote and %%, and lower-case keywords with tabs and CRLF line
    // ends.
    return {
        {"server.rgs", R"rgs(HKCR
{
    Corvane.MirelInfo.1 = s 'MirelInfo Class'
    {
        CLSID = s '{9CF85D87-4B34-41D3-9756-BC3717E69891}'
    }
    Corvane.MirelInfo = s 'MirelInfo Class'
    {
        CLSID = s '{9CF85D87-4B34-41D3-9756-BC3717E69891}'
        CurVer = s 'Corvane.MirelInfo.1'
    }
    NoRemove CLSID
    {
        ForceRemove {9CF85D87-4B34-41D3-9756-BC3717E69891} = s 'MirelInfo Class'
        {
            ProgID = s 'Corvane.MirelInfo.1'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            'TypeLib' = s '{5B6E3C40-7D2A-4E19-A83F-21C4960D5E71}'
        }
    }
}
)rgs"},
        {"values.rgs", R"rgs(HKEY_CLASSES_ROOT { NoRemove AppID { 'It''s %EMPTY%%%' = d 0x10 { val Count = d '42' val Name = s 'x' } Delete Old } })rgs"},
        {"modifiers.rgs", "hkcr {\r\n\tnoremove A {\r\n\t\tforceremove B = s 'b'\r\n\t\tval = s ''\r\n\t}\r\n}\r\n"},
    };
}

}  // namespace fuzz
