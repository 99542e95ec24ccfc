// Sessions, open files and replication.  These come with their own
// sections of the description; until then a computer reached has none of
// them.  (Groups: groups.cpp.)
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
