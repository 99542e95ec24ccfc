// Where a source's message files are: its values under
// SYSTEM\CurrentControlSet\Services\EventLog\<log>\<source> in the
// computer's registry, each file's local path made a path through the
// computer's administrative share ("C:\WINNT\x.dll" on S becomes
// "\\S\C$\WINNT\x.dll"), so the texts are those of the computer that wrote
// the events.
#include <algorithm>

#include "corvane/collectors/events/event_info.h"
#include "corvane/collectors/events/message_modules.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "platform/registry.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

const WString kEventLogKey = OLESTR("system\\currentcontrolset\\services\\eventlog");
// A log with more sources than this (a damaged one, or one written by a
// program that makes up source names) stops remembering them, so memory
// never grows with the number of records.
constexpr size_t kRememberedSources = 4096;
// Registry texts are read into a buffer of this many bytes at first.
constexpr DWORD kValueRoom = 1024;

// The value's text up to its first zero character; its type in `type`.
LONG ReadTextValue(HKEY key, LPCWSTR name, WString& text, DWORD& type)
{
    std::vector<BYTE> data(kValueRoom);
    DWORD size = kValueRoom;
    LONG status = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
    if (status == ERROR_MORE_DATA) {
        data.resize(size);
        status = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
    }
    text.clear();
    if (status != ERROR_SUCCESS) return status;
    const auto* chars = reinterpret_cast<const WCHAR*>(data.data());
    const size_t count = std::min<size_t>(size, data.size()) / sizeof(WCHAR);
    size_t length = 0;
    while (length < count && chars[length] != 0) ++length;
    text.assign(chars, length);
    return ERROR_SUCCESS;
}

// The server name without its leading backslashes.
WString BareServerName(const WString& server)
{
    size_t start = 0;
    while (start < server.size() && server[start] == OLESTR('\\')) ++start;
    return server.substr(start);
}

// Whether `file` begins with `variable` followed by a backslash or nothing.
bool BeginsWithVariable(const WString& file, LPCWSTR variable)
{
    const WString name(variable);
    return file.size() >= name.size() && EqualsNoCase(file.substr(0, name.size()), name) &&
           (file.size() == name.size() || file[name.size()] == OLESTR('\\'));
}

}  // namespace

WString EventInfo::MessageFilePaths(const WString& value, DWORD type)
{
    const WString server = BareServerName(m_strServerName);
    WString paths;
    for (WString file : MessageModules::Split(value)) {
        if (type == REG_EXPAND_SZ) {
            for (LPCWSTR variable : {OLESTR("%SystemRoot%"), OLESTR("%windir%")}) {
                if (!BeginsWithVariable(file, variable)) continue;
                if (!m_bSystemRootRead) {
                    GetSystemRoot(m_strServerName.c_str(), m_strSystemRoot);
                    m_bSystemRootRead = true;
                }
                if (!m_strSystemRoot.empty()) file = m_strSystemRoot + file.substr(WString(variable).size());
                break;
            }
        }
        m_strPath = file;
        // A path of the server goes through its administrative share; one
        // that names a share already, or any file of this computer, stays.
        if (!server.empty() && m_strPath.rfind(OLESTR("\\\\"), 0) != 0) {
            m_strPath = OLESTR("\\\\") + server + OLESTR("\\") + m_strPath;
            std::replace(m_strPath.begin(), m_strPath.end(), OLESTR(':'), OLESTR('$'));
        }
        if (!paths.empty()) paths += OLESTR(';');
        paths += m_strPath;
    }
    return paths;
}

WString EventInfo::LogOfSource(const WString& source)
{
    if (!IsSavedLog()) return m_strReportType;
    // A saved log names no log: its sources are looked for under each log
    // the computer has, in the registry's order.
    platform::RegKey machine, logs;
    if (!m_bLogNamesRead) {
        m_bLogNamesRead = true;
        if (RegConnectRegistryW(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, machine.put()) == ERROR_SUCCESS &&
            RegOpenKeyExW(machine.handle(), kEventLogKey.c_str(), 0, KEY_READ, logs.put()) == ERROR_SUCCESS) {
            for (DWORD index = 0;; ++index) {
                WCHAR name[256] = {};
                DWORD length = 256;
                if (RegEnumKeyExW(logs.handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                    ERROR_SUCCESS)
                    break;
                m_savedLogNames.emplace_back(name, std::min<DWORD>(length, 255));
            }
        }
    }
    if (m_savedLogNames.empty()) return m_strReportType;
    if (!machine && RegConnectRegistryW(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, machine.put()) != ERROR_SUCCESS)
        return m_savedLogNames.front();
    for (const WString& log : m_savedLogNames) {
        platform::RegKey key;
        const WString path = kEventLogKey + OLESTR("\\") + log + OLESTR("\\") + source;
        if (RegOpenKeyExW(machine.handle(), path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS) return log;
    }
    return m_savedLogNames.front();
}

bool EventInfo::IsSourceKeyName(const WString& source)
{
    return !source.empty() && source.find(OLESTR('\\')) == WString::npos;
}

int EventInfo::SetMessageFileName(const WString& source, int kind)
{
    LONG status = ERROR_SUCCESS;
    try {
        // The source name comes from the record, which anyone may write: a
        // name that is no single key name (empty, or with a backslash that
        // would reach into another key) names no source entry.
        if (!IsSourceKeyName(source)) return 2;
        const WString valueName = kind == 1 ? OLESTR("CategoryMessageFile") : OLESTR("EventMessageFile");
        const WString keyPath = kEventLogKey + OLESTR("\\") + LogOfSource(source) + OLESTR("\\") + source;
        platform::RegKey machine, key;
        status = RegConnectRegistryW(m_strServerName.c_str(), HKEY_LOCAL_MACHINE, machine.put());
        if (status == ERROR_SUCCESS) status = RegOpenKeyExW(machine.handle(), keyPath.c_str(), 0, KEY_READ, key.put());
        if (status == ERROR_FILE_NOT_FOUND) return 2;

        WString text;
        DWORD type = REG_NONE;
        if (status == ERROR_SUCCESS) {
            status = ReadTextValue(key.handle(), valueName.c_str(), text, type);
            if (status == ERROR_FILE_NOT_FOUND && kind == 1) return 2;
        }
        // The registry could not be read: the records go on with the texts
        // of a record without message files, and the report says why once.
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && !m_bRegistryFailureReported) {
            m_bRegistryFailureReported = true;
            SetErrorMessage(*this, static_cast<DWORD>(status), OLESTR("Event Details"),
                            OLESTR("GatherDetails-SetMessageFileName"), 0, WString());
        }
        const WString paths = MessageFilePaths(text, type);
        if (kind == 2)
            m_strMessageFile = paths;
        else
            m_strCategoryFile = paths;
        return -1;
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("SetMessageFileName"), kArea);
        return static_cast<int>(status);
    }
}

const EventInfo::SourceFiles& EventInfo::FilesOfSource(const WString& source)
{
    const WString key = ToUpperText(source);
    auto found = m_sources.find(key);
    if (found != m_sources.end()) return found->second;
    if (m_sources.size() >= kRememberedSources) m_sources.clear();

    SourceFiles files;
    files.eventResult = SetMessageFileName(source, 2);
    if (files.eventResult == -1) {
        files.eventFiles = m_strMessageFile;
        files.categoryResult = SetMessageFileName(source, 1);
        if (files.categoryResult == -1) files.categoryFiles = m_strCategoryFile;
    }
    return m_sources.emplace(key, std::move(files)).first->second;
}

}  // namespace corvane
