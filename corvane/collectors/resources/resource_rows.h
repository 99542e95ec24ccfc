// The values the folder and file tables carry: shortened paths, owners,
// the security rows of one object and the "Same as parent" row.
#pragma once

#include "corvane/collectors/resources/walk_tables.h"
#include "security_text/object_permissions.h"

namespace corvane {

// Paths in the property tables: one of more than 255 characters becomes its
// first 252 characters and "..." (one fewer when the cut would part a
// surrogate pair, so the text stays whole characters).
WString ShortenedPath(const WString& path);

// An owner is written unless it is empty or "error" (letter case ignored).
bool OwnerQualifies(const WString& owner);

// The one-entry lists of a "Same as parent" row: "Same as parent" as
// account and text, the object's first flags byte (when it has one), no
// apply-to text.
security_text::ObjectPermissions SameAsParent(const security_text::ObjectPermissions& lists);

// The names of the security tables' object columns.
struct SecurityColumns {
    const WCHAR* name;  // "SecFolderName" or "SecFolder/FileName"
    const WCHAR* path;  // "SecFolderPath" or "SecFolder/FilePath"
};

// The object's place in the rows: host, share, name and path (whole).
struct RowPlace {
    const WString& host;
    const WString& share;
    const WString& name;
    const WString& path;
};

// One row per entry, in list order; stops at the first row not written.
RowOutcome WriteSecurityRows(WalkTable& table, const WString& dbName, const SecurityColumns& columns,
                             const RowPlace& place, const security_text::ObjectPermissions& lists);

}  // namespace corvane
