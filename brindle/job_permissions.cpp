// The permissions of a task's job file: "account - permission" per entry of
// its access list, the permission word being the share form of the
// permission texts.
#include "brindle/job.h"
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/security.h"
#include "security_text/access_entries.h"
#include "security_text/permission_text.h"

namespace brindle {
namespace {

// Whether `name` is one path component that names nothing but itself: no
// separator, no "..", no drive or stream colon.  Task and computer names come
// from the caller, and one such as "..\Other" or "Other\x" would read the
// access list of another file.
bool IsOneComponent(const WString& name)
{
    if (name.find(OLESTR("..")) != WString::npos) return false;
    for (WCHAR c : name)
        if (c == OLESTR('\\') || c == OLESTR('/') || c == OLESTR(':') || c == 0) return false;
    return true;
}

// The computer's name without its leading backslashes; empty for this computer.
WString BareComputer(const std::optional<WString>& computer)
{
    if (!computer) return WString();
    WString bare = *computer;
    while (!bare.empty() && bare.front() == OLESTR('\\')) bare.erase(0, 1);
    return bare;
}

// The job file: "<Windows directory>\Tasks\<name>[.job]" on this computer;
// a task of another computer is read through its ADMIN$ share.  0, or
// ERROR_INVALID_NAME for a name that would reach outside the Tasks folder,
// or the status of a Windows directory that cannot be read.
DWORD JobFilePath(const WString& taskName, const WString& computer, WString& path)
{
    if (taskName.empty() || !IsOneComponent(taskName) || !IsOneComponent(computer)) return ERROR_INVALID_NAME;
    WString folder;
    if (!computer.empty()) {
        folder = OLESTR("\\\\") + computer + OLESTR("\\ADMIN$");
    } else {
        WCHAR windows[MAX_PATH + 1] = {};
        const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
        if (length == 0) return GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_PATH_NOT_FOUND;
        if (length > MAX_PATH) return ERROR_INSUFFICIENT_BUFFER;
        folder.assign(windows, length);
    }
    path = folder + OLESTR("\\Tasks\\") + taskName;
    const bool hasExtension = taskName.size() >= 4 && (taskName[taskName.size() - 4] == OLESTR('.')) &&
                              (taskName[taskName.size() - 3] | 0x20) == OLESTR('j') &&
                              (taskName[taskName.size() - 2] | 0x20) == OLESTR('o') &&
                              (taskName[taskName.size() - 1] | 0x20) == OLESTR('b');
    if (!hasExtension) path += OLESTR(".job");
    return ERROR_SUCCESS;
}

// "DOMAIN\name", or the name alone, as `computer` (empty: this one) names
// the SID: a remote computer's own accounts are known only there.  Nothing
// when the SID is unknown.
std::optional<WString> AccountOf(PSID sid, const WString& computer)
{
    WCHAR name[256] = {}, domain[256] = {};
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use = SidTypeUnknown;
    const WString server = computer.empty() ? WString() : OLESTR("\\\\") + computer;
    if (!LookupAccountSidW(server.empty() ? nullptr : server.c_str(), sid, name, &nameLength, domain, &domainLength,
                           &use))
        return std::nullopt;
    if (domain[0] == 0) return WString(name);
    return WString(domain) + OLESTR("\\") + name;
}

WString PermissionWord(bool allowed, DWORD mask)
{
    if (mask == security_text::kFullControlMask) return allowed ? OLESTR("Full Control") : OLESTR("No Access");
    WString word;
    security_text::GetSharePermissionText(mask, 0, word);
    return word;
}

}  // namespace

DWORD JobFilePermissions(const WString& taskName, const std::optional<WString>& computer,
                         std::vector<std::optional<WString>>& entries)
{
    entries.clear();
    const WString target = BareComputer(computer);
    WString path;
    if (DWORD status = JobFilePath(taskName, target, path)) return status;
    PACL dacl = nullptr;
    platform::LocalMemory<void> descriptor;
    DWORD status = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                         &dacl, nullptr, descriptor.put());
    if (status != ERROR_SUCCESS) return status;
    if (!dacl) {
        entries.emplace_back(WString(OLESTR("Everyone - FullControl")));
        return 0;
    }
    // An entry that cannot be read, of a type that neither allows nor
    // denies, or whose account is unknown keeps its place, empty.
    security_text::ForEachAccessEntry(dacl, [&](DWORD, const security_text::AccessEntry* entry) {
        std::optional<WString> account = entry ? AccountOf(entry->sid, target) : std::nullopt;
        if (!account) {
            entries.emplace_back();
            return;
        }
        entries.emplace_back(*account + OLESTR(" - ") + PermissionWord(entry->allowed, entry->mask));
    });
    return 0;
}

}  // namespace brindle
