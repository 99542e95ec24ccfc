// The public folder-listing and object-security calls: each goes to the
// backend in use when it offers them (which hands on what it does not
// reach), else to the simulated network's own.  Built with
// SIM_BACKEND_DISPATCH, so the names here are the public ones.
#include "calls.h"
#include "dispatch.h"

#define DISPATCH(name, ...) \
    sim::backend::DispatchOrSimulate<&sim::backend::FilesCalls::name>(sim::backend::Files(), sim_##name, __VA_ARGS__)

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    return DISPATCH(FindFirstFileW, lpFileName, lpFindFileData);
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    return DISPATCH(FindNextFileW, hFindFile, lpFindFileData);
}

BOOL WINAPI FindClose(HANDLE hFindFile) { return DISPATCH(FindClose, hFindFile); }

DWORD WINAPI GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                                   PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                                   PSECURITY_DESCRIPTOR* ppSecurityDescriptor)
{
    return DISPATCH(GetNamedSecurityInfoW, pObjectName, ObjectType, SecurityInfo, ppsidOwner, ppsidGroup, ppDacl, ppSacl,
                    ppSecurityDescriptor);
}

BOOL WINAPI LookupAccountSidW(LPCWSTR lpSystemName, PSID Sid, LPWSTR Name, LPDWORD cchName, LPWSTR ReferencedDomainName,
                              LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse)
{
    return DISPATCH(LookupAccountSidW, lpSystemName, Sid, Name, cchName, ReferencedDomainName, cchReferencedDomainName,
                    peUse);
}

BOOL WINAPI LookupAccountNameW(LPCWSTR lpSystemName, LPCWSTR lpAccountName, PSID Sid, LPDWORD cbSid,
                               LPWSTR ReferencedDomainName, LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse)
{
    return DISPATCH(LookupAccountNameW, lpSystemName, lpAccountName, Sid, cbSid, ReferencedDomainName,
                    cchReferencedDomainName, peUse);
}
