// Paths to files on the network's computers, as LoadLibraryExW and
// OpenBackupEventLogW take them: a local path of this computer ("C:\..."),
// a path through one of a computer's disk shares ("\\NAME\ADMIN$\...",
// "\\NAME\D$\...", "\\NAME\Data\..."), or a bare file name, looked for in
// the system directory.  The paths are resolved as the file calls resolve
// them (files/locate.h).
#pragma once

#include <string_view>

#include "gate.h"

namespace sim {

// "/" as "\"; a drive path in its canonical form (files/drive_path.h:
// doubled backslashes and "." passed over, ".." gone up, the drive letter
// in upper case), for comparing with SameName.  Letter case is kept.
WString NormalizedPath(std::u16string_view path);
// A path that begins with "%SystemRoot%" or "%windir%" (any case) and then a
// backslash or nothing, with the computer's Windows folder in their place;
// any other path as it is.
WString ExpandSystemRoot(std::u16string_view path, const WString& systemRoot);
// "X:\..." with a drive letter.
bool IsDrivePath(std::u16string_view path);

// A file's computer (reached through the gate, faults of `operation` and
// access rules included) and its path on that computer.
struct FileLocation {
    Target target;
    WString localPath;  // canonical, "C:\WINDOWS\System32\x.dll"
};

// 0, or the status the call answers: those of ResolvePath (files/locate.h:
// ERROR_BAD_NETPATH for an unknown or unreachable computer or a UNC path
// without one or without a share, the computer's denial, an injected
// status, ERROR_BAD_NET_NAME for a share it does not have or that is no
// disk share), ERROR_FILE_NOT_FOUND for a relative path other than a bare
// file name.  A bare file name is looked for in this computer's system
// directory.
DWORD LocateFile(const WCHAR* path, const char* operation, FileLocation& location);

}  // namespace sim
