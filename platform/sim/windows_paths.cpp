/*
 * Brings the spellings of a Windows path into one form for comparing, and finds the computer that
 * holds a file. A UNC or drive path goes through the resolver of files/locate.h, which yields both
 * target and local path; a bare name is placed in the system directory once its computer has been
 * reached. The text helpers work on the characters alone and return a new string.
 */
#include "windows_paths.h"

#include "files/locate.h"
#include "names.h"

namespace sim {

namespace {

constexpr std::u16string_view kSystemRoot = u"%SystemRoot%";
constexpr std::u16string_view kWindowsFolder = u"%windir%";

// The prefix must end the path or be followed by a separator: "%windir%\x" matches, "%windir%x"
// does not.
bool StartsWithFolder(std::u16string_view path, std::u16string_view folder)
{
    return path.size() >= folder.size() && SameName(path.substr(0, folder.size()), folder) &&
           (path.size() == folder.size() || path[folder.size()] == u'\\' || path[folder.size()] == u'/');
}

}  // namespace

WString NormalizedPath(std::u16string_view path)
{
    DrivePath parsed;
    if (ResolveDrivePath(path, parsed)) return parsed.Text();
    WString normalized(path);
    for (char16_t& c : normalized)
        if (c == u'/') c = u'\\';
    return normalized;
}

WString ExpandSystemRoot(std::u16string_view path, const WString& systemRoot)
{
    for (std::u16string_view variable : {kSystemRoot, kWindowsFolder})
        if (StartsWithFolder(path, variable)) return systemRoot + WString(path.substr(variable.size()));
    return WString(path);
}

bool IsDrivePath(std::u16string_view path)
{
    WCHAR drive = 0;
    std::u16string_view rest;
    return SplitDrive(path, drive, rest) && !rest.empty();
}

DWORD LocateFile(const WCHAR* path, const char* operation, FileLocation& location)
{
    const std::u16string_view text = View(path);
    DrivePath local;
    if (IsUncPath(text) || ResolveDrivePath(text, local)) {
        ResolvedPath resolved;
        const DWORD status = ResolvePath(text, operation, resolved);
        // Moved out before the status is checked, so the caller has the target on failure too.
        location.target = std::move(resolved.target);
        if (status) return status;
        location.localPath = resolved.path.Text();
        return 0;
    }
    // Reached before the name is checked, so a refusal here wins over ERROR_FILE_NOT_FOUND.
    if (DWORD status = Reach(nullptr, operation, location.target)) return status;
    if (text.empty() || text.find_first_of(u"\\/") != std::u16string_view::npos) return ERROR_FILE_NOT_FOUND;
    location.localPath = *location.target.computer->systemRoot + u"\\System32\\" + WString(text);
    return 0;
}

}  // namespace sim
