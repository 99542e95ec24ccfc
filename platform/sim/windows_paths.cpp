#include "windows_paths.h"

#include "names.h"

namespace sim {

namespace {

constexpr std::u16string_view kSystemRoot = u"%SystemRoot%";
constexpr std::u16string_view kWindowsFolder = u"%windir%";

bool StartsWithFolder(std::u16string_view path, std::u16string_view folder)
{
    return path.size() >= folder.size() && SameName(path.substr(0, folder.size()), folder) &&
           (path.size() == folder.size() || path[folder.size()] == u'\\' || path[folder.size()] == u'/');
}

WString Joined(const WString& folder, std::u16string_view rest)
{
    if (rest.empty()) return folder;
    return folder + u"\\" + WString(rest);
}

}  // namespace

WString NormalizedPath(std::u16string_view path)
{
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
    return path.size() >= 3 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
           path[1] == u':' && path[2] == u'\\';
}

DWORD LocateFile(const WCHAR* path, const char* operation, FileLocation& location)
{
    const WString normalized = NormalizedPath(View(path));
    std::u16string_view text = normalized;
    if (text.size() > 2 && text[0] == u'\\' && text[1] == u'\\') {
        text.remove_prefix(2);
        const size_t shareStart = text.find(u'\\');
        const WString computer(text.substr(0, shareStart));
        if (DWORD status = Reach(computer.c_str(), operation, location.target)) return status;
        if (shareStart == std::u16string_view::npos) return ERROR_BAD_NET_NAME;
        text.remove_prefix(shareStart + 1);
        const size_t restStart = text.find(u'\\');
        const std::u16string_view share = text.substr(0, restStart);
        const std::u16string_view rest =
            restStart == std::u16string_view::npos ? std::u16string_view() : text.substr(restStart + 1);
        const WString& systemRoot = *location.target.computer->systemRoot;
        if (SameName(share, u"ADMIN$")) {
            location.localPath = Joined(systemRoot, rest);
        } else if (share.size() == 2 && share[1] == u'$' &&
                   SameName(share.substr(0, 1), std::u16string_view(systemRoot).substr(0, 1))) {
            location.localPath = WString(systemRoot.substr(0, 2)) + u"\\" + WString(rest);
        } else {
            return ERROR_BAD_NET_NAME;
        }
        return 0;
    }
    if (DWORD status = Reach(nullptr, operation, location.target)) return status;
    if (IsDrivePath(text)) {
        location.localPath = normalized;
        return 0;
    }
    if (text.find(u'\\') != std::u16string_view::npos || text.empty()) return ERROR_FILE_NOT_FOUND;
    location.localPath = *location.target.computer->systemRoot + u"\\System32\\" + normalized;
    return 0;
}

}  // namespace sim
