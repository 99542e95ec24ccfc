#include "corvane/collectors/resources/directory_listing.h"

namespace corvane {

DirectoryListing::DirectoryListing(const WString& folderPath)
{
    const WString pattern = folderPath + OLESTR("\\*.*");
    // A search that starts need not touch the thread's last error, so what
    // an earlier call left there (the end of a sibling's listing, a lookup
    // that found no account) must not be read as this search's.
    SetLastError(ERROR_SUCCESS);
    m_search.reset(FindFirstFileW(pattern.c_str(), &m_entry));
    m_status = GetLastError();
}

bool DirectoryListing::LeftAStatus() const
{
    return m_status != ERROR_SUCCESS && m_status != ERROR_ALREADY_EXISTS && m_status != ERROR_NO_MORE_FILES;
}

bool DirectoryListing::IsDots() const
{
    const WCHAR* name = m_entry.cFileName;
    return name[0] == OLESTR('.') && (name[1] == 0 || (name[1] == OLESTR('.') && name[2] == 0));
}

bool DirectoryListing::Next() { return FindNextFileW(m_search.handle(), &m_entry) != FALSE; }

}  // namespace corvane
