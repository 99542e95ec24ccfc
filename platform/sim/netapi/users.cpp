// User accounts (user_list.h says which): their names, levels 0 and 1 of
// the list and levels 0, 1 and 3 of one account.  The account policy is in
// account_policy.cpp.
#include "enumerate.h"
#include "user_list.h"

namespace {

using namespace sim;

// Level 1: the name with the password age, privilege, home folder, comment,
// flags and script.
size_t Level1Bytes(const EffectiveAccount& user)
{
    const UserDetails& details = *user.details;
    size_t bytes = sizeof(USER_INFO_1) + TextBytes(*user.name);
    // A null text adds nothing. These are the three texts FillLevel1 writes as optional, and the
    // two must stay in step for the batch sizes to be right.
    for (const WString* text : {details.homeDir, user.comment, details.scriptPath})
        if (text) bytes += TextBytes(*text);
    return bytes;
}

// Shared by the list and the single account. The record must be an element of the same records
// object, which also takes its texts.
void FillLevel1(Records<USER_INFO_1>& records, USER_INFO_1& record, const EffectiveAccount& user)
{
    const UserDetails& details = *user.details;
    records.Text(record.usri1_name, *user.name);
    record.usri1_password_age = details.passwordAge;
    record.usri1_priv = details.privilege;
    records.OptionalText(record.usri1_home_dir, details.homeDir);
    records.OptionalText(record.usri1_comment, user.comment);
    record.usri1_flags = details.flags;
    records.OptionalText(record.usri1_script_path, details.scriptPath);
}

// Used for a single account only, so no byte count has to be kept in step with it.
void FillLevel3(Records<USER_INFO_3>& records, USER_INFO_3& record, const EffectiveAccount& user)
{
    const UserDetails& details = *user.details;
    records.Text(record.usri3_name, *user.name);
    record.usri3_password_age = details.passwordAge;
    record.usri3_priv = details.privilege;
    records.OptionalText(record.usri3_home_dir, details.homeDir);
    records.OptionalText(record.usri3_comment, user.comment);
    record.usri3_flags = details.flags;
    records.OptionalText(record.usri3_script_path, details.scriptPath);
    records.OptionalText(record.usri3_full_name, details.fullName);
    records.Text(record.usri3_usr_comment, u"");
    records.Text(record.usri3_parms, u"");
    records.OptionalText(record.usri3_workstations, details.workstations);
    record.usri3_last_logon = details.lastLogon;
    record.usri3_last_logoff = details.lastLogoff;
    record.usri3_acct_expires = details.accountExpires;
    record.usri3_max_storage = details.maxStorage;
    // A week has 7 * 24 = 168 units of one hour, so a full bitmap of logon hours, one bit each,
    // takes 168 / 8 = 21 bytes.
    record.usri3_units_per_week = UNITS_PER_WEEK;
    if (details.logonHours)
        records.Bytes(record.usri3_logon_hours, details.logonHours->data(), details.logonHours->size());
    record.usri3_bad_pw_count = details.badPasswordCount;
    record.usri3_num_logons = details.logons;
    records.OptionalText(record.usri3_logon_server, details.logonServer);
    record.usri3_user_id = user.rid;
    // The group is derived from the rid rather than read from the account: Guest (501) gets Domain
    // Guests (514), and every other account, computer and trust accounts included, gets Domain
    // Users (513).
    record.usri3_primary_group_id = user.rid == DOMAIN_USER_RID_GUEST ? 514u : 513u;
    records.OptionalText(record.usri3_profile, details.profile);
    records.OptionalText(record.usri3_home_dir_drive, details.homeDirDrive);
}

}  // namespace

NET_API_STATUS NetUserEnum(LPCWSTR servername, DWORD level, DWORD filter, LPBYTE* bufptr, DWORD prefmaxlen,
                           LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle)
{
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    // Level 3 is refused here although NetUserGetInfo answers it.
    if (level != 0 && level != 1) return ERROR_INVALID_LEVEL;
    Target target;
    if (DWORD status = Reach(servername, "NetUserEnum", target, true)) return status;
    // The filter is applied before the list is cut into batches, so a resumed call must pass the
    // same filter for its position to mean the same account.
    std::vector<EffectiveAccount> users = UsersOf(*target.network, *target.computer, filter);
    // The size function and the fill function given to HandOut belong together: here both cover
    // the name alone, and for level 1 below they are Level1Bytes and FillLevel1.
    if (level == 0)
        return HandOut<USER_INFO_0, DWORD, EffectiveAccount>(
            target, users, prefmaxlen, bufptr, entriesread, totalentries, resume_handle,
            [](const EffectiveAccount& user) { return sizeof(USER_INFO_0) + TextBytes(*user.name); },
            [](Records<USER_INFO_0>& records, size_t i, const EffectiveAccount& user) {
                records.Text(records[i].usri0_name, *user.name);
            });
    return HandOut<USER_INFO_1, DWORD, EffectiveAccount>(
        target, users, prefmaxlen, bufptr, entriesread, totalentries, resume_handle, Level1Bytes,
        [](Records<USER_INFO_1>& records, size_t i, const EffectiveAccount& user) { FillLevel1(records, records[i], user); });
}

// Answers one account without batches: it builds a single record of the level asked for and hands
// over the finished block. The checks run in the order parameters, level, server, account, and the
// first that fails decides the status.
NET_API_STATUS NetUserGetInfo(LPCWSTR servername, LPCWSTR username, DWORD level, LPBYTE* bufptr)
{
    if (!bufptr || !username) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    if (level != 0 && level != 1 && level != 3) return ERROR_INVALID_LEVEL;
    Target target;
    if (DWORD status = Reach(servername, "NetUserGetInfo", target)) return status;
    // A group or alias of this name counts as not found, because FindUser returns user and
    // computer accounts only.
    const std::optional<EffectiveAccount> found = FindUser(*target.network, *target.computer, username);
    if (!found) return NERR_UserNotFound;
    // Refers into the optional above, which must stay alive until the record is filled.
    const EffectiveAccount& user = *found;
    if (level == 0) {
        Records<USER_INFO_0> records(1);
        records.Text(records[0].usri0_name, *user.name);
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    } else if (level == 1) {
        Records<USER_INFO_1> records(1);
        FillLevel1(records, records[0], user);
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    } else {
        Records<USER_INFO_3> records(1);
        FillLevel3(records, records[0], user);
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    }
    // The account is known to exist by now, so a null block can only mean that Finish failed.
    return *bufptr ? NERR_Success : ERROR_NOT_ENOUGH_MEMORY;
}
