// Where a path leads, in one place for every call that takes one (the file
// calls, LoadLibraryExW, OpenBackupEventLogW, the Tasks folder's security):
// "\\SRV\Share\..." through a disk share of the computer (a described one,
// ADMIN$ or a drive's X$), "X:\..." on this computer.  "/" stands for "\",
// empty and "." components are passed over and ".." goes up (never above
// the share's folder), as the system's path handling does.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "drive_path.h"
#include "platform/sim/file_system.h"
#include "platform/sim/gate.h"

namespace sim {

// The computer a path leads to (reached through the gate) and the path on it.
struct ResolvedPath {
    Target target;
    DrivePath path;  // canonical: "C:\WINDOWS\System32\x.dll"
};

// 0 and where `path` leads, or the status: ERROR_BAD_NETPATH for a UNC
// path without a computer or a share ("\\\ADMIN$\x", "\\SRV"), the
// computer's (ERROR_BAD_NETPATH unknown or unreachable, its denial, an
// injected fault of `operation`), ERROR_BAD_NET_NAME for a share it does
// not have or that is no disk share, ERROR_PATH_NOT_FOUND for a path that
// is neither a UNC nor a drive path.  Nothing is looked up in its files.
DWORD ResolvePath(std::u16string_view path, const char* operation, ResolvedPath& out);

// Whether `path` starts with two separators (a UNC path).
bool IsUncPath(std::u16string_view path);

// One folder or file of a computer's file system.
struct ObjectLocation {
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

// 0 and the object at `path` in `files`, or ERROR_PATH_NOT_FOUND when its
// drive or a folder on the way is missing (or is a file),
// ERROR_FILE_NOT_FOUND when only the last part is.  `out.target` is left
// as it is.
DWORD FindObject(const FileSystem& files, const DrivePath& path, bool withSecurity, ObjectLocation& out);

// ResolvePath, then FindObject in the computer's files.
DWORD LocateObject(std::u16string_view path, const char* operation, bool withSecurity, ObjectLocation& out);

}  // namespace sim
