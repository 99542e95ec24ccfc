/*
 * Binds each of the four walk tables to its database table and a host setting: both property
 * tables share rsSQLConnct, both security tables share rsSQLConSec.
 */
#include "corvane/collectors/resources/walk_tables.h"

#include "corvane/server/module_settings.h"

namespace corvane {

WalkTables::WalkTables()
    : folders(OLESTR("tblFolders"), Settings().rsSQLConnct, OLESTR("StoreFolderProperties")),
      folderSecurity(OLESTR("tblFolderSecurity"), Settings().rsSQLConSec, OLESTR("StoreFolderSecurity")),
      files(OLESTR("tblFiles"), Settings().rsSQLConnct, OLESTR("StoreFileProperties")),
      fileSecurity(OLESTR("tblFileSecurity"), Settings().rsSQLConSec, OLESTR("StoreFileSecurity"))
{
}

}  // namespace corvane
