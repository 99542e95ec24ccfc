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

// Asks the computer for its workstation record; after access denied, and
// when `mayConnect` permits it, connects with the given credentials once and
// asks again.
NetbiosLookup LookUpNetbiosName(LPCWSTR serverName, LPCWSTR userName, LPCWSTR password, bool mayConnect);

}  // namespace corvane
