// Account lookups by SID and by name, as a named computer resolves them.
#include <cstring>

#include "accounts.h"
#include "platform/security.h"
#include "platform/sim/gate.h"

namespace {

// A null buffer counts as too small, so a caller can pass null just to learn the sizes. Room is
// counted in characters with the terminator: a 5-character name needs 6.
bool Fits(const WCHAR* buffer, DWORD room, const WString& text) { return buffer && room >= text.size() + 1; }

// Copies the terminator too and checks nothing, so Fits must have passed for the same buffer and
// text.
void Copy(WCHAR* buffer, const WString& text) { std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR)); }

BOOL Fail(DWORD status)
{
    SetLastError(status);
    return FALSE;
}

}  // namespace

BOOL WINAPI LookupAccountSidW(LPCWSTR lpSystemName, PSID Sid, LPWSTR Name, LPDWORD cchName, LPWSTR ReferencedDomainName,
                              LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse)
{
    auto sid = sim::Sid::FromRecord(Sid);
    if (!sid) return Fail(ERROR_INVALID_SID);
    if (!cchName || !cchReferencedDomainName || !peUse) return Fail(ERROR_INVALID_PARAMETER);
    sim::Target target;
    // A nonzero status ends the call and becomes the last error; the target is read only once
    // Reach has answered 0.
    if (DWORD status = sim::Reach(lpSystemName, "LookupAccountSidW", target)) return Fail(status);
    auto account = sim::AccountOfSid(*target.network, *target.computer, *sid);
    if (!account) return Fail(ERROR_NONE_MAPPED);
    // Both buffers are tested before either is written, so one short buffer leaves both untouched
    // and a single failed call reports both needed sizes.
    if (!Fits(Name, *cchName, account->name) ||
        !Fits(ReferencedDomainName, *cchReferencedDomainName, account->domain)) {
        *cchName = static_cast<DWORD>(account->name.size() + 1);
        *cchReferencedDomainName = static_cast<DWORD>(account->domain.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    // The counts now leave the terminator out, unlike in the failing branch: the name "Admin" is
    // reported as 6 when the buffer is short and as 5 once copied.
    Copy(Name, account->name);
    Copy(ReferencedDomainName, account->domain);
    *cchName = static_cast<DWORD>(account->name.size());
    *cchReferencedDomainName = static_cast<DWORD>(account->domain.size());
    *peUse = account->use;
    return TRUE;
}

BOOL WINAPI LookupAccountNameW(LPCWSTR lpSystemName, LPCWSTR lpAccountName, PSID Sid, LPDWORD cbSid,
                               LPWSTR ReferencedDomainName, LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse)
{
    if (!lpAccountName || !cbSid || !cchReferencedDomainName || !peUse) return Fail(ERROR_INVALID_PARAMETER);
    sim::Target target;
    if (DWORD status = sim::Reach(lpSystemName, "LookupAccountNameW", target)) return Fail(status);
    auto account = sim::AccountOfName(*target.network, *target.computer, lpAccountName);
    if (!account) return Fail(ERROR_NONE_MAPPED);
    DWORD sidBytes = account->sid.Length();
    // The SID is measured in bytes but the domain name in characters. A SID with five
    // subauthorities needs 8 + 4 * 5 = 28 bytes.
    if (!Sid || *cbSid < sidBytes || !Fits(ReferencedDomainName, *cchReferencedDomainName, account->domain)) {
        *cbSid = sidBytes;
        *cchReferencedDomainName = static_cast<DWORD>(account->domain.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    account->sid.WriteRecord(Sid);
    *cbSid = sidBytes;
    Copy(ReferencedDomainName, account->domain);
    *cchReferencedDomainName = static_cast<DWORD>(account->domain.size());
    *peUse = account->use;
    return TRUE;
}
