// The file report's rows: tblFiles and tblFileSecurity.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/resource_rows.h"

namespace corvane {

namespace {
const WString kFiles = OLESTR("Files");
}  // namespace

// The row is built and written inside the callable given to GuardedStore, and AfterWrite turns the
// write's outcome into the callable's answer.
int ResourceInfo::StoreFileProperties(const WString& name, int folderFlag, const WString& path, const WString& owner,
                                      double serial)
{
    return GuardedStore(OLESTR("StoreFileProperties"), kFiles, [&] {
        // Lives until the callable returns, so it spans both the write and AfterWrite.
        TablesInUse tables(m_pTables);
        ReportRow row;
        // A 300-character path is stored here as 255, while StoreFileSecurity hands its path on
        // uncut, so long paths need not match between them.
        row.Text(OLESTR("Host Name"), m_strServerName)
            .Text(OLESTR("Share Name"), m_strCurrentShareName)
            .Text(OLESTR("Folder/File Name"), name)
            .Text(OLESTR("Folder/File Type"), folderFlag ? OLESTR("Folder") : OLESTR("File"))
            .Text(OLESTR("Folder/File Path"), ShortenedPath(path));
        // For an empty or "ERROR" owner the row carries no Owner value at all.
        if (OwnerQualifies(owner)) row.Text(OLESTR("Owner"), owner);
        row.Real(OLESTR("SNo"), serial);
        return AfterWrite(tables->files.Write(m_strDbName, row), tables->files,
                          OLESTR("Couldn't open DB in StoreFileProerties"), kFiles, name);
    });
}

int ResourceInfo::StoreFileSecurity(const WString& name, const WString& path, const ObjectPermissions& lists)
{
    // The member pointer selects the table without reading m_pTables here.
    return StoreSecurity(&WalkTables::fileSecurity, {OLESTR("SecFolder/FileName"), OLESTR("SecFolder/FilePath")},
                         OLESTR("StoreFileSecurity"), kFiles, name, path, lists);
}

}  // namespace corvane
