// CRemoteRegKey: one key of a (usually remote) computer's registry, opened
// through RConnect and read with small operations that never raise.
//
// RConnect connects to the computer's registry root and opens the key.  When
// the computer answers access denied it connects to the computer with the
// current logon (unless bstrInteractive is "N") and tries again, so that a
// registry that only needs the IPC$ connection opens without the caller's
// help.  Failures are reported for the collector linked to the progress
// dialog: as report errors (error-log line and tblError row) when the
// report-errors flag is 1, or only as error-log lines when it is 0.
//
// A CRemoteRegKey lives on its caller's stack for one read sequence; the
// destructor closes what is open.  It holds no shared state.
#pragma once

#include <vector>

#include "platform/handles.h"
#include "platform/registry.h"
#include "platform/wintypes.h"

namespace corvane {

class CProgressDlg;

// The access an RConnect opens its key with.
enum class RegistryView {
    Default,  // KEY_READ in the 64-bit view (0x20119): every reader unless stated otherwise
    Native,   // KEY_READ alone (0x20019): the process's own view
    Wow32,    // KEY_READ in the 32-bit view (0x20219)
};

class CRemoteRegKey {
public:
    CRemoteRegKey() = default;
    CRemoteRegKey(const CRemoteRegKey&) = delete;
    CRemoteRegKey& operator=(const CRemoteRegKey&) = delete;
    virtual ~CRemoteRegKey();

    // 0 when the key is open; otherwise the Windows code of the failure,
    // already reported.  `progressDlg` names the collector that receives the
    // reports and owns the window of a reconnect prompt.  Any key open
    // before is closed first.
    LONG RConnect(LPCWSTR machineName, HKEY rootKey, LPCWSTR keyPath, CProgressDlg& progressDlg, int reportErrors,
                  LPCWSTR interactive, RegistryView view = RegistryView::Default);

    // ---- Reads; each answers its empty result when no key is open (the
    // status then is ERROR_INVALID_HANDLE) and never raises ----
    DWORD GetSubKeyCount();
    DWORD GetMaxSubKeyLength();
    void GetSubKeyName(DWORD index, WString& name);
    // The subkey's last-write time as a short date of the user's locale
    // (the time as stored, not converted to local time).
    void GetSubKeyDate(DWORD index, WString& date);
    // The text up to its first zero character (or the end of the data);
    // empty when the value is absent or empty.
    void GetStringValue(LPCWSTR valueName, WString& text);
    // The same text as the answer.
    WString StringValue(LPCWSTR valueName);
    // 0 unless the value holds 1 to 4 bytes.
    void GetDwordValue(LPCWSTR valueName, DWORD& number);
    // The value's registry type; -1 when it is absent, empty or no key is open.
    LONG GetValueType(LPCWSTR valueName);
    DWORD GetValueCount();
    // Enumerates the values until a call fails and answers the number of
    // calls made: the number of values plus one.
    DWORD CountValuesByEnumeration();
    void GetValueName(DWORD index, WString& name);
    // The number of strings of a multi-string value (a value holding only
    // its terminating zeros counts 1); 0 when it cannot be read.
    DWORD GetMultiStringCount(LPCWSTR valueName);
    // The strings of a multi-string value, in order, appended to `values`
    // until the empty string that ends the list; answers how many.
    DWORD GetMultiStringValues(LPCWSTR valueName, std::vector<WString>& values);

    HKEY GetKeyHandle() const { return m_bOpen ? m_hKey.handle() : nullptr; }
    // The status of the last value or key query.
    LONG GetLastStatus() const { return m_lLastQueryStatus; }
    // The status of the last registry call of any operation (RConnect and
    // every read, GetSubKeyName included).
    LONG GetLastCallStatus() const { return m_lLastStatus; }
    // Closes the key and the remote root.
    void CloseKeys();

private:
    // The connect, reconnect and open sequence; RConnect handles its
    // exceptions.
    LONG Connect();
    LONG ConnectRegistry();
    LONG OpenKey();
    // ConnectToComputer for the machine with the current logon; its status.
    LONG ReconnectComputer();
    bool MayReconnect() const;
    // Reports a failure of RConnect as the report-errors flag asks, closes
    // the remote root and answers `code`.  `quietToo`: with report-errors 0
    // the failure is still written to the error log (the connection
    // failures).
    LONG Fail(LONG code, const WString& item, const WString& step, bool quietToo);
    void Report(LONG code, const WString& item, const WString& step, bool quietToo);

    // True when no key is open, with ERROR_INVALID_HANDLE recorded as the
    // last status (and as the query status with `queryStatus`).
    bool NotOpen(bool queryStatus);
    // RegQueryInfoKeyW for the counts asked for; its status.
    LONG QueryInfo(LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD values);
    // RegEnumKeyExW of `index` into `name`, with the last-write time; its status.
    LONG EnumSubKey(DWORD index, WString& name, FILETIME* written);
    // The value's data as characters, zero characters beyond the data (so
    // the text always ends); the status of the last call made.  Fails for
    // an absent or empty value.
    LONG ReadValue(LPCWSTR valueName, std::vector<WCHAR>& chars);

    WString m_strMachineName;
    HKEY m_hRootKey = nullptr;
    WString m_strKeyPath;
    CProgressDlg* m_pProgressDlg = nullptr;
    LONG m_bOpen = 0;
    LONG m_bReportErrors = 0;
    platform::RegKey m_hRemoteRoot;
    platform::RegKey m_hKey;
    LONG m_lLastStatus = 0;
    LONG m_lLastQueryStatus = 0;
    WString m_strInteractive;
    RegistryView m_view = RegistryView::Default;
};

}  // namespace corvane
