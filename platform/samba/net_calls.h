// The network and connection families as the samba backend answers them:
// the calls of platform/netapi.h and platform/mpr.h with their Windows signatures, handed to the dispatch
// of the simulated network's library through net_table.cpp.
#pragma once

#include "platform/mpr.h"
#include "platform/netapi.h"

namespace samba {

NET_API_STATUS ServerEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                          LPDWORD totalentries, DWORD servertype, LPCWSTR domain, LPDWORD resume_handle);
NET_API_STATUS ServerGetInfo(LMSTR servername, DWORD level, LPBYTE* bufptr);
NET_API_STATUS WkstaGetInfo(LMSTR servername, DWORD level, LPBYTE* bufptr);
NET_API_STATUS GetDCName(LPCWSTR servername, LPCWSTR domainname, LPBYTE* bufptr);
// Levels 0 and 1 only. Level 1 asks the server again for each account, so it costs far more than
// level 0 on a large database.
NET_API_STATUS UserEnum(LPCWSTR servername, DWORD level, DWORD filter, LPBYTE* bufptr, DWORD prefmaxlen,
                        LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle);
// Levels 0, 1 and 3; a null bufptr or username answers ERROR_INVALID_PARAMETER.
NET_API_STATUS UserGetInfo(LPCWSTR servername, LPCWSTR username, DWORD level, LPBYTE* bufptr);
// Levels 0 to 3, each a different part of the policy: password rules and forced logoff, server
// role, domain name and SID, lockout.
NET_API_STATUS UserModalsGet(LPCWSTR servername, DWORD level, LPBYTE* bufptr);
// Levels 0 and 1, as for GroupEnum. The resume handle of both is pointer-sized, unlike the DWORD
// of UserEnum, and the caller's variable has to match.
NET_API_STATUS LocalGroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                              LPDWORD totalentries, PDWORD_PTR resumehandle);
NET_API_STATUS GroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                         LPDWORD totalentries, PDWORD_PTR resume_handle);
// Level 1 only. A member that neither the server nor the well-known lookup can name is handed out
// with its SID string as the name, so a filled lgrmi1_name does not prove that the account was
// resolved.
NET_API_STATUS LocalGroupGetMembers(LPCWSTR servername, LPCWSTR localgroupname, DWORD level, LPBYTE* bufptr,
                                    DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries,
                                    PDWORD_PTR resumehandle);
// Level 0 only, names without further detail; a null groupname answers ERROR_INVALID_PARAMETER.
NET_API_STATUS GroupGetUsers(LPCWSTR servername, LPCWSTR groupname, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                             LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR ResumeHandle);
NET_API_STATUS ShareEnum(LMSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                         LPDWORD totalentries, LPDWORD resume_handle);
NET_API_STATUS ShareGetInfo(LMSTR servername, LMSTR netname, DWORD level, LPBYTE* bufptr);
NET_API_STATUS SessionEnum(LMSTR servername, LMSTR UncClientName, LMSTR username, DWORD level, LPBYTE* bufptr,
                           DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle);
// Level 3 only; any other level answers ERROR_NOT_SUPPORTED, where the account calls answer
// ERROR_INVALID_LEVEL.
NET_API_STATUS FileEnum(LMSTR servername, LMSTR basepath, LMSTR username, DWORD level, LPBYTE* bufptr,
                        DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR resume_handle);

// The connection family.
DWORD AddConnection3(HWND hwndOwner, LPNETRESOURCEW lpNetResource, LPCWSTR lpPassword, LPCWSTR lpUserName,
                     DWORD dwFlags);
DWORD AddConnection2(LPNETRESOURCEW lpNetResource, LPCWSTR lpPassword, LPCWSTR lpUserName, DWORD dwFlags);
DWORD CancelConnection2(LPCWSTR lpName, DWORD dwFlags, BOOL fForce);

}  // namespace samba
