// Users, groups and the account policy of a computer's account database
// (a controller: its domain's).
#include "net_calls.h"
#include "net_records.h"
#include "netapi_client.h"
#include "samr_client.h"

namespace samba {

namespace {

// usri1_password is not written here, so it keeps the value the record came with. The four texts
// copied through block are the ones Level1Bytes counts; a text added here has to be counted there
// too.
void FillLevel1(RecordBlock<USER_INFO_1>& block, USER_INFO_1& record, const UserRecord& user)
{
    block.Text(record.usri1_name, user.name);
    record.usri1_password_age = user.passwordAge;
    record.usri1_priv = user.privilege;
    block.Text(record.usri1_home_dir, user.homeDir);
    block.Text(record.usri1_comment, user.comment);
    record.usri1_flags = user.flags;
    block.Text(record.usri1_script_path, user.scriptPath);
}

// Repeats the level 1 fields under their usri3_ names, because USER_INFO_3 is a separate
// structure, and then adds the rest. It has no size function beside it: UserGetInfo hands out a
// single record through OneRecord, and UserEnum refuses level 3.
void FillLevel3(RecordBlock<USER_INFO_3>& block, USER_INFO_3& record, const UserRecord& user)
{
    block.Text(record.usri3_name, user.name);
    record.usri3_password_age = user.passwordAge;
    record.usri3_priv = user.privilege;
    block.Text(record.usri3_home_dir, user.homeDir);
    block.Text(record.usri3_comment, user.comment);
    record.usri3_flags = user.flags;
    block.Text(record.usri3_script_path, user.scriptPath);
    record.usri3_auth_flags = user.authFlags;
    block.Text(record.usri3_full_name, user.fullName);
    block.Text(record.usri3_usr_comment, user.userComment);
    block.Text(record.usri3_parms, user.parms);
    block.Text(record.usri3_workstations, user.workstations);
    record.usri3_last_logon = user.lastLogon;
    record.usri3_last_logoff = user.lastLogoff;
    record.usri3_acct_expires = user.accountExpires;
    record.usri3_max_storage = user.maxStorage;
    record.usri3_units_per_week = user.unitsPerWeek;
    // Without the flag the field is left untouched, so user.logonHours is not handed out as a real
    // week of hours.
    if (user.hasLogonHours) block.Bytes(record.usri3_logon_hours, user.logonHours);
    record.usri3_bad_pw_count = user.badPasswordCount;
    record.usri3_num_logons = user.logons;
    block.Text(record.usri3_logon_server, user.logonServer);
    record.usri3_country_code = user.countryCode;
    record.usri3_code_page = user.codePage;
    record.usri3_user_id = user.userId;
    record.usri3_primary_group_id = user.primaryGroupId;
    block.Text(record.usri3_profile, user.profile);
    block.Text(record.usri3_home_dir_drive, user.homeDirDrive);
    record.usri3_password_expired = user.passwordExpired;
}

size_t Level1Bytes(const UserRecord& user)
{
    return sizeof(USER_INFO_1) + TextBytes(user.name) + TextBytes(user.homeDir) + TextBytes(user.comment) +
           TextBytes(user.scriptPath);
}

// Level 0 and 1 lists of named entries with a comment (groups, aliases).
template <typename Level0, typename Level1, auto Name0, auto Name1, auto Comment1, typename Resume>
NET_API_STATUS HandOutNamed(const std::vector<AccountRecord>& entries, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                            LPDWORD entriesread, LPDWORD totalentries, Resume* resume)
{
    // Only 0 is tested, so every other level gets the Level1 layout; GroupEnum and LocalGroupEnum
    // refuse levels above 1 before they call. The member pointers are template arguments, which
    // lets the lambdas use Name0, Name1 and Comment1 without capturing anything.
    if (level == 0)
        return HandOut<Level0, AccountRecord, Resume>(
            entries, prefmaxlen, bufptr, entriesread, totalentries, resume,
            [](const AccountRecord& entry) { return sizeof(Level0) + TextBytes(entry.name); },
            [](RecordBlock<Level0>& block, Level0& record, const AccountRecord& entry) {
                block.Text(record.*Name0, entry.name);
            });
    return HandOut<Level1, AccountRecord, Resume>(
        entries, prefmaxlen, bufptr, entriesread, totalentries, resume,
        [](const AccountRecord& entry) { return sizeof(Level1) + TextBytes(entry.name) + TextBytes(entry.comment); },
        [](RecordBlock<Level1>& block, Level1& record, const AccountRecord& entry) {
            block.Text(record.*Name1, entry.name);
            block.Text(record.*Comment1, entry.comment);
        });
}

}  // namespace

// Fetches the complete list of names on each call and leaves prefmaxlen and resume_handle to
// HandOut. A caller that continues a listing therefore causes a new fetch, and the second list may
// differ from the first if accounts changed in between.
NET_API_STATUS UserEnum(LPCWSTR servername, DWORD level, DWORD filter, LPBYTE* bufptr, DWORD prefmaxlen,
                        LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle)
{
    // NERR_Success is 0, so the return is taken only on failure. StartList comes first, so its
    // status for the output arguments wins over that of a bad level.
    if (NET_API_STATUS status = StartList(bufptr, entriesread, totalentries)) return status;
    if (level != 0 && level != 1) return ERROR_INVALID_LEVEL;
    std::string server;
    // ServerOf strips leading backslashes: \\DC1 becomes DC1. A name with nothing left falls back
    // to DefaultServer(), and ERROR_BAD_NETPATH comes back when that is empty too.
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    std::vector<AccountRecord> names;
    if (filter == FILTER_INTERDOMAIN_TRUST_ACCOUNT) {
        // Over SAMR: libnetapi's listing of these crashes.
        std::vector<std::string> trusts;
        if (uint32_t status = ListTrustAccounts(server, trusts)) return status;
        // Trust names arrive as plain strings and are wrapped with an empty second field and
        // zeros, so the code below treats them like listed users; at level 1 each also goes
        // through GetUser.
        for (std::string& name : trusts) names.push_back(AccountRecord{std::move(name), {}, 0, 0});
    } else if (uint32_t status = ListUsers(server, filter, names)) {
        // WindowsStatus folds several connection and lookup failures into one answer: a refused
        // connection, 1225, becomes ERROR_BAD_NETPATH. Codes it does not list, such as
        // ERROR_ACCESS_DENIED, pass through unchanged.
        return WindowsStatus(status);
    }
    if (level == 0)
        return HandOut<USER_INFO_0, AccountRecord, DWORD>(
            names, prefmaxlen, bufptr, entriesread, totalentries, resume_handle,
            [](const AccountRecord& user) { return sizeof(USER_INFO_0) + TextBytes(user.name); },
            [](RecordBlock<USER_INFO_0>& block, USER_INFO_0& record, const AccountRecord& user) {
                block.Text(record.usri0_name, user.name);
            });
    // libnetapi lists names only: level 1 asks for each account.
    std::vector<UserRecord> users;
    // One GetUser call per name, all before HandOut sees prefmaxlen: 200 names cost 200 calls,
    // however few records the caller has room for.
    for (const AccountRecord& name : names) {
        UserRecord user;
        // One failure ends the whole enumeration. If the 150th of 200 accounts was deleted after
        // it was listed and GetUser fails for it, the 149 records already gathered are dropped and
        // the caller gets only the status.
        if (uint32_t status = GetUser(server, name.name, user)) return WindowsStatus(status);
        users.push_back(std::move(user));
    }
    return HandOut<USER_INFO_1, UserRecord, DWORD>(users, prefmaxlen, bufptr, entriesread, totalentries,
                                                   resume_handle, Level1Bytes, FillLevel1);
}

NET_API_STATUS UserGetInfo(LPCWSTR servername, LPCWSTR username, DWORD level, LPBYTE* bufptr)
{
    // Past this check *bufptr is set to null, so a bad level, a server that cannot be determined
    // or a failed GetUser leaves the caller no stale pointer to free.
    if (!bufptr || !username) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    // Level 2 is refused although it lies between two supported ones. A new level needs an entry
    // here and a branch below, because the last return takes whatever is left as level 3.
    if (level != 0 && level != 1 && level != 3) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    UserRecord user;
    if (uint32_t status = GetUser(server, ToUtf8(username), user)) return WindowsStatus(status);
    if (level == 0)
        return OneRecord<USER_INFO_0>(bufptr, [&](auto& block, USER_INFO_0& record) {
            block.Text(record.usri0_name, user.name);
        });
    if (level == 1)
        return OneRecord<USER_INFO_1>(bufptr,
                                      [&](auto& block, USER_INFO_1& record) { FillLevel1(block, record, user); });
    return OneRecord<USER_INFO_3>(bufptr, [&](auto& block, USER_INFO_3& record) { FillLevel3(block, record, user); });
}

NET_API_STATUS UserModalsGet(LPCWSTR servername, DWORD level, LPBYTE* bufptr)
{
    if (!bufptr) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    // DWORD is unsigned, so this one test limits the level to 0 through 3. The final return below
    // takes 3 without testing it and relies on this.
    if (level > 3) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    ModalsRecord modals;
    if (uint32_t status = GetModals(server, level, modals)) return WindowsStatus(status);
    if (level == 0)
        return OneRecord<USER_MODALS_INFO_0>(bufptr, [&](auto&, USER_MODALS_INFO_0& record) {
            record.usrmod0_min_passwd_len = modals.minPasswordLength;
            record.usrmod0_max_passwd_age = modals.maxPasswordAge;
            record.usrmod0_min_passwd_age = modals.minPasswordAge;
            record.usrmod0_force_logoff = modals.forceLogoff;
            record.usrmod0_password_hist_len = modals.passwordHistory;
        });
    if (level == 1)
        return OneRecord<USER_MODALS_INFO_1>(bufptr, [&](auto& block, USER_MODALS_INFO_1& record) {
            record.usrmod1_role = modals.role;
            block.Text(record.usrmod1_primary, modals.primary);
        });
    if (level == 2)
        return OneRecord<USER_MODALS_INFO_2>(bufptr, [&](auto& block, USER_MODALS_INFO_2& record) {
            block.Text(record.usrmod2_domain_name, modals.domainName);
            // A missing domain SID leaves usrmod2_domain_id as the record came, instead of handing
            // out zero bytes, which are no valid SID.
            if (!modals.domainSid.empty()) block.Bytes(record.usrmod2_domain_id, modals.domainSid);
        });
    return OneRecord<USER_MODALS_INFO_3>(bufptr, [&](auto&, USER_MODALS_INFO_3& record) {
        record.usrmod3_lockout_duration = modals.lockoutDuration;
        record.usrmod3_lockout_observation_window = modals.lockoutWindow;
        record.usrmod3_lockout_threshold = modals.lockoutThreshold;
    });
}

NET_API_STATUS GroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                         LPDWORD totalentries, PDWORD_PTR resume_handle)
{
    if (NET_API_STATUS status = StartList(bufptr, entriesread, totalentries)) return status;
    if (level != 0 && level != 1) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    std::vector<AccountRecord> groups;
    if (uint32_t status = ListGroups(server, groups)) return WindowsStatus(status);
    // Resume is deduced as DWORD_PTR from resume_handle, where UserEnum names DWORD. The group
    // calls carry a pointer-sized handle, 8 bytes on a 64-bit build, so the two types are not
    // interchangeable.
    return HandOutNamed<GROUP_INFO_0, GROUP_INFO_1, &GROUP_INFO_0::grpi0_name, &GROUP_INFO_1::grpi1_name,
                        &GROUP_INFO_1::grpi1_comment>(groups, level, bufptr, prefmaxlen, entriesread, totalentries,
                                                      resume_handle);
}

NET_API_STATUS LocalGroupEnum(LPCWSTR servername, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen, LPDWORD entriesread,
                              LPDWORD totalentries, PDWORD_PTR resumehandle)
{
    if (NET_API_STATUS status = StartList(bufptr, entriesread, totalentries)) return status;
    if (level != 0 && level != 1) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    std::vector<AccountRecord> groups;
    if (uint32_t status = ListLocalGroups(server, groups)) return WindowsStatus(status);
    return HandOutNamed<LOCALGROUP_INFO_0, LOCALGROUP_INFO_1, &LOCALGROUP_INFO_0::lgrpi0_name,
                        &LOCALGROUP_INFO_1::lgrpi1_name, &LOCALGROUP_INFO_1::lgrpi1_comment>(
        groups, level, bufptr, prefmaxlen, entriesread, totalentries, resumehandle);
}

NET_API_STATUS GroupGetUsers(LPCWSTR servername, LPCWSTR groupname, DWORD level, LPBYTE* bufptr, DWORD prefmaxlen,
                             LPDWORD entriesread, LPDWORD totalentries, PDWORD_PTR ResumeHandle)
{
    if (NET_API_STATUS status = StartList(bufptr, entriesread, totalentries)) return status;
    // Tested before the level, so a null group with a bad level answers ERROR_INVALID_PARAMETER;
    // it also keeps null away from ToUtf8 below.
    if (!groupname) return ERROR_INVALID_PARAMETER;
    if (level != 0) return ERROR_INVALID_LEVEL;
    std::string server;
    if (NET_API_STATUS status = ServerOf(servername, server)) return status;
    std::vector<std::string> users;
    if (uint32_t status = ListGroupUsers(server, ToUtf8(groupname), users)) return WindowsStatus(status);
    return HandOut<GROUP_USERS_INFO_0, std::string, DWORD_PTR>(
        users, prefmaxlen, bufptr, entriesread, totalentries, ResumeHandle,
        [](const std::string& user) { return sizeof(GROUP_USERS_INFO_0) + TextBytes(user); },
        [](RecordBlock<GROUP_USERS_INFO_0>& block, GROUP_USERS_INFO_0& record, const std::string& user) {
            block.Text(record.grui0_name, user);
        });
}

}  // namespace samba
