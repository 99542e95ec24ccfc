// Registration scripts: the .rgs texts a server module carries to describe
// what it writes into the class registry (HKEY_CLASSES_ROOT), applied for
// registration and, read backwards, for unregistration.  This is the part
// both sides share: the syntax, the parsed form and the two walks over it.
// Where the keys live is the caller's: the class-registry file here, the
// system registry on Windows.
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove {9CF85D87-4B34-41D3-9756-BC3717E69891} = s 'MirelInfo Class'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Apartment'
//               }
//           }
//       }
//   }
//
// A key entry is [NoRemove | ForceRemove | Delete] NAME [= TYPE VALUE]
// [{ entries }]; inside a key's block, `val NAME = TYPE VALUE` sets a named
// value.  NAME is a bare word, a {GUID} or 'quoted text'; TYPE is s (text,
// always quoted) or d (a decimal or 0x number, quoted or not).  In quoted
// text '' stands for one quote; %NAME% in quoted text and in bare names is
// replaced from the caller's table, %% is a percent sign.  Keywords are
// recognised without regard to letter case, and never when quoted.
//
// Replacements are made token by token, after the script has been split,
// so a module path full of quotes or braces can never change the script's
// structure, and the line and column of an error are those of the script as
// written.
//
// The whole script is parsed before the registry is touched, so a faulty
// script changes nothing.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/atl.h"

namespace comrt {

// A registry value: text (REG_SZ) or 32-bit number (REG_DWORD).
struct RegistryValue {
    enum class Type { String, DWord };
    Type type = Type::String;
    WString text;
    DWORD number = 0;
};

enum class KeyModifier { None, NoRemove, ForceRemove, Delete };

// One key entry of a script, with what it sets and the entries below it.
struct ScriptKey {
    KeyModifier modifier = KeyModifier::None;
    WString name;
    std::optional<RegistryValue> defaultValue;
    std::vector<std::pair<WString, RegistryValue>> values;
    std::vector<ScriptKey> subkeys;
};

// Parses the whole script with its %NAME% replacements.  A malformed
// script is refused with DISP_E_EXCEPTION and error information from
// `source` saying where and what ("line 3, column 5: ...").
HRESULT ParseRegistrationScript(LPCOLESTR script, std::initializer_list<Replacement> replacements, LPCOLESTR source,
                                std::vector<ScriptKey>& keys);

// A key of the registry a script is applied to.  Failures are the
// implementation's to raise; the walks below let them pass.
class ScriptTargetKey {
public:
    virtual ~ScriptTargetKey() = default;
    // Null when there is no such subkey.
    virtual std::unique_ptr<ScriptTargetKey> OpenSubkey(const WString& name) = 0;
    // Finds or creates the subkey.
    virtual std::unique_ptr<ScriptTargetKey> CreateSubkey(const WString& name) = 0;
    // Removes the subkey with everything below it; an absent one is fine.
    virtual void DeleteSubkey(const WString& name) = 0;
    // "" is the default value.
    virtual void SetValue(const WString& name, const RegistryValue& value) = 0;
    virtual void DeleteValue(const WString& name) = 0;
    // No values (the default one included) and no subkeys.
    virtual bool IsEmpty() = 0;
};

// Registration writes what the script describes below `root`;
// unregistration removes what it wrote and nothing else (see the .cpp).
void ApplyRegistrationScript(const std::vector<ScriptKey>& keys, bool doRegister, ScriptTargetKey& root);

}  // namespace comrt
