// Sessions and open files.  These come with their own sections of the
// description; until then a computer reached has none of them.  (Groups:
// groups.cpp; replication: replication.cpp.)
#include "enumerate.h"

namespace {

using namespace sim;

// Answers success without writing any record. Resume is a template parameter because the callers'
// handles differ in type, LPDWORD for sessions and PDWORD_PTR for files.
template <typename Resume>
NET_API_STATUS EmptyList(const WCHAR* server, const char* operation, LPBYTE* bufptr, LPDWORD entriesread,
                         LPDWORD totalentries, Resume* resume)
{
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    Target target;
    // The computer is still reached, so a server that cannot be answers with its error and not
    // with an empty list.
    if (DWORD status = Reach(server, operation, target)) return status;
    // The handle is optional. Zero makes a following call start from the beginning.
    if (resume) *resume = 0;
    return NERR_Success;
}

}  // namespace

NET_API_STATUS NetSessionEnum(LMSTR servername, LMSTR UncClientName, LMSTR username, DWORD level, LPBYTE* bufptr,
                              DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle)
{
    (void)UncClientName;
    (void)username;
    (void)prefmaxlen;
    // Tested before EmptyList runs, so a bad level leaves the out values untouched and no computer
    // is reached.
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
