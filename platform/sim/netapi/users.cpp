// User accounts: the account domain's users (Administrator, Guest and the
// described user accounts) and, at a domain controller, the interdomain
// trust accounts of the domains that trust its domain.  Details beyond the
// name, privilege and flags come with the users family of the description.
#include <cstring>

#include "enumerate.h"
#include "platform/sim/names.h"

namespace {

using namespace sim;

struct UserEntry {
    WString name;
    DWORD priv;
    DWORD flags;
    uint32_t rid;
};

std::vector<UserEntry> UsersOf(const Network& network, const Computer& computer, DWORD filter)
{
    std::vector<UserEntry> users;
    const Domain& domain = network.domains[computer.domain];
    const std::vector<Account>* described = computer.controller ? &domain.accounts : computer.accounts.get();
    if (filter == 0 || (filter & FILTER_NORMAL_ACCOUNT)) {
        auto renamed = [&](uint32_t rid) -> const Account* {
            if (described)
                for (const Account& account : *described)
                    if (account.rid == rid) return &account;
            return nullptr;
        };
        const Account* administrator = renamed(DOMAIN_USER_RID_ADMIN);
        const Account* guest = renamed(DOMAIN_USER_RID_GUEST);
        users.push_back({administrator ? administrator->name : WString(u"Administrator"), USER_PRIV_ADMIN,
                         UF_SCRIPT | UF_NORMAL_ACCOUNT | UF_DONT_EXPIRE_PASSWD, DOMAIN_USER_RID_ADMIN});
        users.push_back({guest ? guest->name : WString(u"Guest"), USER_PRIV_GUEST,
                         UF_SCRIPT | UF_ACCOUNTDISABLE | UF_PASSWD_NOTREQD | UF_NORMAL_ACCOUNT | UF_DONT_EXPIRE_PASSWD,
                         DOMAIN_USER_RID_GUEST});
        if (described)
            for (const Account& account : *described)
                if (account.use == SidTypeUser && account.rid != DOMAIN_USER_RID_ADMIN &&
                    account.rid != DOMAIN_USER_RID_GUEST)
                    users.push_back({account.name, USER_PRIV_USER, UF_SCRIPT | UF_NORMAL_ACCOUNT, account.rid});
    }
    if ((filter == 0 || (filter & FILTER_INTERDOMAIN_TRUST_ACCOUNT)) && computer.controller) {
        uint32_t rid = 1000;
        for (const WString& account : domain.trustAccounts)
            users.push_back({account, USER_PRIV_USER, UF_SCRIPT | UF_INTERDOMAIN_TRUST_ACCOUNT, ++rid});
    }
    return users;
}

}  // namespace

NET_API_STATUS NetUserEnum(LPCWSTR servername, DWORD level, DWORD filter, LPBYTE* bufptr, DWORD prefmaxlen,
                           LPDWORD entriesread, LPDWORD totalentries, LPDWORD resume_handle)
{
    if (NET_API_STATUS status = StartEnumeration(bufptr, entriesread, totalentries)) return status;
    if (level != 0 && level != 1) return ERROR_INVALID_LEVEL;
    Target target;
    if (DWORD status = Reach(servername, "NetUserEnum", target, true)) return status;
    std::vector<UserEntry> users = UsersOf(*target.network, *target.computer, filter);
    if (level == 0)
        return HandOut<USER_INFO_0, DWORD, UserEntry>(
            target, users, prefmaxlen, bufptr, entriesread, totalentries, resume_handle,
            [](const UserEntry& user) { return sizeof(USER_INFO_0) + TextBytes(user.name); },
            [](Records<USER_INFO_0>& records, size_t i, const UserEntry& user) {
                records.Text(records[i].usri0_name, user.name);
            });
    return HandOut<USER_INFO_1, DWORD, UserEntry>(
        target, users, prefmaxlen, bufptr, entriesread, totalentries, resume_handle,
        [](const UserEntry& user) { return sizeof(USER_INFO_1) + TextBytes(user.name) + 3 * TextBytes(u""); },
        [](Records<USER_INFO_1>& records, size_t i, const UserEntry& user) {
            USER_INFO_1& record = records[i];
            records.Text(record.usri1_name, user.name);
            record.usri1_priv = user.priv;
            record.usri1_flags = user.flags;
            records.Text(record.usri1_home_dir, u"");
            records.Text(record.usri1_comment, u"");
            records.Text(record.usri1_script_path, u"");
        });
}

NET_API_STATUS NetUserGetInfo(LPCWSTR servername, LPCWSTR username, DWORD level, LPBYTE* bufptr)
{
    if (!bufptr || !username) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    if (level != 0 && level != 1 && level != 3) return ERROR_INVALID_LEVEL;
    Target target;
    if (DWORD status = Reach(servername, "NetUserGetInfo", target)) return status;
    for (const UserEntry& user : UsersOf(*target.network, *target.computer, 0)) {
        if (!SameName(user.name, username)) continue;
        if (level == 0) {
            Records<USER_INFO_0> records(1);
            records.Text(records[0].usri0_name, user.name);
            *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
        } else if (level == 1) {
            Records<USER_INFO_1> records(1);
            records.Text(records[0].usri1_name, user.name);
            records[0].usri1_priv = user.priv;
            records[0].usri1_flags = user.flags;
            *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
        } else {
            Records<USER_INFO_3> records(1);
            USER_INFO_3& record = records[0];
            records.Text(record.usri3_name, user.name);
            record.usri3_priv = user.priv;
            record.usri3_flags = user.flags;
            for (WCHAR** text : {&record.usri3_home_dir, &record.usri3_comment, &record.usri3_script_path,
                                 &record.usri3_full_name, &record.usri3_usr_comment, &record.usri3_parms,
                                 &record.usri3_workstations, &record.usri3_profile, &record.usri3_home_dir_drive})
                records.Text(*text, u"");
            records.Text(record.usri3_logon_server, u"\\\\*");
            record.usri3_acct_expires = TIMEQ_FOREVER;
            record.usri3_max_storage = USER_MAXSTORAGE_UNLIMITED;
            record.usri3_units_per_week = UNITS_PER_WEEK;
            BYTE hours[21];
            std::memset(hours, 0xFF, sizeof hours);
            records.Bytes(record.usri3_logon_hours, hours, sizeof hours);
            record.usri3_user_id = user.rid;
            record.usri3_primary_group_id = DOMAIN_GROUP_RID_USERS;
            *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
        }
        return *bufptr ? NERR_Success : ERROR_NOT_ENOUGH_MEMORY;
    }
    return NERR_UserNotFound;
}

NET_API_STATUS NetUserModalsGet(LPCWSTR servername, DWORD level, LPBYTE* bufptr)
{
    if (!bufptr) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    Target target;
    if (level != 0 && level != 2 && level != 3) return ERROR_INVALID_LEVEL;
    if (DWORD status = Reach(servername, "NetUserModalsGet", target)) return status;
    const Computer& computer = *target.computer;
    // The policy of a fresh installation: passwords expire after 42 days,
    // no lockout.
    if (level == 0) {
        Records<USER_MODALS_INFO_0> records(1);
        records[0].usrmod0_min_passwd_len = 0;
        records[0].usrmod0_max_passwd_age = 42 * 86400;
        records[0].usrmod0_min_passwd_age = 0;
        records[0].usrmod0_force_logoff = TIMEQ_FOREVER;
        records[0].usrmod0_password_hist_len = 0;
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    } else if (level == 3) {
        Records<USER_MODALS_INFO_3> records(1);
        records[0].usrmod3_lockout_duration = 1800;
        records[0].usrmod3_lockout_observation_window = 1800;
        records[0].usrmod3_lockout_threshold = 0;
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    } else {
        const Domain& domain = target.network->domains[computer.domain];
        const WString& name = computer.controller ? domain.name : computer.name;
        Records<USER_MODALS_INFO_2> records(1);
        records.Text(records[0].usrmod2_domain_name, name);
        records.SidField(records[0].usrmod2_domain_id, computer.sid);
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    }
    return *bufptr ? NERR_Success : ERROR_NOT_ENOUGH_MEMORY;
}
