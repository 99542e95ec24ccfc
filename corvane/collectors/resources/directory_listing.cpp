#include "corvane/collectors/resources/directory_listing.h"

#include "corvane/collectors/resources/resource_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"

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

bool ResourceInfo::ListingStarted(const DirectoryListing& listing, const WString& item, const WCHAR* operation,
                                  const CErrorLog& writer, const WString& lineItem)
{
    if (!listing.Started()) {
        // A path that names a file is no folder to list: nothing to report.
        if (listing.Status() != ERROR_DIRECTORY)
            SetErrorMessage(*this, listing.Status(), item, operation + WString(OLESTR("-1")), 0, WString());
        return false;
    }
    if (listing.LeftAStatus()) {
        GetErrorMessage(listing.Status(), m_strMessage);
        writer.WriteError(listing.Status(), m_strMessage, operation + WString(OLESTR("-2")), lineItem, m_strReportType);
    }
    return true;
}

void ResourceInfo::ReportListingCutShort(const DirectoryListing& listing, const WString& item, const WCHAR* operation)
{
    if (listing.CutShort())
        SetErrorMessage(*this, listing.EndStatus(), item, operation + WString(OLESTR("-3")), 0, WString());
}

bool DirectoryListing::Next()
{
    if (FindNextFileW(m_search.handle(), &m_entry)) return true;
    // A failure that left no status is taken for the end.
    const DWORD status = GetLastError();
    m_endStatus = status == ERROR_SUCCESS ? ERROR_NO_MORE_FILES : status;
    return false;
}

}  // namespace corvane
