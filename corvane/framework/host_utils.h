// The host utilities every collector shares: free functions without
// collector state, each catching its own exceptions and writing them to the
// error log with its own name as step ("Exception in <name>, Code(HEX) = <code>",
// code 0, through a local writer).  None of them ever raises.
//
// Sizes: texts are WStrings and grow as needed, so a long computer name,
// remote name or account text is never cut.  Where a fixed size is part of
// what a call is given (the 250/230-character account buffers, the 260-byte
// system-root value) that size is kept, and a value that does not fit is a
// failure of the call.
#pragma once

#include <ctime>
#include <memory>
#include <vector>

#include "platform/mpr.h"
#include "platform/netapi.h"
#include "platform/security.h"
#include "platform/wintypes.h"

namespace corvane {

// ---- Connections ----

// Connects to the computer's "\\computer\IPC$" share, so that later calls to
// that computer carry the connection's credentials: any existing connection
// to that name is cancelled first (forced).  With both a user name and a
// password: those, with CONNECT_PROMPT | CONNECT_UPDATE_PROFILE.  Otherwise
// the current logon, with CONNECT_INTERACTIVE | CONNECT_UPDATE_PROFILE (the
// system may prompt in a window owned by `ownerWindow`).  Returns the
// connection's status, 0 when connected.  After an exception: the thread's
// last error, or the exception's code when no error is pending, so that a
// failure never reads as connected.
DWORD ConnectToComputer(LPCWSTR computerName, LPCWSTR userName, LPCWSTR password, HWND ownerWindow);

// The remote name of a computer's IPC$ share: the name with two leading
// backslashes ensured, followed by "\IPC$".
WString IpcShareName(LPCWSTR computerName);
// The network resource of a computer's IPC$ share (RESOURCE_GLOBALNET, any
// type, shown as a server, connectable), naming `remoteName`.
NETRESOURCEW IpcShareResource(WString& remoteName);

// ---- Messages ----

// The message text of a system or network status: the system's message
// table first, then the network messages of "netmsg.dll"; its trailing line
// feeds removed (a carriage return before them stays); "Error Number : 0x%X"
// when neither knows the code.
void GetErrorMessage(DWORD code, WString& text);

// ---- The local security authority ----

// A security-authority string that owns a heap copy of its text (with the
// terminator).  Length counts the text's bytes, MaximumLength two more.
class LsaString {
public:
    LsaString() = default;
    LsaString(LsaString&& other) noexcept;
    LsaString& operator=(LsaString&& other) noexcept;
    LsaString(const LsaString&) = delete;
    LsaString& operator=(const LsaString&) = delete;

    const LSA_UNICODE_STRING& Value() const { return m_string; }
    // For the calls that take a PLSA_UNICODE_STRING.
    PLSA_UNICODE_STRING get() { return &m_string; }

private:
    friend bool ToLsaString(LPCWSTR text, LsaString& out);
    std::unique_ptr<WCHAR[]> m_copy;
    LSA_UNICODE_STRING m_string{};
};

// Builds `out` from a copy of `text` (null counts as the empty text).  False
// when the copy cannot be allocated or the text is too long for the string's
// 16-bit byte counts; `out` is then empty.
bool ToLsaString(LPCWSTR text, LsaString& out);

// A security-authority string pointing at the caller's text, which must
// outlive it; an absent (null) text gives the empty string (0, 0, none),
// which names this computer to LsaOpenPolicy.  A text too long for the
// string's byte counts is also given as the empty string (OpenPolicy refuses
// such a name with ERROR_INVALID_COMPUTERNAME rather than open this computer).
LSA_UNICODE_STRING ToLsaStringView(LPCWSTR text);

// Opens the security policy of `computerName` (this computer when null or
// empty) with `access` into `*policyHandle`.  Returns the Windows code of the
// open's status.  After access denied, unless bstrInteractive is "N", the
// computer is connected with the current logon (ConnectToComputer, owner
// `ownerWindow`): a failed connection's status is returned, otherwise the
// open is made once more and its code returned.  The caller closes the
// handle (LsaClose; pass an LsaPolicy's put()).
DWORD OpenPolicy(LPCWSTR computerName, ACCESS_MASK access, PLSA_HANDLE policyHandle, HWND ownerWindow);

// The 27 user rights: `rights` their system names ("SeInteractiveLogonRight"
// ...) as security-authority strings, `texts` their display texts ("Log on
// locally." ...), both in the table's order; `count` = 27.  When the room
// for the two lists cannot be had, both are left empty and `count` is 0.
void GetAllPrivileges(std::vector<LsaString>& rights, std::vector<WString>& texts, DWORD& count);

// ---- Accounts ----

// The account of `sid` as `computerName` knows it: "DOMAIN\name", or the name
// alone when the domain part is empty; "Unknown Account" when the lookup
// fails for any reason.  The text is also left in `text`.
const WString& GetAccountNameFromSid(WString& text, LPCWSTR computerName, PSID sid);

// ---- Servers ----

// NetServerGetInfo level 101 into `*record` (set to none first; released by
// the caller with NetApiBufferFree, e.g. through a NetBuffer's put()).  On
// access denied or logon failure the computer is connected with the current
// logon (ConnectToComputer, owner `ownerWindow`) whatever bstrInteractive
// says, and on success asked once more.  Returns the last status (that of
// the connection when it fails); E_INVALIDARG when `record` is null.
DWORD GetServerInfoWithReconnect(LPCWSTR computerName, LPBYTE* record, HWND ownerWindow);

// The operating-system name of a computer from its version and server-type
// bits ("Windows 7 Enterprise" ...); "Unknown" when the computer cannot be
// asked or its version is not known.
WString GetOsName(LPCWSTR computerName);

// The "SystemRoot" of the computer's Windows NT CurrentVersion key into
// `text` (a text value of at most 260 bytes).  Failures are not reported:
// `text` keeps what it held.  Always 1.
int GetSystemRoot(LPCWSTR computerName, WString& text);

// ---- Texts ----

// Writes `time` (seconds since 1970, shown in the process's local time zone)
// into `text` in one of the forms 1 to 10:
//   1 "MM/DD/YYYY"   2 "DD-Mon-YYYY"   3 the month's name   4 the year
//   5 the day of the month   6 nothing   7 the week of the year
//   8 the weekday's name   9 "MM/DD/YYYY hh:mm" (24-hour)
//   10 "MM/DD/YYYY hh:mm AM|PM" (12-hour).
// Forms 6 and any other form write nothing: `text` keeps what it held (as it
// does when the time has no local calendar date).
void FormatTime(std::time_t time, int form, WString& text);

// `name` unchanged when it begins with a backslash, otherwise two
// backslashes and the name (null counts as the empty name).
void EnsureLeadingSlash(LPCWSTR name, WString& text);

}  // namespace corvane
