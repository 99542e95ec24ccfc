// The direct members' questions to a computer: its operating-system name
// (GetOS) and its NetBIOS computer and domain names (GetNETBIOSName).
#pragma once

#include "platform/wintypes.h"

namespace corvane {

// The OS name of a computer; "Unknown" when the computer cannot be asked or
// its version is not known.
WString OsNameOf(LPCWSTR computerName);

struct NetbiosLookup {
    LONG errorCode = 0;        // 0, a system status, or -1 after an exception
    WString computerName;      // set when errorCode is 0
    WString domainName;        // set when errorCode is 0
    WString errorDescription;  // the status's text otherwise
};

// Asks the computer for its workstation record (level 100).  After access
// denied, and only when `mayConnect` permits it, connects once with the
// given credentials (ConnectToComputer, the WindowHWND setting as owner) and
// asks again; a failed connection's status becomes the result.  No
// bstrInteractive test: the caller's flag alone decides.  An exception gives
// errorCode -1 and nothing else.
NetbiosLookup LookUpNetbiosName(LPCWSTR serverName, LPCWSTR userName, LPCWSTR password, bool mayConnect);

}  // namespace corvane
