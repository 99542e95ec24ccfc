// Folder listings and object security as the samba backend answers them
// (UNC paths through libsmbclient, everything else handed to the simulated
// network), with their Windows signatures, for net_table.cpp.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/security.h"

namespace samba {

HANDLE WINAPI FindFirst(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
BOOL WINAPI FindNext(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
BOOL WINAPI FindEnd(HANDLE hFindFile);
DWORD WINAPI NamedSecurityInfo(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                               PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                               PSECURITY_DESCRIPTOR* ppSecurityDescriptor);
BOOL WINAPI AccountOfSid(LPCWSTR lpSystemName, PSID Sid, LPWSTR Name, LPDWORD cchName, LPWSTR ReferencedDomainName,
                         LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse);
BOOL WINAPI AccountOfName(LPCWSTR lpSystemName, LPCWSTR lpAccountName, PSID Sid, LPDWORD cbSid,
                          LPWSTR ReferencedDomainName, LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse);

// The kind of account a SID names, from its shape (the file server names
// accounts but does not say what they are).
SID_NAME_USE UseOfSid(const std::string& sid);

}  // namespace samba
