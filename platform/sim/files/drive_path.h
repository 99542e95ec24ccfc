// Drive paths ("D:\Data\plan.doc"), the one way they are taken apart: as a
// description writes them (every name valid, nothing to resolve) and as
// the system takes them from a caller ("/" for "\", doubled backslashes
// and "." passed over, ".." going up).  Both give the same canonical form,
// so a path a description names and one a call names compare as texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/wtext.h"

namespace sim {

struct DrivePath {
    WCHAR drive = 0;                  // upper case
    std::vector<WString> components;  // below the drive's root

    // "D:\Data\plan.doc"; "D:\" for the drive's root.
    WString Text() const;
    // Letter case ignored, as the file system compares names.
    bool Same(const DrivePath& other) const;
};

// "X:" followed by nothing or by "\": the drive letter (upper case) and
// what follows the colon; false for anything else.
bool SplitDrive(std::u16string_view path, WCHAR& drive, std::u16string_view& rest);

// What keeps a text from being a drive path as a description writes it.
struct DrivePathProblem {
    enum class Kind { None, NotADrivePath, TooLong, BadName, TrailingBackslash };
    Kind kind = Kind::None;
    const char* name = nullptr;  // BadName: "an empty name", "a name ending in a blank or a dot" ...

    explicit operator bool() const { return kind != Kind::None; }
};
// As a description writes it: "X:", "X:\" or "X:\a\b", each name 1 to 255
// characters, not "." or "..", not ending in a blank or a dot, without
// control characters or \ / : * ? " < > |, no backslash at the end, at most
// 32,767 characters in all.  No problem: `out` holds it.
DrivePathProblem ParseDescribedDrivePath(std::u16string_view path, DrivePath& out);

// As the system takes it from a call: "/" as "\", empty and "." components
// passed over, ".." going up but never above the root.  False when it does
// not start with "X:" followed by nothing or a separator.
bool ResolveDrivePath(std::u16string_view path, DrivePath& out);

// Appends the components of `rest` ("\" or "/" between them) as the system
// takes them: empty ones and "." passed over, ".." going up, but never
// above `floor` components.
void AddComponents(std::u16string_view rest, size_t floor, std::vector<WString>& components);

}  // namespace sim
