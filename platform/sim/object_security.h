// The security descriptors of named objects, from the families that own
// them, for GetNamedSecurityInfoW and GetSecurityInfo.
#pragma once

#include <string>

#include "platform/registry.h"

namespace sim {

// "\\COMPUTER\MACHINE\path" or "MACHINE\path" (CLASSES_ROOT, CURRENT_USER,
// USERS, CONFIG also).  0 and the key's descriptor, or a status.
DWORD NamedKeySecurity(const WCHAR* name, bool view32, std::string& descriptor);
DWORD OpenKeySecurity(HKEY key, std::string& descriptor);
// Files and folders: "\\SRV\Share\path" or "C:\path".
DWORD NamedFileSecurity(const WCHAR* name, std::string& descriptor);

}  // namespace sim
