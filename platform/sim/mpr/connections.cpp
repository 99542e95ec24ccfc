// Connections to a computer's shares.  A connection made with credentials
// the computer accepts lets its later calls through (see gate.h); a
// connection lasts until cancelled or until another network is installed.
#include "platform/mpr.h"
#include "platform/sim/gate.h"
#include "platform/sim/names.h"
#include "platform/sim/shares.h"

namespace {

using namespace sim;

// Both views point into the text that was parsed, so they are valid only as long as the caller's
// string.
struct RemoteName {
    std::u16string_view computer;
    std::u16string_view share;
};

// "\\COMPUTER\SHARE" (a trailing backslash allowed).
bool ParseRemoteName(const WCHAR* text, RemoteName& out)
{
    std::u16string_view name = View(text);
    // Five characters is the shortest possible form, "\\A\B".
    if (name.size() < 5 || name[0] != u'\\' || name[1] != u'\\') return false;
    name.remove_prefix(2);
    if (!name.empty() && name.back() == u'\\') name.remove_suffix(1);
    size_t slash = name.find(u'\\');
    // Refuses an empty computer or share. "\\SRV\Data\" has become "SRV\Data" here, so slash is 3
    // and the share is "Data"; "\\SRV\" has become "SRV", with no backslash left to split at.
    if (slash == 0 || slash == std::u16string_view::npos || slash + 1 >= name.size()) return false;
    out.computer = name.substr(0, slash);
    out.share = name.substr(slash + 1);
    // A further backslash means a path below the share, which is refused although `out` is already
    // filled; callers use it only on true.
    return out.share.find(u'\\') == std::u16string_view::npos;
}

// The domains count only when both sides give one: "CORP\ann" matches "ann" and "corp\ANN", but
// not "LAB\ann".
bool UserMatches(const WString& accepted, const WString& offered)
{
    AccountName a = SplitAccountName(accepted);
    AccountName b = SplitAccountName(offered);
    if (!SameName(a.name, b.name)) return false;
    return a.domain.empty() || b.domain.empty() || SameName(a.domain, b.domain);
}

// A computer without an access rule takes any user and password. With a rule, the network's own
// logon passes if the rule accepts it; otherwise the pair must be among the rule's credentials,
// where the password is compared exactly, letter case included.
bool Accepts(const Network& network, const Computer& computer, const WString& user, const WString& password)
{
    const AccessRule* rule = computer.access.get();
    if (!rule) return true;
    bool currentLogon = UserMatches(network.logon.user, user) && password == network.logon.password;
    if (currentLogon && rule->acceptsCurrentLogon) return true;
    for (const Credential& credential : rule->credentials)
        if (UserMatches(credential.user, user) && credential.password == password) return true;
    return false;
}

// The user the simulated person types into the prompt, when the
// description says they accept it: credentials the computer takes.
WString AcceptedUser(const Network& network, const Computer& computer)
{
    if (computer.access && !computer.access->credentials.empty() && !computer.access->acceptsCurrentLogon)
        return computer.access->credentials.front().user;
    return network.logon.user;
}

// Checks run from the arguments to the computer, the share and then the credentials, so the first
// obstacle decides the status. A connection is recorded only after all of them pass.
DWORD Connect(LPNETRESOURCEW resource, LPCWSTR password, LPCWSTR user, DWORD flags, const char* operation)
{
    if (!resource) return ERROR_INVALID_PARAMETER;
    // Only connections without a local device name are made; null and "" both count as none.
    if (resource->lpLocalName && *resource->lpLocalName) return ERROR_BAD_DEVICE;
    RemoteName remote;
    if (!ParseRemoteName(resource->lpRemoteName, remote)) return ERROR_BAD_NET_NAME;

    auto installation = CurrentInstallation();
    const Network& network = *installation->network();
    const Computer* computer = network.FindComputer(remote.computer);
    if (!computer) return ERROR_BAD_NETPATH;
    Target target;
    if (DWORD status = ReachComputer(installation, *computer, operation, target, false, false)) return status;
    if (!FindShare(*computer, remote.share)) return ERROR_BAD_NET_NAME;

    const bool explicitCredentials = user || password;
    // A null user or password is filled in from the logon separately, so a user given without a
    // password is tried with the logon's password. An empty string is not null and is used as
    // given.
    WString offeredUser = user ? WString(user) : network.logon.user;
    WString offeredPassword = password ? WString(password) : network.logon.password;
    // With both the interactive and the prompt flag and no credentials from the caller, the logon
    // is not tried at all and the prompt's answer decides, even on a computer without an access
    // rule.
    bool accepted = !((flags & CONNECT_INTERACTIVE) && (flags & CONNECT_PROMPT) && !explicitCredentials) &&
                    Accepts(network, *computer, offeredUser, offeredPassword);
    if (!accepted) {
        if (!(flags & CONNECT_INTERACTIVE)) return ERROR_LOGON_FAILURE;
        switch (network.logon.prompt) {
            case PromptAnswer::Decline:
                return ERROR_CANCELLED;
            case PromptAnswer::Accept:
                // This answer stands for credentials the computer takes, so they are not checked
                // again; only the user name is needed, for the conflict check and the record
                // below.
                offeredUser = AcceptedUser(network, *computer);
                accepted = true;
                break;
            case PromptAnswer::Enter:
                offeredUser = network.logon.entered.user;
                // Typed credentials may be wrong, so they go through the same check as the
                // caller's.
                if (!Accepts(network, *computer, offeredUser, network.logon.entered.password))
                    return ERROR_LOGON_FAILURE;
                accepted = true;
                break;
        }
    }

    // One computer, one set of credentials: another user's connection to it
    // must end first.
    WString connectedUser;
    // Compared with the user finally settled on, which the prompt may have changed. The same user
    // may connect again, for instance to a second share.
    if (installation->ConnectedAs(target.Index(), connectedUser) && !SameName(connectedUser, offeredUser))
        return ERROR_SESSION_CREDENTIAL_CONFLICT;
    // The share is stored in upper case because WNetCancelConnection2W looks it up that way.
    installation->AddConnection({target.Index(), ToUpperText(WString(remote.share)), offeredUser, accepted});
    return NO_ERROR;
}

}  // namespace

DWORD WINAPI WNetAddConnection3W(HWND hwndOwner, LPNETRESOURCEW lpNetResource, LPCWSTR lpPassword, LPCWSTR lpUserName,
                                 DWORD dwFlags)
{
    (void)hwndOwner;  // the prompt is answered by the description, not shown
    return Connect(lpNetResource, lpPassword, lpUserName, dwFlags, "WNetAddConnection3W");
}

DWORD WINAPI WNetAddConnection2W(LPNETRESOURCEW lpNetResource, LPCWSTR lpPassword, LPCWSTR lpUserName, DWORD dwFlags)
{
    return Connect(lpNetResource, lpPassword, lpUserName, dwFlags, "WNetAddConnection2W");
}

// Takes the "\\COMPUTER\SHARE" form only. A malformed name, an unknown computer and a connection
// that was never made all give ERROR_NOT_CONNECTED.
DWORD WINAPI WNetCancelConnection2W(LPCWSTR lpName, DWORD dwFlags, BOOL fForce)
{
    (void)dwFlags;  // nothing is remembered in a profile here
    (void)fForce;   // nothing holds the connection open
    RemoteName remote;
    if (!ParseRemoteName(lpName, remote)) return ERROR_NOT_CONNECTED;
    auto installation = CurrentInstallation();
    const Computer* computer = installation->network()->FindComputer(remote.computer);
    if (!computer) return ERROR_NOT_CONNECTED;
    uint32_t index = static_cast<uint32_t>(installation->network()->IndexOf(*computer));
    return installation->RemoveConnection(index, ToUpperText(WString(remote.share))) ? NO_ERROR : ERROR_NOT_CONNECTED;
}
