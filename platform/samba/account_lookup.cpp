// LookupAccountNameW on another computer: its security authority resolves
// the name (lsarpc LookupNames3), and names the SID it answers, so the
// LookupAccountSidW that usually follows answers the account as that
// computer spells it.  The local computer, and a computer the backend does
// not reach, go to the simulated network.
#include <cstring>

#include "account_names.h"
#include "file_calls.h"
#include "lsarpc_client.h"
#include "platform/sim/backend/calls.h"
#include "platform/wtext.h"
#include "rpc_pipe.h"

namespace samba {

namespace {

constexpr uint32_t kLookupNames = 0x00000800;  // POLICY_LOOKUP_NAMES
constexpr uint32_t kStatusNoneMapped = 0xC0000073;

BOOL Fail(DWORD status)
{
    SetLastError(status);
    return FALSE;
}

}  // namespace

BOOL WINAPI AccountOfName(LPCWSTR lpSystemName, LPCWSTR lpAccountName, PSID Sid, LPDWORD cbSid,
                          LPWSTR ReferencedDomainName, LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse)
{
    std::string server = ToUtf8(lpSystemName);
    while (!server.empty() && server.front() == '\\') server.erase(0, 1);
    const auto simulated = [&] {
        return sim_LookupAccountNameW(lpSystemName, lpAccountName, Sid, cbSid, ReferencedDomainName,
                                      cchReferencedDomainName, peUse);
    };
    if (server.empty()) return simulated();
    if (!lpAccountName || !cbSid || !cchReferencedDomainName || !peUse) return Fail(ERROR_INVALID_PARAMETER);

    LsaPolicyHandlePtr policy;
    if (const uint32_t status = OpenLsaPolicy(server, kLookupNames, policy)) {
        const DWORD code = WindowsOfNtStatus(status);
        return code == ERROR_BAD_NETPATH ? simulated() : Fail(code);
    }
    NamedAccount account;
    uint32_t status = LookupName(*policy, ToUtf8(lpAccountName), account);
    if (status == 0) NameSids(*policy, {account.sid});
    CloseLsaPolicy(std::move(policy));
    if (status == kStatusNoneMapped) return Fail(ERROR_NONE_MAPPED);
    if (status != 0) return Fail(WindowsOfNtStatus(status));

    const WString domain = FromUtf8(account.domain);
    const DWORD sidBytes = static_cast<DWORD>(account.sid.size());
    if (!Sid || *cbSid < sidBytes || *cchReferencedDomainName < domain.size() + 1 || !ReferencedDomainName) {
        *cbSid = sidBytes;
        *cchReferencedDomainName = static_cast<DWORD>(domain.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(Sid, account.sid.data(), sidBytes);
    *cbSid = sidBytes;
    std::copy(domain.begin(), domain.end(), ReferencedDomainName);
    ReferencedDomainName[domain.size()] = 0;
    *cchReferencedDomainName = static_cast<DWORD>(domain.size());
    *peUse = static_cast<SID_NAME_USE>(account.use);
    return TRUE;
}

}  // namespace samba
