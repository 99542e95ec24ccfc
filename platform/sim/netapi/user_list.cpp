#include "user_list.h"

#include "platform/sim/names.h"
#include "platform/sim/security/accounts.h"
#include "platform/sim/security/builtin_accounts.h"

namespace sim {

namespace {

bool Listed(DWORD filter, uint32_t flags)
{
    if (filter == 0) return true;
    if ((filter & FILTER_NORMAL_ACCOUNT) && (flags & UF_NORMAL_ACCOUNT)) return true;
    if ((filter & FILTER_TEMP_DUPLICATE_ACCOUNT) && (flags & UF_TEMP_DUPLICATE_ACCOUNT)) return true;
    if ((filter & FILTER_INTERDOMAIN_TRUST_ACCOUNT) && (flags & UF_INTERDOMAIN_TRUST_ACCOUNT)) return true;
    if ((filter & FILTER_WORKSTATION_TRUST_ACCOUNT) && (flags & UF_WORKSTATION_TRUST_ACCOUNT)) return true;
    if ((filter & FILTER_SERVER_TRUST_ACCOUNT) && (flags & UF_SERVER_TRUST_ACCOUNT)) return true;
    return false;
}

UserEntry BuiltinUser(const Network& network, const Computer& computer, uint32_t rid)
{
    const AccountDatabase* database = DatabaseOf(network, computer);
    if (database)
        if (const Account* account = database->FindRid(rid))
            return {&account->name, rid, account->comment, &account->user};
    const bool domain = computer.controller;
    return {&PermanentText(FindBuiltinAccount(domain, rid)->name), rid, DefaultComment(domain, rid),
            &DefaultUserDetails(rid, SidTypeUser)};
}

bool IsUser(const Account& account)
{
    return (account.use == SidTypeUser || account.use == SidTypeComputer) && account.rid != DOMAIN_USER_RID_ADMIN &&
           account.rid != DOMAIN_USER_RID_GUEST;
}

}  // namespace

std::vector<UserEntry> UsersOf(const Network& network, const Computer& computer, DWORD filter)
{
    std::vector<UserEntry> users;
    for (uint32_t rid : {DOMAIN_USER_RID_ADMIN, DOMAIN_USER_RID_GUEST}) {
        UserEntry user = BuiltinUser(network, computer, rid);
        if (Listed(filter, user.details->flags)) users.push_back(user);
    }
    if (const AccountDatabase* database = DatabaseOf(network, computer))
        for (const Account& account : database->Accounts())
            if (IsUser(account) && Listed(filter, account.user.flags))
                users.push_back({&account.name, account.rid, account.comment, &account.user});
    if (computer.controller && Listed(filter, UF_INTERDOMAIN_TRUST_ACCOUNT)) {
        // Trust accounts are not described with rids of their own; these
        // stay clear of the described accounts' usual range.
        uint32_t rid = 0x7FFF0000;
        for (const WString& account : network.domains[computer.domain].trustAccounts)
            users.push_back({&account, ++rid, &PermanentText(u""), &TrustAccountDetails()});
    }
    return users;
}

bool FindUser(const Network& network, const Computer& computer, std::u16string_view name, UserEntry& user)
{
    for (uint32_t rid : {DOMAIN_USER_RID_ADMIN, DOMAIN_USER_RID_GUEST}) {
        user = BuiltinUser(network, computer, rid);
        if (SameName(*user.name, name)) return true;
    }
    if (const AccountDatabase* database = DatabaseOf(network, computer))
        if (const Account* account = database->FindName(name); account && IsUser(*account)) {
            user = {&account->name, account->rid, account->comment, &account->user};
            return true;
        }
    if (computer.controller) {
        uint32_t rid = 0x7FFF0000;
        for (const WString& account : network.domains[computer.domain].trustAccounts) {
            ++rid;
            if (!SameName(account, name)) continue;
            user = {&account, rid, &PermanentText(u""), &TrustAccountDetails()};
            return true;
        }
    }
    return false;
}

}  // namespace sim
