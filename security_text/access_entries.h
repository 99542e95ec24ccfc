// The entries of an access list as the permission reports read them: the
// allowed and denied entries in each of their forms (plain, object,
// callback, callback object), with the SID where that form keeps it.
// Entries of other types (audit and alarm entries, compound entries, types
// Windows may add) say nothing the reports could show as "Allow" or "Deny",
// and are passed over.  Shared by the file and folder lists and Brindle's
// job-file permissions, so every report reads an access list alike.
#pragma once

#include <functional>

#include "platform/security.h"
#include "platform/wintypes.h"

namespace security_text {

struct AccessEntry {
    bool allowed = false;  // an allowed entry; otherwise a denied one
    BYTE type = 0;         // its ACE type, as the list holds it
    BYTE flags = 0;        // its inheritance flags
    DWORD mask = 0;
    PSID sid = nullptr;  // inside the list
};

// The entry `ace` (as GetAce hands it out) when it is an allowed or denied
// entry whose SID lies whole inside it; false for any other type or a
// malformed entry.
bool ReadAccessEntry(const void* ace, AccessEntry& entry);

// Each entry of `dacl` in order: `visit(index, entry)`, `entry` null for
// one that cannot be read or is of a type passed over (the caller keeps its
// place empty, so lists stay parallel to the access list).
void ForEachAccessEntry(PACL dacl, const std::function<void(DWORD, const AccessEntry*)>& visit);

}  // namespace security_text
