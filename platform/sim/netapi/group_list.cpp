#include "group_list.h"

#include "platform/sim/names.h"
#include "platform/sim/security/accounts.h"
#include "platform/sim/security/builtin_accounts.h"

namespace sim {

namespace {

constexpr uint32_t kDomainAdmins = 512;
constexpr uint32_t kDomainUsers = 513;  // None on a computer that is no controller
constexpr uint32_t kDomainGuests = 514;
constexpr uint32_t kDomainComputers = 515;
constexpr uint32_t kAdministrators = 544;
constexpr uint32_t kUsers = 545;
constexpr uint32_t kGuests = 546;

GroupEntry Entry(const Account& account, const Sid& domain)
{
    return {&account.name, account.comment, domain.WithRid(account.rid), account.membersGiven ? &account.members : nullptr};
}

bool IsBuiltinRid(bool domain, uint32_t rid) { return FindBuiltinAccount(domain, rid) != nullptr; }

// The accounts of one kind in `database`, the built-in users left out.
void AddAccountsOfKind(const AccountDatabase* database, const Sid& domain, SID_NAME_USE use, std::vector<Sid>& members)
{
    if (!database) return;
    for (const Account& account : database->Accounts())
        if (account.use == use && account.rid != DOMAIN_USER_RID_ADMIN && account.rid != DOMAIN_USER_RID_GUEST)
            members.push_back(domain.WithRid(account.rid));
}

// The domain a computer belongs to, when it is a domain (not a workgroup).
const Domain* MemberDomain(const Network& network, const Computer& computer)
{
    const Domain& domain = network.domains[computer.domain];
    return domain.kind == DomainKind::Domain ? &domain : nullptr;
}

}  // namespace

std::vector<GroupEntry> GlobalGroupsOf(const Network& network, const Computer& computer)
{
    std::vector<GroupEntry> groups;
    const AccountDatabase* database = DatabaseOf(network, computer);
    const Sid& domainSid = AccountDomainSid(network, computer);
    const bool domain = computer.controller;
    for (const BuiltinAccount& builtin : BuiltinAccounts(domain)) {
        if (builtin.use != SidTypeGroup) continue;
        const Account* renamed = database ? database->FindRid(builtin.rid) : nullptr;
        if (renamed)
            groups.push_back(Entry(*renamed, domainSid));
        else
            groups.push_back({&PermanentText(builtin.name), &PermanentText(builtin.comment),
                              domainSid.WithRid(builtin.rid), nullptr});
    }
    if (database)
        for (const Account& account : database->Accounts())
            if (account.use == SidTypeGroup && !IsBuiltinRid(domain, account.rid))
                groups.push_back(Entry(account, domainSid));
    return groups;
}

std::vector<GroupEntry> LocalGroupsOf(const Network& network, const Computer& computer)
{
    std::vector<GroupEntry> groups;
    const AccountDatabase* database = DatabaseOf(network, computer);
    for (const BuiltinAlias& alias : BuiltinAliases()) {
        if (!HasBuiltinAlias(alias, computer.controller)) continue;
        const AliasMembers* given = database ? database->FindBuiltinAlias(alias.rid) : nullptr;
        groups.push_back({&PermanentText(alias.name), &PermanentText(alias.comment),
                          BuiltinDomainSid().WithRid(alias.rid), given ? &given->members : nullptr});
    }
    if (database) {
        const Sid& domainSid = AccountDomainSid(network, computer);
        for (const Account& account : database->Accounts()) {
            if (account.use != SidTypeAlias) continue;
            GroupEntry entry = Entry(account, domainSid);
            static const std::vector<Sid> none;
            if (!entry.members) entry.members = &none;  // an alias of its own starts empty
            groups.push_back(entry);
        }
    }
    return groups;
}

std::optional<GroupEntry> FindGlobalGroup(const Network& network, const Computer& computer, std::u16string_view name)
{
    const AccountDatabase* database = DatabaseOf(network, computer);
    const Sid& domainSid = AccountDomainSid(network, computer);
    if (database)
        if (const Account* account = database->FindName(name); account && account->use == SidTypeGroup)
            return Entry(*account, domainSid);
    for (const BuiltinAccount& builtin : BuiltinAccounts(computer.controller)) {
        if (builtin.use != SidTypeGroup || !SameName(builtin.name, name)) continue;
        if (database && database->FindRid(builtin.rid)) continue;  // renamed
        return GroupEntry{&PermanentText(builtin.name), &PermanentText(builtin.comment), domainSid.WithRid(builtin.rid),
                          nullptr};
    }
    return std::nullopt;
}

std::optional<GroupEntry> FindLocalGroup(const Network& network, const Computer& computer, std::u16string_view name)
{
    for (const BuiltinAlias& alias : BuiltinAliases()) {
        if (!HasBuiltinAlias(alias, computer.controller) || !SameName(alias.name, name)) continue;
        const AccountDatabase* database = DatabaseOf(network, computer);
        const AliasMembers* given = database ? database->FindBuiltinAlias(alias.rid) : nullptr;
        return GroupEntry{&PermanentText(alias.name), &PermanentText(alias.comment),
                          BuiltinDomainSid().WithRid(alias.rid), given ? &given->members : nullptr};
    }
    if (const AccountDatabase* database = DatabaseOf(network, computer))
        if (const Account* account = database->FindName(name); account && account->use == SidTypeAlias) {
            static const std::vector<Sid> none;
            GroupEntry entry = Entry(*account, AccountDomainSid(network, computer));
            if (!entry.members) entry.members = &none;
            return entry;
        }
    return std::nullopt;
}

std::vector<Sid> GlobalGroupMembers(const Network& network, const Computer& computer, const GroupEntry& group)
{
    if (group.members) return *group.members;
    // The defaults of the built-in groups: the domain's administrator is a
    // Domain Admin, every user belongs to Domain Users (to None on a
    // computer), Guest to Domain Guests, every computer account to Domain
    // Computers.
    std::vector<Sid> members;
    const Sid& domainSid = AccountDomainSid(network, computer);
    const AccountDatabase* database = DatabaseOf(network, computer);
    const uint32_t rid = group.sid.Rid();
    if (rid == kDomainAdmins) {
        members.push_back(domainSid.WithRid(DOMAIN_USER_RID_ADMIN));
    } else if (rid == kDomainUsers) {
        members.push_back(domainSid.WithRid(DOMAIN_USER_RID_ADMIN));
        if (!computer.controller) members.push_back(domainSid.WithRid(DOMAIN_USER_RID_GUEST));
        AddAccountsOfKind(database, domainSid, SidTypeUser, members);
    } else if (rid == kDomainGuests) {
        members.push_back(domainSid.WithRid(DOMAIN_USER_RID_GUEST));
    } else if (rid == kDomainComputers) {
        AddAccountsOfKind(database, domainSid, SidTypeComputer, members);
    }
    return members;
}

std::vector<Sid> LocalGroupMembers(const Network& network, const Computer& computer, const GroupEntry& group)
{
    if (group.members) return *group.members;
    // The BUILTIN aliases as a fresh installation fills them: the account
    // domain's Administrator, Guest and users, and on a computer of a domain
    // (a controller included) that domain's Domain Admins, Domain Users and
    // Domain Guests.
    std::vector<Sid> members;
    const Sid& own = AccountDomainSid(network, computer);
    const Domain* domain = MemberDomain(network, computer);
    const uint32_t rid = group.sid.Rid();
    if (rid == kAdministrators) {
        members.push_back(own.WithRid(DOMAIN_USER_RID_ADMIN));
        if (domain) members.push_back(domain->sid.WithRid(kDomainAdmins));
    } else if (rid == kUsers) {
        members.push_back(*Sid::Parse("S-1-5-4"));   // INTERACTIVE
        members.push_back(*Sid::Parse("S-1-5-11"));  // Authenticated Users
        if (domain) members.push_back(domain->sid.WithRid(kDomainUsers));
        if (!computer.controller) AddAccountsOfKind(computer.accounts.get(), own, SidTypeUser, members);
    } else if (rid == kGuests) {
        members.push_back(own.WithRid(DOMAIN_USER_RID_GUEST));
        if (domain) members.push_back(domain->sid.WithRid(kDomainGuests));
    }
    return members;
}

}  // namespace sim
