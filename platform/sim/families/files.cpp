// Folder listings and file security, from the computers' file systems
// (platform/sim/file_system.h), reached by UNC path through a computer's
// shares or by drive path on this computer.
//
// A listing holds only its folder and a position, so a folder of a
// generated tree with millions of entries lists them one at a time.  As on
// Windows, a search that starts (or goes on) leaves the thread's last error
// as it was; only a failure or the end of the entries sets it.
#include <atomic>
#include <cstring>

#include "platform/files.h"
#include "platform/sim/descriptor.h"
#include "platform/sim/files/locate.h"
#include "platform/sim/gate.h"
#include "platform/sim/handle_table.h"
#include "platform/sim/names.h"
#include "platform/sim/object_security.h"
#include "platform/sim/tasks/tasks_folder_files.h"

namespace {

using namespace sim;

// Name patterns as the search takes them: "*" and "?" (letter case
// ignored); "*.*" matches every name, with or without a dot.
bool Matches(std::u16string_view name, std::u16string_view pattern)
{
    if (pattern == u"*" || pattern == u"*.*") return true;
    size_t n = 0, p = 0, star = std::u16string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

void SetTime(FILETIME& time, uint64_t ticks)
{
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

void Fill(WIN32_FIND_DATAW& data, std::u16string_view name, uint32_t attributes, uint64_t written, uint64_t size)
{
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = attributes;
    SetTime(data.ftCreationTime, written);
    SetTime(data.ftLastAccessTime, written);
    SetTime(data.ftLastWriteTime, written);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    const size_t length = name.size() < MAX_PATH - 1 ? name.size() : MAX_PATH - 1;
    std::memcpy(data.cFileName, name.data(), length * sizeof(WCHAR));
}

// One open search: the folder listed, the pattern and where it stands.
// Entries come in the order NTFS keeps them: "." and ".." (except at a
// drive's root), then by name, letter case ignored.
class Listing {
public:
    Listing(std::shared_ptr<const Network> network, const ObjectLocation& folder, WString pattern)
        : m_network(std::move(network)),
          m_computer(folder.target.computer),
          m_node(folder.node),
          m_tree(folder.tree ? folder.tree : folder.node->generated.get()),
          m_heap(folder.tree ? folder.heap : 0),
          m_dots(!folder.driveRoot),
          m_pattern(std::move(pattern))
    {
    }

    // The computer whose files are listed (its FindNextFileW faults).
    const Computer* ListedComputer() const { return m_computer; }

    // The next entry that matches; false at the end.
    bool Next(WIN32_FIND_DATAW& data)
    {
        while (NextEntry(data))
            if (Matches(data.cFileName, m_pattern)) return true;
        return false;
    }

private:
    bool NextEntry(WIN32_FIND_DATAW& data)
    {
        uint64_t at = m_position.fetch_add(1);
        if (m_dots) {
            if (at < 2) {
                Fill(data, at == 0 ? u"." : u"..", FILE_ATTRIBUTE_DIRECTORY, m_node->written, 0);
                return true;
            }
            at -= 2;
        }
        if (!m_tree) {
            if (at >= m_node->children.size()) return false;
            const FileNode& child = m_node->children[at];
            Fill(data, child.name, child.attributes, child.written, child.size);
            return true;
        }
        // A generated folder: its files ("File...") sort before its
        // sub-folders ("Folder...").
        const uint64_t files = m_tree->FilesIn(m_heap);
        if (at < files) {
            const uint64_t file = at + 1;
            Fill(data, m_tree->FileName(file), FILE_ATTRIBUTE_ARCHIVE, m_node->written,
                 (m_heap * 31 + file * 977) % 65536);
            return true;
        }
        at -= files;
        if (at >= m_tree->SubfoldersIn(m_heap)) return false;
        Fill(data, m_tree->FolderName(static_cast<uint32_t>(at + 1)), FILE_ATTRIBUTE_DIRECTORY, m_node->written, 0);
        return true;
    }

    std::shared_ptr<const Network> m_network;  // keeps the folder alive
    const Computer* m_computer;
    const FileNode* m_node;
    const GeneratedTree* m_tree;
    uint64_t m_heap;
    bool m_dots;
    WString m_pattern;
    // A handle shared by threads hands each caller an entry of its own.
    std::atomic<uint64_t> m_position{0};
};

HANDLE Fail(DWORD status)
{
    SetLastError(status);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    if (!lpFileName || !lpFindFileData) return Fail(ERROR_INVALID_PARAMETER);
    // Paths are limited to MAX_PATH characters, terminator included.
    std::u16string_view name = lpFileName;
    if (name.size() >= MAX_PATH) return Fail(ERROR_PATH_NOT_FOUND);
    const size_t slash = name.find_last_of(u"\\/");
    if (slash == std::u16string_view::npos) return Fail(ERROR_PATH_NOT_FOUND);
    WString pattern(name.substr(slash + 1));
    if (pattern.empty()) return Fail(ERROR_FILE_NOT_FOUND);

    // "X:\*.*" lists the drive's root ("X:" resolves to it).
    ObjectLocation folder;
    if (DWORD status = LocateObject(name.substr(0, slash), "FindFirstFileW", false, folder))
        return Fail(status == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : status);
    if (!folder.IsFolder()) return Fail(ERROR_DIRECTORY);
    if (folder.ListDenied()) return Fail(ERROR_ACCESS_DENIED);

    auto listing = std::make_shared<Listing>(folder.target.network, folder, std::move(pattern));
    if (!listing->Next(*lpFindFileData)) return Fail(ERROR_FILE_NOT_FOUND);
    return AddHandleAs<HANDLE>(HandleKind::Find, std::move(listing));
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    auto listing = FindHandle<Listing>(hFindFile, HandleKind::Find);
    if (!listing || !lpFindFileData) {
        SetLastError(listing ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A listing cut short part-way (a connection lost, a share gone).
    if (listing->ListedComputer()) {
        if (DWORD status = sim::InjectedFault(*listing->ListedComputer(), "FindNextFileW")) {
            SetLastError(status);
            return FALSE;
        }
    }
    if (listing->Next(*lpFindFileData)) return TRUE;
    SetLastError(ERROR_NO_MORE_FILES);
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
    ObjectLocation object;
    if (DWORD status = LocateObject(View(name), "GetNamedSecurityInfoW", true, object)) {
        // The scheduler's job files are not in the described file system.
        if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) TaskFolderSecurity(name, status, descriptor);
        return status;
    }
    if (object.SecurityDenied()) return ERROR_ACCESS_DENIED;
    descriptor = BuildSelfRelative(object.security);
    return 0;
}

}  // namespace sim
