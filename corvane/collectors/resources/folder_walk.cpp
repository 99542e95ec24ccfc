// The folder report's walk: a share's root, then its sub-folders down to
// the level limit, each with its tblFolders row and its tblFolderSecurity
// rows (or one "Same as parent" row where it repeats its parent's).
#include "corvane/collectors/resources/directory_listing.h"
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/resource_rows.h"
#include "corvane/framework/error_message.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

const WString kFolders = OLESTR("Folders");
// The longest folder path a walk lists: its search pattern "<path>\*.*"
// must stay within the system's path limit.
constexpr size_t kLongestWalkedPath = 255;

}  // namespace

void ResourceInfo::GetFolderPermissions(const WString& folderPath, LONG enumSubFolder, LONG level,
                                        const ObjectPermissions* parent, int rootFlag)
{
    try {
        if (rootFlag) {
            const WString name = GetObjectName(folderPath);
            ObjectPermissions root;
            if (!GetObjectPermissions(folderPath, name, root, security_text::kWithFlags | security_text::kWithApplyTo))
                return;
            // The root is never compared with anything.
            if (StoreFolderProperties(name, folderPath, root.owner)) StoreFolderSecurity(name, folderPath, root);
            if (!m_bKeepGoing) return;
            if (folderPath.size() > kLongestWalkedPath)
                SetErrorMessage(*this, 0, folderPath + OLESTR(" : Path too long to enumerate"),
                                OLESTR("Folder Permissions"), 0, WString());
            else
                GetFolderPermissions(folderPath, enumSubFolder, level, &root, 0);
            return;
        }

        DirectoryListing listing(folderPath);
        const WCHAR* what =
            EqualsNoCase(m_strListOption, OLESTR("PERMISSION")) ? OLESTR("Permissions : ") : OLESTR("Folder : ");
        // This walk's line comes from a writer without collector name.
        const WString item = what + folderPath;
        if (!ListingStarted(listing, item, OLESTR("GetFolderPermissions"), CErrorLog(), WString())) return;

        const bool permissions = EqualsNoCase(m_strListOption, OLESTR("Permissions"));
        for (bool more = true; more && m_bRunning && m_bKeepGoing; more = listing.Next()) {
            if (listing.IsDots() || !listing.IsFolder()) continue;
            const WString name = listing.Name();
            const WString fullPath = folderPath + OLESTR("\\") + name;

            ObjectPermissions lists;
            const unsigned wanted =
                permissions ? security_text::kWithFlags | security_text::kWithApplyTo : security_text::kNamesAndTexts;
            const bool read = GetObjectPermissions(fullPath, name, lists, wanted) != 0;
            if (read) {
                // The row names the folder with its parent's path.
                StoreFolderProperties(name, folderPath, lists.owner);
                // Any other list option lists the folders without their permissions.
                if (permissions && !IsSameAsParentFolder(parent, lists))
                    StoreFolderSecurity(name, folderPath, lists);
                else if (permissions && !m_bHideIdenticalPermissions)
                    StoreFolderSecurity(name, folderPath, SameAsParent(lists));
            }

            if (!enumSubFolder) continue;
            if (fullPath.size() > kLongestWalkedPath) {
                SetErrorMessage(*this, 0, fullPath + OLESTR(" : Path too long to enumerate"),
                                OLESTR("Folder Permissions"), 0, WString());
            } else if (m_lSubFolderLevel == 0 || level + 1 <= m_lSubFolderLevel) {
                // A folder whose security could not be read is no parent to compare with.
                GetFolderPermissions(fullPath, enumSubFolder, level + 1, read ? &lists : nullptr, 0);
            }
        }
        ReportListingCutShort(listing, item, OLESTR("GetFolderPermissions"));
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetFolderPermissions"), kFolders);
    }
}

}  // namespace corvane
