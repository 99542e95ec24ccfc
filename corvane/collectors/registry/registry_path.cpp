/*
 * Cuts a registry path at its first backslash and looks the root name up in one table, which
 * supplies both the predefined key and the object name.
 */
#include "corvane/collectors/registry/registry_path.h"

#include "platform/wtext.h"

namespace corvane {

namespace {

struct RootName {
    const WCHAR* name;
    HKEY key;
    const WCHAR* objectRoot;
};

const RootName kRoots[] = {
    {OLESTR("HKEY_LOCAL_MACHINE"), HKEY_LOCAL_MACHINE, OLESTR("MACHINE")},
    {OLESTR("HKEY_CLASSES_ROOT"), HKEY_CLASSES_ROOT, OLESTR("CLASSES_ROOT")},
    {OLESTR("HKEY_CURRENT_USER"), HKEY_CURRENT_USER, OLESTR("CURRENT_USER")},
    {OLESTR("HKEY_USERS"), HKEY_USERS, OLESTR("USERS")},
    {OLESTR("HKEY_CURRENT_CONFIG"), HKEY_CURRENT_CONFIG, nullptr},
    {OLESTR("HKEY_DYN_DATA"), HKEY_DYN_DATA, nullptr},
};

// The result points into the static table, so it stays valid and nobody frees it; null means an
// unknown root.
const RootName* FindRoot(const WString& rootName)
{
    for (const RootName& root : kRoots)
        if (EqualsNoCase(rootName.c_str(), root.name)) return &root;
    return nullptr;
}

}  // namespace

RegistryPath SplitRegistryPath(const WString& path)
{
    RegistryPath split;
    // "HKEY_USERS\A\B" gives the root name "HKEY_USERS" and the key path "A\B"; later backslashes
    // stay in the key path.
    const size_t slash = path.find(OLESTR('\\'));
    split.rootName = slash == WString::npos ? path : path.substr(0, slash);
    if (slash != WString::npos) split.keyPath = path.substr(slash + 1);
    // An unknown root still returns both texts, with the two pointers left null for the caller to
    // test.
    if (const RootName* root = FindRoot(split.rootName)) {
        split.root = root->key;
        split.objectRoot = root->objectRoot;
    }
    return split;
}

HKEY RegistryRootOf(const WString& rootName)
{
    const RootName* root = FindRoot(rootName);
    return root ? root->key : nullptr;
}

}  // namespace corvane
