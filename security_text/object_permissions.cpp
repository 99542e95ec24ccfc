/*
 * Reads the owner and access list of a file or folder through GetNamedSecurityInfoW and turns them
 * into parallel lists of display texts. The lists are first sized to the access list's count and
 * then filled by index, so a skipped entry leaves a blank and shifts nothing after it. Account
 * names come from the caller's reporter, the wording from the permission text functions. Failures
 * and exceptions are handed to the reporter, and the result tells only whether the security was
 * read.
 */
#include "security_text/object_permissions.h"

#include "platform/handles.h"
#include "platform/wtext.h"
#include "security_text/access_entries.h"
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

// The optional lists come into being only when their bit is set in wanted; the code that fills
// them tests the optionals, not wanted.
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
        // Both will point into the descriptor's memory, so it must stay allocated until the last
        // entry has been visited.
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
        // Set before the first account lookup, so an exception from there on still returns 1.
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
        // An entry that cannot be read, or of a type that neither allows
        // nor denies, keeps its place with empty texts.
        ForEachAccessEntry(dacl, [&](DWORD i, const AccessEntry* entry) {
            if (!entry || i >= lists.count) return;
            WString account = reporter.AccountName(entry->sid);
            // Tested before anything is stored, and in any letter case, so the slot stays blank.
            if (EqualsNoCase(account, OLESTR("Error"))) return;
            WString word;
            GetPermissionText(entry->mask, word);
            lists.accountNames[i] = std::move(account);
            lists.permissionTexts[i] = (entry->allowed ? OLESTR("Allow - ") : OLESTR("Deny - ")) + word;
            if (lists.flags) (*lists.flags)[i] = entry->flags;
            if (lists.applyToTexts) GetApplyToText(entry->flags, (*lists.applyToTexts)[i]);
        });
        return 1;
    } catch (...) {
        descriptor.reset();
        reporter.ExceptionCaught(std::current_exception());
        return read ? 1 : 0;
    }
}

}  // namespace security_text
