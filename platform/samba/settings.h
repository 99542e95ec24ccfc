// Where the samba backend goes and as whom, from the environment (the host
// sets it from its options): CORVANE_SAMBA_SERVER names the computer a call
// that names none is asked of (on Linux there is no local Windows computer),
// and CORVANE_SAMBA_LOGON a Samba authentication file (as smbclient -A
// reads: "username = ...", "password = ...", "domain = ..."), so the
// password is never on a command line or in the environment.
#pragma once

#include <string>

namespace samba {

struct Logon {
    std::string user;
    std::string domain;
    std::string password;
};

// Empty when CORVANE_SAMBA_SERVER is not set.
std::string DefaultServer();

// The logon of CORVANE_SAMBA_LOGON; false without it (the calls go
// anonymously).  A file that cannot be read or lacks the user name is
// refused: `refusal` says why, naming the file but never its contents.
bool ReadLogon(Logon& logon, std::string& refusal);

// Parses the text of an authentication file; false when it has no user name.
bool ParseLogon(const std::string& text, Logon& logon);

// Overwrites the text's characters before it is released.
void Wipe(std::string& text);

}  // namespace samba
