// Where a path leads: "\\SRV\Share\..." through the computer's shares (a
// described share, ADMIN$ or a drive's X$), "X:\..." on this computer.
// Empty and "." components are passed over and ".." goes up, as the
// system's path handling does.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sim/file_system.h"
#include "platform/sim/gate.h"

namespace sim {

// One folder or file found by path.
struct FileLocation {
    Target target;
    const FileSystem* files = nullptr;
    // The described object, or the generated folder whose tree holds it.
    const FileNode* node = nullptr;
    // Set for a generated object: the folder's heap number and, for a
    // file, its number in that folder (0 for the folder itself).
    const GeneratedTree* tree = nullptr;
    uint64_t heap = 0;
    uint64_t file = 0;
    bool driveRoot = false;
    DescriptorSpec security;  // worked out when asked for

    bool IsFolder() const { return tree ? file == 0 : node->IsFolder(); }
    bool ListDenied() const { return !tree && node->listDenied; }
    bool SecurityDenied() const { return !tree && node->securityDenied; }
};

// 0 and the object, or the status: the computer's (ERROR_BAD_NETPATH, its
// denial, an injected fault of `operation`), ERROR_BAD_NET_NAME for a share
// it does not have, ERROR_PATH_NOT_FOUND when a folder on the way is
// missing (or is a file), ERROR_FILE_NOT_FOUND when only the last part is.
DWORD LocateObject(const WCHAR* path, const char* operation, bool withSecurity, FileLocation& out);

}  // namespace sim
