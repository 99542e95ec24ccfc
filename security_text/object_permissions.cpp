#include "security_text/object_permissions.h"

#include "platform/handles.h"
#include "platform/wtext.h"
#include "security_text/permission_text.h"

namespace security_text {

void ObjectPermissions::Clear()
{
    count = 0;
    accountNames.clear();
    permissionTexts.clear();
    flags.reset();
    applyToTexts.reset();
    owner.clear();
}

namespace {

// The entry at `index` of an access list: its type, flags, mask and SID.
struct Entry {
    BYTE type;
    BYTE flags;
    DWORD mask;
    PSID sid;
};

bool ReadEntry(PACL dacl, DWORD index, Entry& entry)
{
    void* raw = nullptr;
    if (!GetAce(dacl, index, &raw) || !raw) return false;
    // Allowed and denied entries share this layout; every type but 0 is
    // taken for a denial.
    const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(raw);
    entry = {ace->Header.AceType, ace->Header.AceFlags, ace->Mask, const_cast<DWORD*>(&ace->SidStart)};
    return true;
}

void MakeLists(ObjectPermissions& lists, DWORD count, unsigned wanted)
{
    lists.count = count;
    lists.accountNames.assign(count, WString());
    lists.permissionTexts.assign(count, WString());
    if (wanted & kWithFlags) lists.flags.emplace(count, BYTE{0});
    if (wanted & kWithApplyTo) lists.applyToTexts.emplace(count, WString());
}

}  // namespace

int GetObjectPermissions(LPCWSTR path, LPCWSTR displayName, ObjectPermissions& lists, unsigned wanted,
                         PermissionReporter& reporter)
{
    lists.Clear();
    platform::LocalMemory<void> descriptor;  // released once, however this ends
    bool read = false;
    try {
        PSID owner = nullptr;
        PACL dacl = nullptr;
        const DWORD status = GetNamedSecurityInfoW(const_cast<LPWSTR>(path), SE_FILE_OBJECT,
                                                   OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                                   nullptr, &dacl, nullptr, descriptor.put());
        if (status != ERROR_SUCCESS) {
            descriptor.reset();
            reporter.ReadFailed(status, displayName ? WString(displayName) : WString());
            return 0;
        }
        read = true;
        if (owner) lists.owner = reporter.AccountName(owner);

        if (!dacl) {
            // No access list: everyone may do everything.
            lists.count = 1;
            lists.accountNames = {OLESTR("Everyone")};
            lists.permissionTexts = {OLESTR("Allow - Full Control")};
            return 1;
        }

        MakeLists(lists, dacl->AceCount, wanted);
        for (DWORD i = 0; i < lists.count; ++i) {
            Entry entry{};
            if (!ReadEntry(dacl, i, entry)) continue;
            WString account = reporter.AccountName(entry.sid);
            if (EqualsNoCase(account, OLESTR("Error"))) continue;
            WString word;
            GetPermissionText(entry.mask, word);
            lists.accountNames[i] = std::move(account);
            lists.permissionTexts[i] =
                (entry.type == ACCESS_ALLOWED_ACE_TYPE ? OLESTR("Allow - ") : OLESTR("Deny - ")) + word;
            if (lists.flags) (*lists.flags)[i] = entry.flags;
            if (lists.applyToTexts) GetApplyToText(entry.flags, (*lists.applyToTexts)[i]);
        }
        return 1;
    } catch (...) {
        descriptor.reset();
        reporter.ExceptionCaught(std::current_exception());
        return read ? 1 : 0;
    }
}

}  // namespace security_text
