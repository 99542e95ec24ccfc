// The public calls of the network family: each goes to the backend in use
// (backend.h), or to the simulated network's own, renamed sim_<Name> by
// sim_names.h.  Built with SIM_BACKEND_DISPATCH, so the names here are the
// public ones.
#include "calls.h"
#include "dispatch.h"

// Declares the sim_ twin of a public call with exactly the public prototype:
// SIM_DECLARE(NetServerEnum) gives decltype(::NetServerEnum) sim_NetServerEnum. The simulated
// definition, renamed by the macros of sim_names.h, links against it. SIM_BACKEND_DISPATCH keeps
// those macros off here; with them on, the definitions below would take the sim_ names too and the
// public ones would be missing.
#define SIM_DECLARE(name) decltype(::name) sim_##name;
// A call of this family has four places that must agree: its rename in sim_names.h, its line here,
// its member in NetapiCalls and its definition below.
SIM_DECLARE(NetServerEnum)
SIM_DECLARE(NetServerGetInfo)
SIM_DECLARE(NetWkstaGetInfo)
SIM_DECLARE(NetGetDCName)
SIM_DECLARE(NetUserEnum)
SIM_DECLARE(NetUserGetInfo)
SIM_DECLARE(NetUserModalsGet)
SIM_DECLARE(NetLocalGroupEnum)
SIM_DECLARE(NetGroupEnum)
SIM_DECLARE(NetLocalGroupGetMembers)
SIM_DECLARE(NetGroupGetUsers)
SIM_DECLARE(NetShareEnum)
SIM_DECLARE(NetShareGetInfo)
SIM_DECLARE(NetSessionEnum)
SIM_DECLARE(NetFileEnum)
SIM_DECLARE(NetReplExportDirEnum)
SIM_DECLARE(NetReplImportDirEnum)
#undef SIM_DECLARE

#define DISPATCH(name, ...) \
    sim::backend::Dispatch<&sim::backend::NetapiCalls::name>(sim::backend::Netapi(), sim_##name, __VA_ARGS__)

NET_API_STATUS NetServerEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                             LPDWORD totalentries, DWORD servertype, LPCWSTR domain, LPDWORD resume_handle)
{
    // Netapi() is asked on each call, and the first one settles the backend for the process under
    // a lock. It is null for the simulated network, which is why sim_NetServerEnum goes along as
    // the function to use then.
    return DISPATCH(NetServerEnum, servername, level, bufptr, prefmaxlen, entriesread, totalentries, servertype, domain,
                    resume_handle);
}

// The server name is a non-const LMSTR here but LPCWSTR in NetServerEnum. Each definition repeats
// the types of the public declaration, since a differing parameter type would no longer define
// that call.
NET_API_STATUS NetServerGetInfo(LMSTR servername, DWORD level, LPBYTE* bufptr)
{
    return DISPATCH(NetServerGetInfo, servername, level, bufptr);
}

NET_API_STATUS NetWkstaGetInfo(LMSTR servername, DWORD level, LPBYTE* bufptr)
{
    return DISPATCH(NetWkstaGetInfo, servername, level, bufptr);
}

NET_API_STATUS NetGetDCName(LPCWSTR servername, LPCWSTR domainname, LPBYTE* bufptr)
{
    return DISPATCH(NetGetDCName, servername, domainname, bufptr);
}

// level and filter are both DWORD, so exchanging them in the forwarding would still compile.
// filter belongs between level and bufptr.
NET_API_STATUS NetUserEnum(LPCWSTR servername, DWORD level, DWORD filter, LPBYTE* bufptr, DWORD prefmaxlen,
                           LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle)
{
    return DISPATCH(NetUserEnum, servername, level, filter, bufptr, prefmaxlen, entriesread, totalentries,
                    resume_handle);
}

NET_API_STATUS NetUserGetInfo(LPCWSTR servername, LPCWSTR username, DWORD level, LPBYTE* bufptr)
{
    return DISPATCH(NetUserGetInfo, servername, username, level, bufptr);
}

NET_API_STATUS NetUserModalsGet(LPCWSTR servername, DWORD level, LPBYTE* bufptr)
{
    return DISPATCH(NetUserModalsGet, servername, level, bufptr);
}

// The resume handle is a PDWORD_PTR here, as in the other group calls and NetFileEnum, while the
// user, share and session listings take an LPDWORD. On 64-bit builds the two differ in width, so
// the pointer is passed on without a cast.
NET_API_STATUS NetLocalGroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                 LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR resumehandle)
{
    return DISPATCH(NetLocalGroupEnum, servername, level, bufptr, prefmaxlen, entriesread, totalentries, resumehandle);
}

NET_API_STATUS NetGroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                            LPDWORD totalentries, PDWORD_PTR resume_handle)
{
    return DISPATCH(NetGroupEnum, servername, level, bufptr, prefmaxlen, entriesread, totalentries, resume_handle);
}

// A listing cut short by prefmaxlen goes on when the caller passes the resume handle back. The
// backend choice does not change once made, so that value returns to the side that issued it.
NET_API_STATUS NetLocalGroupGetMembers(LPCWSTR servername, LPCWSTR localgroupname, DWORD level, LPBYTE* bufptr,
                                       DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries,
                                       PDWORD_PTR resumehandle)
{
    return DISPATCH(NetLocalGroupGetMembers, servername, localgroupname, level, bufptr, prefmaxlen, entriesread,
                    totalentries, resumehandle);
}

NET_API_STATUS NetGroupGetUsers(LPCWSTR servername, LPCWSTR groupname, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR ResumeHandle)
{
    return DISPATCH(NetGroupGetUsers, servername, groupname, level, bufptr, prefmaxlen, entriesread, totalentries,
                    ResumeHandle);
}

NET_API_STATUS NetShareEnum(LMSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                            LPDWORD totalentries, LPDWORD resume_handle)
{
    return DISPATCH(NetShareEnum, servername, level, bufptr, prefmaxlen, entriesread, totalentries, resume_handle);
}

NET_API_STATUS NetShareGetInfo(LMSTR servername, LMSTR netname, DWORD level, LPBYTE* bufptr)
{
    return DISPATCH(NetShareGetInfo, servername, netname, level, bufptr);
}

// Three LMSTR arguments follow one another, so the compiler cannot notice two of them exchanged.
// NetFileEnum has the same shape, with basepath in the place of UncClientName.
NET_API_STATUS NetSessionEnum(LMSTR servername, LMSTR UncClientName, LMSTR username, DWORD level, LPBYTE* bufptr,
                              DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle)
{
    return DISPATCH(NetSessionEnum, servername, UncClientName, username, level, bufptr, prefmaxlen, entriesread,
                    totalentries, resume_handle);
}

NET_API_STATUS NetFileEnum(LMSTR servername, LMSTR basepath, LMSTR username, DWORD level, LPBYTE* bufptr,
                           DWORD prefmaxlen, LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR resume_handle)
{
    return DISPATCH(NetFileEnum, servername, basepath, username, level, bufptr, prefmaxlen, entriesread, totalentries,
                    resume_handle);
}

NET_API_STATUS NetReplExportDirEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                    LPDWORD entriesread, LPDWORD totalentries, LPDWORD resumehandle)
{
    return DISPATCH(NetReplExportDirEnum, servername, level, bufptr, prefmaxlen, entriesread, totalentries,
                    resumehandle);
}

// Has the same signature as NetReplExportDirEnum, so the name given to DISPATCH alone tells the
// two apart; the other name there would compile and list the wrong direction.
NET_API_STATUS NetReplImportDirEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                                    LPDWORD entriesread, LPDWORD totalentries, LPDWORD resumehandle)
{
    return DISPATCH(NetReplImportDirEnum, servername, level, bufptr, prefmaxlen, entriesread, totalentries,
                    resumehandle);
}
