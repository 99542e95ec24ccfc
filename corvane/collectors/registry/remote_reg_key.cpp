/*
 * Connects to one computer's registry, opens a key there and answers counts, names, dates and
 * values from it along with a status code. RConnect stores its arguments in members, and Connect
 * works from them through root connection, logon and key opening. Reads depend on m_bOpen, which
 * OpenKey sets and CloseKeys clears: NotOpen turns a read away while it is 0. The registry calls
 * of a read run inside Guarded, which turns an exception into a status. m_lLastStatus holds the
 * latest status, and the reads that feed GetLastStatus copy it to m_lLastQueryStatus once Guarded
 * has returned.
 */
#include "corvane/collectors/registry/remote_reg_key.h"

#include <algorithm>

#include "corvane/framework/exception_text.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/kernel.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

const WString kConnectRegistry = OLESTR("Connect to registry");
const WString kConnectComputer = OLESTR("Connect to computer");
const WString kOpenKey = OLESTR("Open registry key");
const WString kOpenKeyNative = OLESTR("Open registry key x64");

// Value names are read into buffers of this many characters.
constexpr DWORD kValueNameLength = 260;
// Room beyond the longest subkey name, in case a longer one was added
// since the key was asked for it.
constexpr DWORD kSubKeyNameSlack = 100;

REGSAM AccessOf(RegistryView view)
{
    switch (view) {
        case RegistryView::Native:
            return KEY_READ;
        case RegistryView::Wow32:
            return KEY_READ | KEY_WOW64_32KEY;
        // Default lands here, as would a value outside the enum; the 64-bit flag keeps a 32-bit
        // process from being redirected to the 32-bit branch.
        default:
            return KEY_READ | KEY_WOW64_64KEY;
    }
}

bool IsPredefinedRoot(HKEY root)
{
    for (HKEY known : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_PERFORMANCE_DATA,
                       HKEY_CURRENT_CONFIG, HKEY_DYN_DATA})
        if (root == known) return true;
    return false;
}

// The status a read records when it was cut short by an exception; never 0.
LONG StatusOfCaughtException()
{
    // Works only while a catch block is handling an exception, because std::current_exception is
    // null elsewhere; Guarded and RConnect call it from theirs.
    const DWORD code = ExceptionCode(std::current_exception());
    return static_cast<LONG>(code != ERROR_SUCCESS ? code : kCppExceptionCode);
}

// Runs a read so that it never raises: an exception leaves the read's empty
// result (the read assigns its outputs only at its end) and its code as the
// status.
template <class Read>
void Guarded(LONG& status, Read&& read)
{
    try {
        read();
    } catch (...) {
        status = StatusOfCaughtException();
    }
}

// The length of the text at `chars` up to its first zero character (the
// buffer always holds one).
size_t TextLength(const std::vector<WCHAR>& chars, size_t from)
{
    size_t end = from;
    while (end < chars.size() && chars[end] != 0) ++end;
    return end - from;
}

}  // namespace

CRemoteRegKey::~CRemoteRegKey()
{
    try {
        CloseKeys();
    } catch (...) {
    }
}

// ---- Connecting ----

LONG CRemoteRegKey::RConnect(LPCWSTR machineName, HKEY rootKey, LPCWSTR keyPath, CProgressDlg& progressDlg,
                             int reportErrors, LPCWSTR interactive, RegistryView view)
{
    // Set before the try block so that the handler can report through them. The pointer is not
    // owned, and the reads do not use it.
    m_pProgressDlg = &progressDlg;
    m_bReportErrors = reportErrors;
    try {
        CloseKeys();
        m_strMachineName = TextOf(machineName);
        m_hRootKey = rootKey;
        m_strKeyPath = TextOf(keyPath);
        m_strInteractive = TextOf(interactive);
        m_view = view;
        return Connect();
    } catch (...) {
        // The thread's last error says what failed; without one the
        // exception's own code is answered, so the failure never reads as an
        // open key.
        const DWORD lastError = GetLastError();
        const LONG status = lastError != ERROR_SUCCESS ? static_cast<LONG>(lastError) : StatusOfCaughtException();
        try {
            CloseKeys();
            Report(status, kConnectRegistry, OLESTR("RConnect-4"), true);
        } catch (...) {
        }
        m_lLastStatus = status;
        return status;
    }
}

LONG CRemoteRegKey::Connect()
{
    if (ConnectRegistry() != ERROR_SUCCESS) {
        if (m_lLastStatus != ERROR_ACCESS_DENIED || !MayReconnect())
            return Fail(m_lLastStatus, kConnectRegistry, OLESTR("RConnect-1"), true);
        if (LONG connected = ReconnectComputer()) return Fail(connected, kConnectComputer, OLESTR("RConnect-2"), true);
        if (ConnectRegistry() != ERROR_SUCCESS)
            return Fail(m_lLastStatus, kConnectRegistry, OLESTR("RConnect-3"), true);
    }

    // The root handle opened above serves all the attempts below. If the key keeps answering 5,
    // the order is open, logon, open, logon, open, then failure with 5; a missing key (2) fails
    // after the first open.
    LONG status = OpenKey();
    if (status == ERROR_SUCCESS) return status;
    if (status != ERROR_ACCESS_DENIED || !MayReconnect())
        return Fail(status, m_view == RegistryView::Native ? kOpenKeyNative : kOpenKey, OLESTR("RConnect-5"), false);

    // The key refuses the reader: connect with the current logon and try
    // again, twice at most.
    if (LONG connected = ReconnectComputer()) return Fail(connected, kConnectComputer, OLESTR("RConnect-6"), false);
    status = OpenKey();
    if (status == ERROR_SUCCESS) return status;
    if (status != ERROR_ACCESS_DENIED) return Fail(status, kOpenKey, OLESTR("RConnect-7"), false);
    if (LONG connected = ReconnectComputer()) return Fail(connected, kConnectComputer, OLESTR("RConnect-8"), false);
    status = OpenKey();
    if (status == ERROR_SUCCESS) return status;
    // Still refused after every retry: reported like any other failure of a
    // retried open, so the caller's report shows why the key is missing.
    return Fail(status, kOpenKey, OLESTR("RConnect-7"), false);
}

LONG CRemoteRegKey::ConnectRegistry()
{
    // Only the predefined roots name a registry root; anything else is
    // refused here rather than handed to the connection as a handle.
    if (!IsPredefinedRoot(m_hRootKey)) {
        m_hRemoteRoot.reset();
        m_lLastStatus = ERROR_INVALID_HANDLE;
        return m_lLastStatus;
    }
    m_lLastStatus = RegConnectRegistryW(m_strMachineName.c_str(), m_hRootKey, m_hRemoteRoot.put());
    return m_lLastStatus;
}

// m_bOpen is raised only here and only on success, so a set flag means that m_hKey came from a
// completed open. On failure it keeps the 0 that CloseKeys gave it in RConnect.
LONG CRemoteRegKey::OpenKey()
{
    m_lLastStatus = RegOpenKeyExW(m_hRemoteRoot.handle(), m_strKeyPath.c_str(), 0, AccessOf(m_view), m_hKey.put());
    if (m_lLastStatus == ERROR_SUCCESS) m_bOpen = 1;
    return m_lLastStatus;
}

LONG CRemoteRegKey::ReconnectComputer()
{
    m_lLastStatus =
        static_cast<LONG>(ConnectToComputer(m_strMachineName.c_str(), nullptr, nullptr, m_pProgressDlg->GetSafeHwnd()));
    return m_lLastStatus;
}

bool CRemoteRegKey::MayReconnect() const { return !EqualsNoCase(m_strInteractive, OLESTR("N")); }

LONG CRemoteRegKey::Fail(LONG code, const WString& item, const WString& step, bool quietToo)
{
    Report(code, item, step, quietToo);
    m_hRemoteRoot.reset();
    return code;
}

// With m_bReportErrors set, quietToo has no effect. Otherwise only calls with quietToo true write
// a log line, so a missing key stays silent while a refused connection does not. Without a
// collector nothing is recorded and only the status tells of the failure.
void CRemoteRegKey::Report(LONG code, const WString& item, const WString& step, bool quietToo)
{
    CBaseInfo* collector = m_pProgressDlg ? m_pProgressDlg->m_pCollector : nullptr;
    if (!collector) return;
    const DWORD status = static_cast<DWORD>(code);
    if (m_bReportErrors) {
        m_pProgressDlg->SetErrorMessage(status, item, step, 0, WString());
        return;
    }
    if (!quietToo) return;
    WString text;
    GetErrorMessage(status, text);
    // Quietly, every connection failure is logged under the first step.
    collector->m_errorLog.WriteError(status, text, OLESTR("RConnect-1"), WString(), WString());
}

// The flag goes first so that reads are refused once the handles start to close, and the key goes
// before the root it was opened from.
void CRemoteRegKey::CloseKeys()
{
    m_bOpen = 0;
    m_hKey.reset();
    m_hRemoteRoot.reset();
}

// ---- Reads ----

bool CRemoteRegKey::NotOpen(bool queryStatus)
{
    if (m_bOpen) return false;
    m_lLastStatus = ERROR_INVALID_HANDLE;
    if (queryStatus) m_lLastQueryStatus = m_lLastStatus;
    return true;
}

LONG CRemoteRegKey::QueryInfo(LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD values)
{
    m_lLastStatus = RegQueryInfoKeyW(m_hKey.handle(), nullptr, nullptr, nullptr, subKeys, maxSubKeyLength, nullptr,
                                     values, nullptr, nullptr, nullptr, nullptr);
    return m_lLastStatus;
}

DWORD CRemoteRegKey::GetSubKeyCount()
{
    DWORD count = 0;
    if (NotOpen(true)) return count;
    Guarded(m_lLastStatus, [&] {
        DWORD subKeys = 0;
        if (QueryInfo(&subKeys, nullptr, nullptr) == ERROR_SUCCESS) count = subKeys;
    });
    // Copied after Guarded rather than inside it, so that an exception's code reaches
    // GetLastStatus too.
    m_lLastQueryStatus = m_lLastStatus;
    return count;
}

DWORD CRemoteRegKey::GetMaxSubKeyLength()
{
    DWORD length = 0;
    if (NotOpen(false)) return length;
    Guarded(m_lLastStatus, [&] {
        DWORD longest = 0;
        if (QueryInfo(nullptr, &longest, nullptr) == ERROR_SUCCESS) length = longest;
    });
    return length;
}

DWORD CRemoteRegKey::GetValueCount()
{
    DWORD count = 0;
    if (NotOpen(true)) return count;
    Guarded(m_lLastStatus, [&] {
        DWORD values = 0;
        if (QueryInfo(nullptr, nullptr, &values) == ERROR_SUCCESS) count = values;
    });
    m_lLastQueryStatus = m_lLastStatus;
    return count;
}

// Asks for the longest name on each call, as the key may have changed: a longest name of 40 gives
// a buffer of 140 characters. If that query fails, its 0 still gives 100, and the status that
// remains is the one of RegEnumKeyExW. On failure the name is left as it was.
LONG CRemoteRegKey::EnumSubKey(DWORD index, WString& name, FILETIME* written)
{
    const DWORD longest = GetMaxSubKeyLength();
    std::vector<WCHAR> buffer(static_cast<size_t>(longest) + kSubKeyNameSlack);
    DWORD length = static_cast<DWORD>(buffer.size());
    m_lLastStatus = RegEnumKeyExW(m_hKey.handle(), index, buffer.data(), &length, nullptr, nullptr, nullptr, written);
    if (m_lLastStatus == ERROR_SUCCESS) name.assign(buffer.data(), std::min<size_t>(length, buffer.size()));
    return m_lLastStatus;
}

void CRemoteRegKey::GetSubKeyName(DWORD index, WString& name)
{
    name.clear();
    if (NotOpen(false)) return;
    Guarded(m_lLastStatus, [&] {
        WString found;
        if (EnumSubKey(index, found, nullptr) == ERROR_SUCCESS) name = std::move(found);
    });
}

void CRemoteRegKey::GetSubKeyDate(DWORD index, WString& date)
{
    date.clear();
    if (NotOpen(false)) return;
    Guarded(m_lLastStatus, [&] {
        WString found;
        FILETIME written{};
        if (EnumSubKey(index, found, &written) != ERROR_SUCCESS) return;
        SYSTEMTIME time{};
        if (!FileTimeToSystemTime(&written, &time)) {
            m_lLastStatus = static_cast<LONG>(GetLastError());
            return;
        }
        // With a size of 0 the function only answers the number of characters needed, terminating
        // zero included; TextLength later drops that zero.
        const int size = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, nullptr, 0);
        if (size <= 0) {
            m_lLastStatus = static_cast<LONG>(GetLastError());
            return;
        }
        std::vector<WCHAR> text(static_cast<size_t>(size));
        const int length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, text.data(), size);
        if (length <= 0) {
            m_lLastStatus = static_cast<LONG>(GetLastError());
            return;
        }
        date.assign(text.data(), TextLength(text, 0));
    });
}

LONG CRemoteRegKey::ReadValue(LPCWSTR valueName, std::vector<WCHAR>& chars)
{
    DWORD size = 0;
    m_lLastStatus = RegQueryValueExW(m_hKey.handle(), valueName, nullptr, nullptr, nullptr, &size);
    if (m_lLastStatus != ERROR_SUCCESS) return m_lLastStatus;
    if (size == 0) return ERROR_FILE_NOT_FOUND;  // nothing to read; the query's status stays recorded
    // One character beyond the data (two for an odd byte count), all zeros.
    std::vector<WCHAR> buffer(size / sizeof(WCHAR) + 2, 0);
    // The extra two bytes let the second call succeed if the value grew by one character in
    // between; larger growth fails with ERROR_MORE_DATA. For 6 bytes of data the buffer has 5
    // characters and room is 8 bytes, so the last character stays zero.
    DWORD room = size + sizeof(WCHAR);
    m_lLastStatus =
        RegQueryValueExW(m_hKey.handle(), valueName, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer.data()), &room);
    if (m_lLastStatus != ERROR_SUCCESS) return m_lLastStatus;
    chars = std::move(buffer);
    return ERROR_SUCCESS;
}

// Absent and empty values both give empty text, but the status differs: ERROR_FILE_NOT_FOUND (2)
// for an absent one, 0 for an empty one. The type is not checked, so a multi-string value gives
// its first string.
void CRemoteRegKey::GetStringValue(LPCWSTR valueName, WString& text)
{
    text.clear();
    if (NotOpen(true)) return;
    Guarded(m_lLastStatus, [&] {
        std::vector<WCHAR> chars;
        if (ReadValue(valueName, chars) == ERROR_SUCCESS) text.assign(chars.data(), TextLength(chars, 0));
    });
    m_lLastQueryStatus = m_lLastStatus;
}

WString CRemoteRegKey::StringValue(LPCWSTR valueName)
{
    WString text;
    GetStringValue(valueName, text);
    return text;
}

void CRemoteRegKey::GetDwordValue(LPCWSTR valueName, DWORD& number)
{
    number = 0;
    if (NotOpen(true)) return;
    Guarded(m_lLastStatus, [&] {
        DWORD size = 0;
        m_lLastStatus = RegQueryValueExW(m_hKey.handle(), valueName, nullptr, nullptr, nullptr, &size);
        // A size outside 1 to 4 leaves the number 0 while the status stays ERROR_SUCCESS, so the
        // status cannot tell an 8-byte value from a stored 0.
        if (m_lLastStatus != ERROR_SUCCESS || size < 1 || size > sizeof(DWORD)) return;
        // Starts at 0 because shorter data fills only the low bytes: the single byte 05 gives 5.
        DWORD value = 0;
        DWORD room = sizeof(value);
        m_lLastStatus =
            RegQueryValueExW(m_hKey.handle(), valueName, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &room);
        if (m_lLastStatus == ERROR_SUCCESS) number = value;
    });
    m_lLastQueryStatus = m_lLastStatus;
}

LONG CRemoteRegKey::GetValueType(LPCWSTR valueName)
{
    LONG result = -1;
    if (NotOpen(true)) return result;
    Guarded(m_lLastStatus, [&] {
        DWORD type = 0, size = 0;
        m_lLastStatus = RegQueryValueExW(m_hKey.handle(), valueName, nullptr, &type, nullptr, &size);
        // An empty value keeps -1 although its query succeeded; 0 would not do as the empty
        // answer, being itself a type, REG_NONE.
        if (m_lLastStatus == ERROR_SUCCESS && size != 0) result = static_cast<LONG>(type);
    });
    m_lLastQueryStatus = m_lLastStatus;
    return result;
}

DWORD CRemoteRegKey::CountValuesByEnumeration()
{
    DWORD calls = 0;
    if (NotOpen(true)) return calls;
    Guarded(m_lLastStatus, [&] {
        WCHAR name[kValueNameLength];
        // Three values mean successful calls for indexes 0, 1 and 2 and a failing one for 3, so
        // the answer is 4. The status left behind is that of the failing call, normally
        // ERROR_NO_MORE_ITEMS, and not 0.
        do {
            // Reset on each pass because the call replaces it with the length of the name it
            // found.
            DWORD length = kValueNameLength;
            m_lLastStatus = RegEnumValueW(m_hKey.handle(), calls, name, &length, nullptr, nullptr, nullptr, nullptr);
            ++calls;
        } while (m_lLastStatus == ERROR_SUCCESS);
    });
    m_lLastQueryStatus = m_lLastStatus;
    return calls;
}

void CRemoteRegKey::GetValueName(DWORD index, WString& name)
{
    name.clear();
    if (NotOpen(true)) return;
    Guarded(m_lLastStatus, [&] {
        WCHAR buffer[kValueNameLength];
        DWORD length = kValueNameLength;
        // A name of 260 characters or more does not fit together with its zero; the call then
        // fails with ERROR_MORE_DATA and the name stays empty.
        m_lLastStatus = RegEnumValueW(m_hKey.handle(), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
        if (m_lLastStatus == ERROR_SUCCESS) name.assign(buffer, std::min<DWORD>(length, kValueNameLength - 1));
    });
    m_lLastQueryStatus = m_lLastStatus;
}

DWORD CRemoteRegKey::GetMultiStringCount(LPCWSTR valueName)
{
    DWORD count = 0;
    if (NotOpen(false)) return count;
    Guarded(m_lLastStatus, [&] {
        std::vector<WCHAR> chars;
        if (ReadValue(valueName, chars) != ERROR_SUCCESS) return;
        // Each string ends with a zero; the list ends where a zero follows
        // a zero.
        DWORD zeros = 0;
        // For the characters a 0 b 0 0 the zeros at 1 and 3 are counted, and the zero following at
        // 4 ends the loop, giving 2. The zeros ReadValue adds end the list even when the value has
        // no terminator of its own.
        for (size_t i = 0; i < chars.size(); ++i) {
            if (chars[i] != 0) continue;
            ++zeros;
            if (i + 1 >= chars.size() || chars[i + 1] == 0) break;
        }
        count = zeros;
    });
    return count;
}

DWORD CRemoteRegKey::GetMultiStringValues(LPCWSTR valueName, std::vector<WString>& values)
{
    DWORD stored = 0;
    if (NotOpen(true)) return stored;
    Guarded(m_lLastStatus, [&] {
        std::vector<WCHAR> chars;
        if (ReadValue(valueName, chars) != ERROR_SUCCESS) return;
        std::vector<WString> strings;
        // For a 0 b 0 0 the starts are 0, 2 and 4, so a and b are taken. Data that starts with a
        // zero gives no strings, whereas GetMultiStringCount counts at least 1.
        for (size_t start = 0; start < chars.size() && chars[start] != 0;) {
            const size_t length = TextLength(chars, start);
            strings.emplace_back(chars.data() + start, length);
            start += length + 1;
        }
        // Reserving before the moves means that a failed allocation leaves the caller's vector as
        // it was; stored is set last, so the answer is then 0.
        values.reserve(values.size() + strings.size());
        for (WString& text : strings) values.push_back(std::move(text));
        stored = static_cast<DWORD>(strings.size());
    });
    m_lLastQueryStatus = m_lLastStatus;
    return stored;
}

}  // namespace corvane
