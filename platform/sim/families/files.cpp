// Folder listings and file security.  The files of a computer come with
// their own section of the description; until then a computer's shares and
// drives are empty: their root lists nothing and every path below is missing.
#include "platform/files.h"
#include "platform/sim/gate.h"
#include "platform/sim/handle_table.h"
#include "platform/sim/names.h"
#include "platform/sim/object_security.h"

namespace {

using namespace sim;

// The computer and the path below the share or drive, of a UNC or drive path.
DWORD LocateFolder(const WCHAR* path, Target& target, std::u16string_view& below)
{
    std::u16string_view rest = View(path);
    if (rest.size() > 2 && rest[0] == u'\\' && rest[1] == u'\\') {
        rest.remove_prefix(2);
        size_t slash = rest.find(u'\\');
        if (slash == std::u16string_view::npos) return ERROR_BAD_NETPATH;
        WString computer(rest.substr(0, slash));
        rest.remove_prefix(slash + 1);
        if (DWORD status = Reach(computer.c_str(), "FindFirstFileW", target)) return status;
        size_t shareEnd = rest.find(u'\\');
        std::u16string_view share = rest.substr(0, shareEnd);
        WString drive{(*target.computer->systemRoot)[0], u'$'};
        if (!SameName(share, u"ADMIN$") && !SameName(share, drive)) return ERROR_BAD_NET_NAME;
        below = shareEnd == std::u16string_view::npos ? std::u16string_view() : rest.substr(shareEnd + 1);
        return 0;
    }
    if (rest.size() >= 2 && rest[1] == u':') {
        if (DWORD status = Reach(nullptr, "FindFirstFileW", target)) return status;
        below = rest.size() > 3 ? rest.substr(3) : std::u16string_view();
        return 0;
    }
    return ERROR_PATH_NOT_FOUND;
}

}  // namespace

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string_view pattern = lpFileName;
    size_t slash = pattern.find_last_of(u'\\');
    WString folder(slash == std::u16string_view::npos ? std::u16string_view() : pattern.substr(0, slash));
    Target target;
    std::u16string_view below;
    if (DWORD status = LocateFolder(folder.c_str(), target, below)) {
        SetLastError(status);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(below.empty() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    (void)lpFindFileData;
    (void)hFindFile;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL WINAPI FindClose(HANDLE hFindFile)
{
    if (RemoveHandle(reinterpret_cast<uintptr_t>(hFindFile), HandleKind::Find)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

namespace sim {

DWORD NamedFileSecurity(const WCHAR* name, std::string& descriptor)
{
    (void)descriptor;
    Target target;
    std::u16string_view below;
    if (DWORD status = LocateFolder(name, target, below)) return status;
    return below.empty() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

}  // namespace sim
