// A registry path as the registry reports take it
// ("HKEY_LOCAL_MACHINE\SOFTWARE\Vendor"): its root name, the key path below
// the root, and the predefined key the root name stands for.
#pragma once

#include "platform/registry.h"
#include "platform/wintypes.h"

namespace corvane {

struct RegistryPath {
    // The text before the first backslash, or the whole path without one.
    WString rootName;
    // The text after the first backslash; empty without one (the root itself).
    WString keyPath;
    // The predefined key of the root name (letter case ignored); null when it
    // names none.
    HKEY root = nullptr;
    // The root's form in object names ("MACHINE" ..., as in
    // "\\SRV\MACHINE\SOFTWARE"); null for the roots that have none
    // (HKEY_CURRENT_CONFIG, HKEY_DYN_DATA) or an unknown root.
    const WCHAR* objectRoot = nullptr;
};

RegistryPath SplitRegistryPath(const WString& path);

// The predefined key of a root name ("HKEY_LOCAL_MACHINE" ...; letter case
// ignored); null for any other text.
HKEY RegistryRootOf(const WString& rootName);

}  // namespace corvane
