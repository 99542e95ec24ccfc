// The run step of the folder and file reports: the share list's pairs of
// share name and folder path, each walked with the walk the object type
// selects.
#include <vector>

#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/walk_tables.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"

namespace corvane {

namespace {

const WString kFolders = OLESTR("Folders");

// The items of the share list, split at "|" (empty items are passed over,
// as the list has always been read).
std::vector<WString> ShareListItems(const WString& list)
{
    std::vector<WString> items;
    size_t start = 0;
    while (start <= list.size()) {
        size_t bar = list.find(OLESTR('|'), start);
        if (bar == WString::npos) bar = list.size();
        if (bar > start) items.push_back(list.substr(start, bar - start));
        start = bar + 1;
    }
    return items;
}

}  // namespace

void ResourceInfo::GatherFolderDetails()
{
    std::vector<WString> items;
    size_t pairs = 0;
    try {
        items = ShareListItems(*m_strShareList);
        pairs = items.size() / 2;
        m_pProgressDlg->SetRange(static_cast<LONG>(pairs));
        m_pProgressDlg->EnableCancel(TRUE);
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GatherFolderDetails-1"), kFolders);
    }

    try {
        if (m_nObjectType != FOLDERS && m_nObjectType != FILES && m_nObjectType != ALL) {
            // Nothing would be walked: say so rather than report an empty run.
            SetErrorMessage(*this, ERROR_INVALID_PARAMETER, OLESTR("Object type"), OLESTR("GatherFolderDetails"), 0,
                            WString());
            pairs = 0;
        }
        for (size_t i = 0; i < pairs && m_bRunning; ++i) {
            m_pProgressDlg->SetPos(static_cast<LONG>(i));
            WalkShare(items[2 * i], items[2 * i + 1]);
        }
        if (items.size() % 2 && m_bRunning)
            SetErrorMessage(*this, ERROR_INVALID_PARAMETER, OLESTR("Share without a folder path : ") + items.back(),
                            OLESTR("GatherFolderDetails"), 0, WString());
    } catch (...) {
        m_pTables.reset();
        m_strCurrentShareName.clear();
        SetExceptionMessage(*this, OLESTR("GatherFolderDetails-2"), kFolders);
    }
    m_strShareList.reset();
}

void ResourceInfo::WalkShare(const WString& shareName, const WString& folderPath)
{
    const WString what = m_nObjectType == FOLDERS ? OLESTR("Folders") : OLESTR("Files");
    m_strMessage = OLESTR("This may take several minutes to complete. Please wait...\nCollecting ") + what +
                   OLESTR(" for ") + shareName + OLESTR("...");
    m_pProgressDlg->SetStatusText(m_strMessage);
    m_strCurrentShareName = shareName;

    // Each share starts afresh: a write that failed in the share before
    // stopped that share's walk only.
    m_bKeepGoing = 1;
    m_pTables = std::make_unique<WalkTables>();
    if (m_nObjectType == FOLDERS || m_nObjectType == ALL)
        GetFolderPermissions(folderPath, m_bEnumSubFolder, 1, nullptr, 1);
    if (m_nObjectType == FILES || m_nObjectType == ALL) {
        m_bKeepGoing = 1;
        m_dFolderSerial += 1.0;
        EnumDirTreeObjectsAndGetPermissions(folderPath, m_bEnumSubFolder, 0, m_dFolderSerial, 1);
    }
    m_pTables.reset();  // the share's last rows reach the file
    m_strCurrentShareName.clear();
}

}  // namespace corvane
