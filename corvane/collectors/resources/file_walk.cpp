// The file report's walk: every folder of a share (its sub-tree first, then
// its own rows) with the files it holds; a file whose access list only
// repeats its folder's is "Same as parent" (or, hiding those, left out).
// Folders carry serial numbers taken in walk order, files their folder's.
#include "corvane/collectors/resources/directory_listing.h"
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/resource_rows.h"
#include "corvane/framework/error_message.h"

namespace corvane {

namespace {

const WString kFiles = OLESTR("Files");
// Measured on the folder's path without the search pattern: 255 characters are still walked, 256
// are not.
constexpr size_t kLongestWalkedPath = 255;
constexpr unsigned kFolderLists = security_text::kWithFlags | security_text::kWithApplyTo;

}  // namespace

// Recurses once per sub-folder. With rootFlag 0 a call only lists the folder's children, and the
// folder's own rows are left to the caller; the root has no caller in the walk, so its call stores
// them itself. An exception is caught at the level where it arises, so the levels above can go on.
void ResourceInfo::EnumDirTreeObjectsAndGetPermissions(const WString& folderPath, LONG enumSubFolder, LONG level,
                                                       double serial, int rootFlag)
{
    try {
        // Unlike the folders below it, the root gets its rows and files before its sub-folders are
        // walked.
        if (rootFlag) {
            const WString name = GetObjectName(folderPath);
            ObjectPermissions root;
            if (GetObjectPermissions(folderPath, name, root, kFolderLists) &&
                StoreFileProperties(name, 1, folderPath, root.owner, serial) &&
                StoreFileSecurity(name, folderPath, root))
                GetAndCompareFilePermissions(folderPath, root, serial);
        }

        DirectoryListing listing(folderPath);
        const WString item = OLESTR("Permissions : ") + folderPath;
        if (!ListingStarted(listing, item, OLESTR("EnumDirTreeObjectsAndGetPermissions"), m_errorLog, folderPath))
            return;

        // A started search already holds its first entry, so Next() runs after the body, also on
        // continue.
        for (bool more = true; more && m_bRunning && m_bKeepGoing; more = listing.Next()) {
            if (listing.IsDots() || !listing.IsFolder() || !enumSubFolder) continue;
            const WString name = listing.Name();
            const WString fullPath = folderPath + OLESTR("\\") + name;
            if (fullPath.size() > kLongestWalkedPath) {
                SetErrorMessage(*this, 0, fullPath + OLESTR(" : Path too long to enumerate"),
                                OLESTR("File Permissions"), 0, WString());
                // Leaves out the folder's own rows as well as its sub-tree.
                continue;
            }
            // 0 means no limit. WalkShare starts this walk at level 0, so a limit of 2 reports two
            // levels below the root: 0 + 1 and 1 + 1 pass, 2 + 1 is skipped.
            if (m_lSubFolderLevel != 0 && level + 1 > m_lSubFolderLevel) continue;

            // The folder's number is taken before its sub-folders'; its rows
            // come after theirs.
            m_dFolderSerial += 1.0;
            // Kept in a local because the recursion advances the member. With the root at 1, its
            // sub-folder A takes 2 and A\B takes 3; A's rows, stored last, still carry 2.
            const double folderSerial = m_dFolderSerial;
            EnumDirTreeObjectsAndGetPermissions(fullPath, enumSubFolder, level + 1, folderSerial + 1.0, 0);
            ObjectPermissions lists;
            if (GetObjectPermissions(fullPath, name, lists, kFolderLists) &&
                StoreFileProperties(name, 1, folderPath, lists.owner, folderSerial) &&
                StoreFileSecurity(name, folderPath, lists))
                GetAndCompareFilePermissions(fullPath, lists, folderSerial);
        }
        ReportListingCutShort(listing, item, OLESTR("EnumDirTreeObjectsAndGetPermissions"));
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("EnumDirTreeObjectsAndGetPermissions"), kFiles);
    }
}

// Lists only the files directly in the folder and gives each the folder's serial; `folder` holds
// the lists they are compared with.
void ResourceInfo::GetAndCompareFilePermissions(const WString& folderPath, const ObjectPermissions& folder,
                                                double serial)
{
    try {
        DirectoryListing listing(folderPath);
        const WString item = OLESTR("Permissions : ") + folderPath;
        if (!ListingStarted(listing, item, OLESTR("GetAndCompareFilePermissions"), m_errorLog, WString())) return;

        for (bool more = true; more && m_bRunning && m_bKeepGoing; more = listing.Next()) {
            if (listing.IsFolder()) continue;  // "." and ".." are folders too
            const WString name = listing.Name();
            const WString fullPath = folderPath + OLESTR("\\") + name;
            ObjectPermissions lists;
            // A file whose security cannot be read gets an error row from the reporter, and the
            // loop moves on.
            if (!GetObjectPermissions(fullPath, name, lists, security_text::kWithFlags)) continue;

            const bool same = IsAllInherited(lists) || IsSameAsParentFile(folder, lists);
            if (same && m_bHideIdenticalPermissions) continue;  // neither its tblFiles row nor security rows
            // The security rows follow only when the properties row was stored.
            if (StoreFileProperties(name, 0, folderPath, lists.owner, serial))
                StoreFileSecurity(name, folderPath, same ? SameAsParent(lists) : lists);
        }
        ReportListingCutShort(listing, item, OLESTR("GetAndCompareFilePermissions"));
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetAndCompareFilePermissions"), kFiles);
    }
}

}  // namespace corvane
