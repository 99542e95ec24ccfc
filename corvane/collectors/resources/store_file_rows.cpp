// The file report's rows: tblFiles and tblFileSecurity.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/resource_rows.h"

namespace corvane {

namespace {
const WString kFiles = OLESTR("Files");
}  // namespace

int ResourceInfo::StoreFileProperties(const WString& name, int folderFlag, const WString& path, const WString& owner,
                                      double serial)
{
    if (!m_bKeepGoing) return 0;
    try {
        TablesInUse tables(m_pTables);
        ReportRow row;
        row.Text(OLESTR("Host Name"), m_strServerName)
            .Text(OLESTR("Share Name"), m_strCurrentShareName)
            .Text(OLESTR("Folder/File Name"), name)
            .Text(OLESTR("Folder/File Type"), folderFlag ? OLESTR("Folder") : OLESTR("File"))
            .Text(OLESTR("Folder/File Path"), ShortenedPath(path));
        if (OwnerQualifies(owner)) row.Text(OLESTR("Owner"), owner);
        row.Real(OLESTR("SNo"), serial);
        return AfterWrite(tables->files.Write(m_strDbName, row), tables->files,
                          OLESTR("Couldn't open DB in StoreFileProerties"), kFiles, name);
    } catch (...) {
        ReportException(OLESTR("StoreFileProperties"), kFiles);
        m_bKeepGoing = 0;
        return 0;
    }
}

int ResourceInfo::StoreFileSecurity(const WString& name, const WString& path, const ObjectPermissions& lists)
{
    if (!m_bKeepGoing) return 0;
    // Nothing to write is no failure, in either output mode.
    if (lists.count == 0) return 1;
    try {
        TablesInUse tables(m_pTables);
        const RowOutcome outcome = WriteSecurityRows(tables->fileSecurity, m_strDbName,
                                                     {OLESTR("SecFolder/FileName"), OLESTR("SecFolder/FilePath")},
                                                     {m_strServerName, m_strCurrentShareName, name, path}, lists);
        return AfterWrite(outcome, tables->fileSecurity, OLESTR("Couldn't open DB in StoreFileSecurity"), kFiles, name);
    } catch (...) {
        ReportException(OLESTR("StoreFileSecurity"), kFiles);
        m_bKeepGoing = 0;
        return 0;
    }
}

}  // namespace corvane
