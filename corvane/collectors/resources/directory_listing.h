// The entries of one folder, as the walks go through them: the search
// "<folder>\*.*", every entry it returns in its order, "." and ".."
// passed over by the walks.
#pragma once

#include "platform/files.h"
#include "platform/handles.h"

namespace corvane {

class DirectoryListing {
public:
    explicit DirectoryListing(const WString& folderPath);
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    // Whether the search started; when not, Status() says why.
    bool Started() const { return static_cast<bool>(m_search); }
    // After a failed start, the search's status; after a start, any status
    // the search left behind (0 for none).
    DWORD Status() const { return m_status; }
    // A status a started search leaves that is worth a line: anything but
    // 0, ERROR_ALREADY_EXISTS and ERROR_NO_MORE_FILES.
    bool LeftAStatus() const;

    // The current entry.
    WString Name() const { return WString(m_entry.cFileName); }
    bool IsDots() const;
    bool IsFolder() const { return (m_entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // Moves to the next entry; false at the end, or when the system could
    // not give the next one (CutShort() then says so).
    bool Next();
    // The listing ended before its last entry: FindNextFileW failed with
    // anything but ERROR_NO_MORE_FILES, kept in EndStatus().
    bool CutShort() const { return m_endStatus != ERROR_NO_MORE_FILES; }
    DWORD EndStatus() const { return m_endStatus; }

private:
    platform::FindHandle m_search;
    WIN32_FIND_DATAW m_entry{};
    DWORD m_status = 0;
    DWORD m_endStatus = ERROR_NO_MORE_FILES;
};

}  // namespace corvane
