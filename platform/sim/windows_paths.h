// Paths to files on the network's computers, as LoadLibraryExW and
// OpenBackupEventLogW take them: a local path of this computer ("C:\..."),
// or a path through a computer's administrative share ("\\NAME\ADMIN$\...",
// "\\NAME\C$\..." for the drive of its Windows folder).
#pragma once

#include <string_view>

#include "gate.h"

namespace sim {

// The path with "/" as "\" and letter case kept, for comparing with SameName.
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
    WString localPath;  // normalized, "C:\WINDOWS\System32\x.dll"
};

// 0, or the status the call answers: ERROR_BAD_NETPATH (unknown or
// unreachable computer), the computer's denial, an injected status,
// ERROR_BAD_NET_NAME (a share other than ADMIN$ and the Windows drive's),
// ERROR_FILE_NOT_FOUND (a relative path other than a bare file name).  A
// bare file name is looked for in this computer's system directory.
DWORD LocateFile(const WCHAR* path, const char* operation, FileLocation& location);

}  // namespace sim
