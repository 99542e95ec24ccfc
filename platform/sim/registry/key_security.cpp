// The security of registry keys by name ("\\SRV\MACHINE\path") and by handle.
#include "open_keys.h"
#include "platform/sim/gate.h"
#include "platform/sim/names.h"
#include "platform/sim/object_security.h"

namespace sim {

namespace {

// Takes the root component alone, without backslashes. On false, root is left unwritten, so the
// caller must not read it.
bool RootFromObjectName(std::u16string_view name, RegistryRoot& root)
{
    if (SameName(name, u"MACHINE"))
        root = RegistryRoot::LocalMachine;
    else if (SameName(name, u"USERS"))
        root = RegistryRoot::Users;
    else if (SameName(name, u"CLASSES_ROOT"))
        root = RegistryRoot::ClassesRoot;
    else if (SameName(name, u"CURRENT_USER"))
        root = RegistryRoot::CurrentUser;
    else if (SameName(name, u"CONFIG"))
        root = RegistryRoot::CurrentConfig;
    else
        return false;
    return true;
}

}  // namespace

// Splits the name into computer, root and path, then walks the tree. "\\SRV\MACHINE\SOFTWARE\App"
// gives computer SRV, root LocalMachine and path {SOFTWARE, App}; without the leading "\\" the
// computer name stays empty.
DWORD NamedKeySecurity(const WCHAR* name, bool view32, std::string& descriptor)
{
    std::u16string_view rest = View(name);
    std::u16string_view computerName;
    if (rest.size() > 2 && rest[0] == u'\\' && rest[1] == u'\\') {
        rest.remove_prefix(2);
        size_t slash = rest.find(u'\\');
        // A computer name with nothing after it has no root to look in.
        if (slash == std::u16string_view::npos) return ERROR_INVALID_PARAMETER;
        computerName = rest.substr(0, slash);
        rest.remove_prefix(slash + 1);
    }
    size_t slash = rest.find(u'\\');
    RegistryRoot root;
    // With no backslash left, slash is npos and substr takes all of rest, so a bare "MACHINE"
    // names the root itself.
    if (!RootFromObjectName(rest.substr(0, slash), root)) return ERROR_INVALID_PARAMETER;
    std::vector<WString> path;
    // A trailing backslash adds no component, because the loop stops once rest is empty; a doubled
    // one in the middle adds an empty component.
    for (rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1); !rest.empty();) {
        size_t next = rest.find(u'\\');
        path.emplace_back(rest.substr(0, next));
        if (next == std::u16string_view::npos) break;
        rest.remove_prefix(next + 1);
    }
    // The view is not terminated at the end of the computer name, so a copy is needed for c_str().
    WString computer(computerName);
    Target target;
    if (DWORD status = Reach(computer.c_str(), "GetNamedSecurityInfoW", target)) return status;
    OpenKey base;
    base.network = target.network;
    base.computer = target.computer;
    base.root = root;
    // Walk returns null for a missing root and a missing subkey alike; testing the root first lets
    // the two give different statuses.
    if (!RootOf(*target.computer, root, target.local)) return ERROR_INVALID_HANDLE;
    const RegistryKey* key = Walk(base, path, view32 && target.computer->Is64Bit());
    if (!key) return ERROR_FILE_NOT_FOUND;
    if (key->denied) return ERROR_ACCESS_DENIED;
    // The key stores an index into its own network's descriptor table, so both must come from the
    // same target.
    descriptor = target.network->descriptors[key->security];
    return ERROR_SUCCESS;
}

// Reads the node found when the key was opened and does no new walk; predefined roots are accepted
// too.
DWORD OpenKeySecurity(HKEY handle, std::string& descriptor)
{
    OpenKey key;
    if (DWORD status = ResolveHandle(handle, key)) return status;
    descriptor = key.network->descriptors[key.key->security];
    return ERROR_SUCCESS;
}

}  // namespace sim
