// The permissions of a task's job file: "account - permission" per entry of
// its access list, the permission word being the share form of the
// permission texts.
#include <cstdio>

#include "brindle/job.h"
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/security.h"
#include "security_text/permission_text.h"

namespace brindle {
namespace {

// The job file: "<Windows directory>\Tasks\<name>[.job]" on this computer;
// a task of another computer is read through its ADMIN$ share.
WString JobFilePath(const WString& taskName, const std::optional<WString>& computer)
{
    WString folder;
    if (computer && !computer->empty()) {
        WString bare = *computer;
        while (!bare.empty() && bare.front() == OLESTR('\\')) bare.erase(0, 1);
        folder = OLESTR("\\\\") + bare + OLESTR("\\ADMIN$");
    } else {
        char windows[MAX_PATH + 1] = {};
        UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
        if (length == 0 || length > MAX_PATH) windows[0] = '\0';
        // The Windows directory is ASCII on every system the servers run on.
        for (const char* c = windows; *c; ++c) folder.push_back(static_cast<WCHAR>(static_cast<unsigned char>(*c)));
    }
    WString path = folder + OLESTR("\\Tasks\\") + taskName;
    const bool hasExtension = taskName.size() >= 4 && (taskName[taskName.size() - 4] == OLESTR('.')) &&
                              (taskName[taskName.size() - 3] | 0x20) == OLESTR('j') &&
                              (taskName[taskName.size() - 2] | 0x20) == OLESTR('o') &&
                              (taskName[taskName.size() - 1] | 0x20) == OLESTR('b');
    if (!hasExtension) path += OLESTR(".job");
    return path;
}

// "DOMAIN\name", or the name alone; nothing when the SID is unknown.
std::optional<WString> AccountOf(PSID sid)
{
    WCHAR name[256] = {}, domain[256] = {};
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use = SidTypeUnknown;
    if (!LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use)) return std::nullopt;
    if (domain[0] == 0) return WString(name);
    return WString(domain) + OLESTR("\\") + name;
}

WString PermissionWord(BYTE type, DWORD mask)
{
    if (mask == security_text::kFullControlMask)
        return type == ACCESS_ALLOWED_ACE_TYPE ? OLESTR("Full Control") : OLESTR("No Access");
    WString word;
    security_text::GetSharePermissionText(mask, 0, word);
    return word;
}

}  // namespace

DWORD JobFilePermissions(const WString& taskName, const std::optional<WString>& computer,
                         std::vector<std::optional<WString>>& entries)
{
    entries.clear();
    const WString path = JobFilePath(taskName, computer);
    PACL dacl = nullptr;
    platform::LocalMemory<void> descriptor;
    DWORD status = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                         &dacl, nullptr, descriptor.put());
    if (status != ERROR_SUCCESS) return status;
    if (!dacl) {
        entries.emplace_back(WString(OLESTR("Everyone - FullControl")));
        return 0;
    }
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) {
            entries.emplace_back();
            continue;
        }
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        std::optional<WString> account = AccountOf(reinterpret_cast<PSID>(&ace->SidStart));
        if (!account) {
            entries.emplace_back();
            continue;
        }
        entries.emplace_back(*account + OLESTR(" - ") + PermissionWord(ace->Header.AceType, ace->Mask));
    }
    return 0;
}

}  // namespace brindle
