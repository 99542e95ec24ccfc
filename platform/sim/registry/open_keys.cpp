/*
 * Turns registry handles and key paths into nodes of a computer's simulated tree. A predefined
 * handle is resolved against the local computer of the network current at the call, while an
 * opened handle yields the OpenKey stored for it, along with the network it was opened in. Walk
 * starts again from the root each time, so the same path can be followed in either view.
 */
#include "open_keys.h"

#include "platform/sim/handle_table.h"
#include "platform/sim/installation.h"
#include "platform/sim/names.h"

namespace sim {

namespace {

// Both objects are static because callers keep the key's address, and the key in turn points to
// the name.
const RegistryKey& EmptyKey()
{
    static const WString empty;
    static const RegistryKey key = [] {
        RegistryKey k;
        k.name = &empty;
        return k;
    }();
    return key;
}

}  // namespace

// On false, root is left unwritten and the handle has to be looked up in the handle table instead.
bool PredefinedRoot(HKEY handle, RegistryRoot& root)
{
    if (handle == HKEY_CLASSES_ROOT)
        root = RegistryRoot::ClassesRoot;
    else if (handle == HKEY_CURRENT_USER)
        root = RegistryRoot::CurrentUser;
    else if (handle == HKEY_LOCAL_MACHINE)
        root = RegistryRoot::LocalMachine;
    else if (handle == HKEY_USERS)
        root = RegistryRoot::Users;
    else if (handle == HKEY_CURRENT_CONFIG)
        root = RegistryRoot::CurrentConfig;
    else if (handle == HKEY_DYN_DATA)
        root = RegistryRoot::DynData;
    else
        return false;
    return true;
}

const RegistryKey* RootOf(const Computer& computer, RegistryRoot root, bool local)
{
    // Either the whole registry or a single root may be absent; both end as null here.
    const RegistryKey* key = computer.registry ? computer.registry->roots[static_cast<size_t>(root)].get() : nullptr;
    if (!key && local) return &EmptyKey();
    return key;
}

DWORD ResolveHandle(HKEY handle, OpenKey& out)
{
    RegistryRoot root;
    if (PredefinedRoot(handle, root)) {
        out.network = CurrentNetwork();
        out.computer = &out.network->Local();
        out.root = root;
        // The caller's OpenKey may have been used before, so path and view are reset as well.
        out.path.clear();
        out.view32 = false;
        out.key = RootOf(*out.computer, root, true);
        return ERROR_SUCCESS;
    }
    auto open = FindHandle<OpenKey>(handle, HandleKind::RegistryKey);
    if (!open) return ERROR_INVALID_HANDLE;
    // The caller gets its own copy, whose shared network pointer keeps the node valid even if the
    // handle is closed meanwhile.
    out = *open;
    return ERROR_SUCCESS;
}

const RegistryKey* Walk(const OpenKey& base, const std::vector<WString>& path, bool view32)
{
    // Local is decided by address, so base.computer must point into base.network.
    const bool local = base.computer == &base.network->Local();
    const RegistryKey* key = RootOf(*base.computer, base.root, local);
    // The 32-bit view sees HKLM\SOFTWARE through its Wow6432Node branch.
    const bool redirect = view32 && base.root == RegistryRoot::LocalMachine && !path.empty() &&
                          SameName(path[0], u"SOFTWARE") && !(path.size() > 1 && SameName(path[1], u"Wow6432Node"));
    // A missing component makes key null and ends the loop. In the 32-bit view {SOFTWARE, App}
    // goes through SOFTWARE, Wow6432Node, App; if that branch is missing the result is null, with
    // no fallback to the 64-bit keys. A path that already names Wow6432Node second is not
    // redirected twice.
    for (size_t i = 0; key && i < path.size(); ++i) {
        key = key->Find(path[i]);
        if (key && i == 0 && redirect) key = key->Find(u"Wow6432Node");
    }
    return key;
}

}  // namespace sim
