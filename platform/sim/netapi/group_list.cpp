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

// A global group or an alias of the account domain; an alias of its own
// without members given starts empty.
GroupEntry Entry(const EffectiveAccount& account, const Sid& domain)
{
    static const std::vector<Sid> none;
    const std::vector<Sid>* members = nullptr;
    if (account.described && account.described->membersGiven)
        members = &account.described->members;
    else if (account.use == SidTypeAlias)
        members = &none;
    return {account.name, account.comment, domain.WithRid(account.rid), members};
}

// A BUILTIN alias with the members its database gives it, if any.
GroupEntry BuiltinEntry(const BuiltinAlias& alias, const AccountDatabase* database)
{
    const AliasMembers* given = database ? database->FindBuiltinAlias(alias.rid) : nullptr;
    return {&PermanentText(alias.name), &PermanentText(alias.comment), BuiltinDomainSid().WithRid(alias.rid),
            given ? &given->members : nullptr};
}

// The account domain's groups (SidTypeGroup) or aliases (SidTypeAlias).
std::vector<GroupEntry> AccountGroups(const Network& network, const Computer& computer, SID_NAME_USE use)
{
    std::vector<GroupEntry> groups;
    const Sid& domainSid = AccountDomainSid(network, computer);
    for (const EffectiveAccount& account : EffectiveAccounts(AccountsOf(network, computer)))
        if (account.use == use) groups.push_back(Entry(account, domainSid));
    return groups;
}

std::optional<GroupEntry> FindAccountGroup(const Network& network, const Computer& computer, std::u16string_view name,
                                           SID_NAME_USE use)
{
    auto account = FindEffective(AccountsOf(network, computer), name);
    if (!account || account->use != use) return std::nullopt;
    return Entry(*account, AccountDomainSid(network, computer));
}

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
    return AccountGroups(network, computer, SidTypeGroup);
}

std::vector<GroupEntry> LocalGroupsOf(const Network& network, const Computer& computer)
{
    std::vector<GroupEntry> groups;
    const AccountDatabase* database = DatabaseOf(network, computer);
    for (const BuiltinAlias& alias : BuiltinAliases())
        if (HasBuiltinAlias(alias, computer.controller)) groups.push_back(BuiltinEntry(alias, database));
    for (GroupEntry& alias : AccountGroups(network, computer, SidTypeAlias)) groups.push_back(alias);
    return groups;
}

std::optional<GroupEntry> FindGlobalGroup(const Network& network, const Computer& computer, std::u16string_view name)
{
    return FindAccountGroup(network, computer, name, SidTypeGroup);
}

std::optional<GroupEntry> FindLocalGroup(const Network& network, const Computer& computer, std::u16string_view name)
{
    if (const BuiltinAlias* alias = FindBuiltinAlias(name); alias && HasBuiltinAlias(*alias, computer.controller))
        return BuiltinEntry(*alias, DatabaseOf(network, computer));
    return FindAccountGroup(network, computer, name, SidTypeAlias);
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
