// Open registry keys: the node of a computer's tree a handle stands for,
// with the path it was opened by and the view it was opened in.
#pragma once

#include <memory>
#include <vector>

#include "platform/registry.h"
#include "platform/sim/model.h"

namespace sim {

struct OpenKey {
    std::shared_ptr<const Network> network;  // keeps the tree alive
    const Computer* computer = nullptr;
    RegistryRoot root = RegistryRoot::LocalMachine;
    std::vector<WString> path;  // as requested, before any view redirection
    bool view32 = false;        // the 32-bit view of a 64-bit computer
    const RegistryKey* key = nullptr;
};

// The key a handle stands for: a predefined root (this computer's) or an
// open handle.  0 or ERROR_INVALID_HANDLE.
DWORD ResolveHandle(HKEY handle, OpenKey& out);
// The root `root` of `computer`; null when it has none (an empty key
// stands in for this computer's missing roots).
const RegistryKey* RootOf(const Computer& computer, RegistryRoot root, bool local);
// Walks `path` from the root in the chosen view.  Null when a key is missing.
const RegistryKey* Walk(const OpenKey& base, const std::vector<WString>& path, bool view32);
// The predefined root a handle value names, if it is one.
bool PredefinedRoot(HKEY handle, RegistryRoot& root);

}  // namespace sim
