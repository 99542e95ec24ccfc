// FindFirstFileW and its kin on UNC paths: the folder is listed whole
// through libsmbclient when the search starts and handed out entry by entry.
// Patterns are "*" and "*.*" (every entry) or one name; other paths and
// handles go to the simulated network.
#include <memory>

#include "file_calls.h"
#include "handle_table.h"
#include "platform/kernel.h"
#include "platform/sim/backend/calls.h"
#include "platform/wtext.h"
#include "smb_client.h"

namespace samba {

namespace {

// A finished listing and the index of the entry to hand out next. Later changes in the folder do
// not show in a running search.
struct Search {
    std::vector<FolderEntry> entries;
    size_t next = 0;
};

HandleTable<HANDLE, std::unique_ptr<Search>> g_searches;

// The tests run in order, so a one-character path stops at its terminator and nothing beyond it is
// read.
bool IsUnc(LPCWSTR path) { return path && path[0] == '\\' && path[1] == '\\'; }

FILETIME FileTime(int64_t seconds)
{
    // Unix seconds become 100-nanosecond ticks since 1601: 1 gives (1 + 11644473600) * 10000000 =
    // 116444736010000000. Zero and negative times become an all-zero FILETIME.
    const uint64_t ticks = seconds > 0 ? (static_cast<uint64_t>(seconds) + 11644473600ull) * 10000000ull : 0;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

void Fill(const FolderEntry& entry, WIN32_FIND_DATAW& data)
{
    // Clearing everything first also supplies the terminator of cFileName, which the copy below
    // does not write.
    data = WIN32_FIND_DATAW{};
    data.dwFileAttributes = entry.attributes;
    data.ftCreationTime = FileTime(entry.created);
    data.ftLastAccessTime = FileTime(entry.accessed);
    data.ftLastWriteTime = FileTime(entry.written);
    // The 64-bit size is split in two: 5368709120 bytes (5 GiB) gives a high part of 1 and a low
    // part of 1073741824.
    data.nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(entry.size);
    const WString name = FromUtf8(entry.name);
    // A longer name is cut so that the last element stays zero.
    const size_t length = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
    std::copy(name.begin(), name.begin() + static_cast<ptrdiff_t>(length), data.cFileName);
}

Search* Ours(HANDLE handle) { return g_searches.Find(handle); }

}  // namespace

HANDLE WINAPI FindFirst(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    if (!IsUnc(lpFileName) || !lpFindFileData) return sim_FindFirstFileW(lpFileName, lpFindFileData);
    const std::string pattern = ToUtf8(lpFileName);
    const size_t slash = pattern.rfind('\\');
    // "\\srv\share\docs\*.*" splits into the folder "\\srv\share\docs" and the pattern "*.*". A
    // UNC path has backslashes, so rfind finds one.
    const std::string folder = pattern.substr(0, slash), wanted = pattern.substr(slash + 1);
    auto search = std::make_unique<Search>();
    // The folder is listed before the pattern is judged, so a listing error is reported ahead of
    // an unsupported pattern.
    if (const uint32_t status = ListFolder(folder, search->entries)) {
        SetLastError(status);
        return INVALID_HANDLE_VALUE;
    }
    if (wanted != "*" && wanted != "*.*") {
        if (wanted.find_first_of("*?") != std::string::npos) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return INVALID_HANDLE_VALUE;
        }
        std::vector<FolderEntry> named;
        // Compared without regard to case; matching entries are moved, which is fine because the
        // old list is replaced right after.
        for (FolderEntry& entry : search->entries)
            if (EqualsNoCase(FromUtf8(entry.name), FromUtf8(wanted))) named.push_back(std::move(entry));
        search->entries = std::move(named);
    }
    if (search->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    Fill(search->entries[0], *lpFindFileData);
    // Entry 0 has just been given to the caller, so FindNext starts at 1.
    search->next = 1;
    return g_searches.Add(std::move(search));
}

BOOL WINAPI FindNext(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    Search* search = Ours(hFindFile);
    if (!search) return sim_FindNextFileW(hFindFile, lpFindFileData);
    if (!lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // `next` is not moved here, so further calls keep answering ERROR_NO_MORE_FILES until the
    // search is closed.
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Fill(search->entries[search->next++], *lpFindFileData);
    return TRUE;
}

BOOL WINAPI FindEnd(HANDLE hFindFile)
{
    // The search taken out is a temporary, so it and its entries are freed at the end of this
    // statement.
    if (g_searches.Take(hFindFile)) return TRUE;
    return sim_FindClose(hFindFile);
}

}  // namespace samba
