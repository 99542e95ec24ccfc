// The folder report's rows: tblFolders and tblFolderSecurity.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/resource_rows.h"

namespace corvane {

namespace {
// GuardedStore gets this as the report area for both operations, and AfterWrite puts the same text
// in an error's area.
const WString kFolders = OLESTR("Folders");
}  // namespace

int ResourceInfo::StoreFolderProperties(const WString& name, const WString& path, const WString& owner)
{
    return GuardedStore(OLESTR("StoreFolderProperties"), kFolders, [&] {
        TablesInUse tables(m_pTables);
        ReportRow row;
        row.Text(OLESTR("Share Name"), m_strCurrentShareName)
            .Text(OLESTR("Sub-Folders"), name)
            .Text(OLESTR("Host Name"), m_strServerName)
            .Text(OLESTR("Folder Path"), ShortenedPath(path));
        // An owner that does not qualify, such as an empty text or "ERROR", leaves the column out;
        // the row itself is still written.
        if (OwnerQualifies(owner)) row.Text(OLESTR("Owner"), owner);
        return AfterWrite(tables->folders.Write(m_strDbName, row), tables->folders,
                          OLESTR("Couldn't open DB in StoreFolderProerties"), kFolders, name);
    });
}

int ResourceInfo::StoreFolderSecurity(const WString& name, const WString& path, const ObjectPermissions& lists)
{
    // The member pointer picks the table inside the shared code. The path goes over whole here,
    // where the row above holds it shortened.
    return StoreSecurity(&WalkTables::folderSecurity, {OLESTR("SecFolderName"), OLESTR("SecFolderPath")},
                         OLESTR("StoreFolderSecurity"), kFolders, name, path, lists);
}

}  // namespace corvane
