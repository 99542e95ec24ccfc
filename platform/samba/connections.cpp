// The connection family: a connection made with credentials makes every
// later call to that computer go as that account (as a Windows session to
// the computer does), until it is cancelled.  No prompt is ever shown: the
// flags that would let Windows ask the user are taken as given.
#include "net_calls.h"
#include "net_records.h"
#include "netapi_client.h"

namespace samba {

namespace {

// "\\COMPUTER\SHARE" or "\\COMPUTER": the computer; empty when malformed.
std::string ComputerOf(LPCWSTR remoteName)
{
    const std::string name = ToUtf8(remoteName);
    if (name.rfind("\\\\", 0) != 0) return std::string();
    const std::string rest = name.substr(2);
    return rest.substr(0, rest.find('\\'));
}

// "DOMAIN\user", "user@domain" or "user".
Logon AccountOf(LPCWSTR user, LPCWSTR password)
{
    Logon account;
    account.user = ToUtf8(user);
    if (const size_t slash = account.user.find('\\'); slash != std::string::npos) {
        account.domain = account.user.substr(0, slash);
        account.user.erase(0, slash + 1);
    } else if (const size_t at = account.user.find('@'); at != std::string::npos) {
        account.domain = account.user.substr(at + 1);
        account.user.erase(at);
    }
    account.password = ToUtf8(password);
    return account;
}

}  // namespace

DWORD AddConnection2(LPNETRESOURCEW lpNetResource, LPCWSTR lpPassword, LPCWSTR lpUserName, DWORD)
{
    if (!lpNetResource || !lpNetResource->lpRemoteName) return ERROR_INVALID_PARAMETER;
    const std::string computer = ComputerOf(lpNetResource->lpRemoteName);
    if (computer.empty()) return ERROR_BAD_NET_NAME;
    if (lpUserName && *lpUserName) {
        Logon account = AccountOf(lpUserName, lpPassword);
        const bool taken = UseAccount(computer, account);
        Wipe(account.password);
        if (!taken) return ERROR_SESSION_CREDENTIAL_CONFLICT;
    } else {
        ForgetAccount(computer);  // the current logon
    }
    // The account is tried at once, so a refused one fails here, as on Windows.
    WorkstationRecord workstation;
    if (const uint32_t status = GetWorkstation(computer, workstation)) {
        ForgetAccount(computer);
        return WindowsStatus(status);
    }
    return NO_ERROR;
}

DWORD AddConnection3(HWND, LPNETRESOURCEW lpNetResource, LPCWSTR lpPassword, LPCWSTR lpUserName, DWORD dwFlags)
{
    return AddConnection2(lpNetResource, lpPassword, lpUserName, dwFlags);
}

DWORD CancelConnection2(LPCWSTR lpName, DWORD, BOOL)
{
    const std::string computer = ComputerOf(lpName);
    if (computer.empty()) return ERROR_NOT_CONNECTED;
    return ForgetAccount(computer) ? NO_ERROR : ERROR_NOT_CONNECTED;
}

}  // namespace samba
