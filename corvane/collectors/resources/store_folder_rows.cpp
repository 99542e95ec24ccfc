// The folder report's rows: tblFolders and tblFolderSecurity.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/resource_rows.h"
#include "corvane/framework/error_message.h"

namespace corvane {

namespace {
const WString kFolders = OLESTR("Folders");
}  // namespace

int ResourceInfo::AfterWrite(RowOutcome outcome, const WalkTable& table, const WCHAR* openTrace, const WString& area,
                             const WString& object)
{
    if (outcome == RowOutcome::Written) return 1;
    WString text;
    if (outcome == RowOutcome::TableNotOpen) {
        m_errorLog.WriteLine(openTrace);
        text = OLESTR("Couldn't open ") + table.Name();
    } else {
        text = OLESTR("Couldn't write ") + object + OLESTR(" to ") + table.Name();
    }
    // Nothing more of this share could be written: the walk stops here,
    // and the report says so rather than reading as complete.
    m_bKeepGoing = 0;
    SetErrorMessage(*this, 0, text, area, 0, WString());
    return 0;
}

int ResourceInfo::StoreFolderProperties(const WString& name, const WString& path, const WString& owner)
{
    if (!m_bKeepGoing) return 0;
    try {
        TablesInUse tables(m_pTables);
        ReportRow row;
        row.Text(OLESTR("Share Name"), m_strCurrentShareName)
            .Text(OLESTR("Sub-Folders"), name)
            .Text(OLESTR("Host Name"), m_strServerName)
            .Text(OLESTR("Folder Path"), ShortenedPath(path));
        if (OwnerQualifies(owner)) row.Text(OLESTR("Owner"), owner);
        return AfterWrite(tables->folders.Write(m_strDbName, row), tables->folders,
                          OLESTR("Couldn't open DB in StoreFolderProerties"), kFolders, name);
    } catch (...) {
        ReportException(OLESTR("StoreFolderProperties"), kFolders);
        m_bKeepGoing = 0;
        return 0;
    }
}

int ResourceInfo::StoreFolderSecurity(const WString& name, const WString& path, const ObjectPermissions& lists)
{
    if (!m_bKeepGoing) return 0;
    if (lists.count == 0) return 1;
    try {
        TablesInUse tables(m_pTables);
        const RowOutcome outcome =
            WriteSecurityRows(tables->folderSecurity, m_strDbName, {OLESTR("SecFolderName"), OLESTR("SecFolderPath")},
                              {m_strServerName, m_strCurrentShareName, name, path}, lists);
        return AfterWrite(outcome, tables->folderSecurity, OLESTR("Couldn't open DB in StoreFolderSecurity"), kFolders,
                          name);
    } catch (...) {
        ReportException(OLESTR("StoreFolderSecurity"), kFolders);
        m_bKeepGoing = 0;
        return 0;
    }
}

}  // namespace corvane
