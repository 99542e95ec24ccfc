// Groups, sessions, open files and replication.  These come with their own
// sections of the description; until then a computer reached has none of
// them (and a named group is not found).
#include "enumerate.h"

namespace {

using namespace sim;

template <typename Resume>
NET_API_STATUS EmptyList(const WCHAR* server, const char* operation, LPBYTE* bufptr, LPDWORD entriesread,
                         LPDWORD totalentries, Resume* resume)
{
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    Target target;
    if (DWORD status = Reach(server, operation, target)) return status;
    if (resume) *resume = 0;
    return NERR_Success;
}

}  // namespace

NET_API_STATUS NetLocalGroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                                 LPDWORD totalentries, PDWORD_PTR resumehandle)
{
    (void)prefmaxlen;
    if (level != 0 && level != 1) return ERROR_INVALID_LEVEL;
    return EmptyList(servername, "NetLocalGroupEnum", bufptr, entriesread, totalentries, resumehandle);
}

NET_API_STATUS NetGroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                            LPDWORD totalentries, PDWORD_PTR resume_handle)
{
    (void)prefmaxlen;
    if (level != 0 && level != 1) return ERROR_INVALID_LEVEL;
    return EmptyList(servername, "NetGroupEnum", bufptr, entriesread, totalentries, resume_handle);
}

NET_API_STATUS NetLocalGroupGetMembers(LPCWSTR servername, LPCWSTR localgroupname, DWORD level, LPBYTE* bufptr,
                                       DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries,
                                       PDWORD_PTR resumehandle)
{
    (void)prefmaxlen;
    (void)resumehandle;
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    if (level != 1 || !localgroupname) return level != 1 ? ERROR_INVALID_LEVEL : ERROR_INVALID_PARAMETER;
    Target target;
    if (DWORD status = Reach(servername, "NetLocalGroupGetMembers", target)) return status;
    return NERR_GroupNotFound;
}

NET_API_STATUS NetGroupGetUsers(LPCWSTR servername, LPCWSTR groupname, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR ResumeHandle)
{
    (void)prefmaxlen;
    (void)ResumeHandle;
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    if (level != 0 || !groupname) return level != 0 ? ERROR_INVALID_LEVEL : ERROR_INVALID_PARAMETER;
    Target target;
    if (DWORD status = Reach(servername, "NetGroupGetUsers", target)) return status;
    return NERR_GroupNotFound;
}

NET_API_STATUS NetSessionEnum(LMSTR servername, LMSTR UncClientName, LMSTR username, DWORD level, LPBYTE* bufptr,
                              DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle)
{
    (void)UncClientName;
    (void)username;
    (void)prefmaxlen;
    if (level != 0 && level != 1 && level != 2 && level != 10 && level != 502) return ERROR_INVALID_LEVEL;
    return EmptyList(servername, "NetSessionEnum", bufptr, entriesread, totalentries, resume_handle);
}

NET_API_STATUS NetFileEnum(LMSTR servername, LMSTR basepath, LMSTR username, DWORD level, LPBYTE* bufptr,
                           DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR resume_handle)
{
    (void)basepath;
    (void)username;
    (void)prefmaxlen;
    if (level != 2 && level != 3) return ERROR_INVALID_LEVEL;
    return EmptyList(servername, "NetFileEnum", bufptr, entriesread, totalentries, resume_handle);
}

NET_API_STATUS NetReplExportDirEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                    LPDWORD entriesread, LPDWORD totalentries, LPDWORD resumehandle)
{
    (void)prefmaxlen;
    if (level > 2) return ERROR_INVALID_LEVEL;
    return EmptyList(servername, "NetReplExportDirEnum", bufptr, entriesread, totalentries, resumehandle);
}

NET_API_STATUS NetReplImportDirEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                    LPDWORD entriesread, LPDWORD totalentries, LPDWORD resumehandle)
{
    (void)prefmaxlen;
    if (level > 1) return ERROR_INVALID_LEVEL;
    return EmptyList(servername, "NetReplImportDirEnum", bufptr, entriesread, totalentries, resumehandle);
}
