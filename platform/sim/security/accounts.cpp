/*
 * Turns SIDs into account names and names into SIDs as a computer or a domain sees them, and
 * merges described accounts with the built-in and trust accounts. A lookup tries the well-known
 * table first, then walks the visible account domains in order and asks FindEffective about each.
 * AccountsOf chooses the database behind such a domain; a controller is passed on to its domain
 * there. Sources, domain entries and effective accounts hold pointers into the network, so it must
 * outlive them unchanged, while a NamedAccount carries its own strings.
 */
#include "accounts.h"

#include <vector>

#include "builtin_accounts.h"
#include "platform/sim/names.h"

namespace sim {

namespace {

struct WellKnownText {
    const char* sid;
    const char16_t* name;
    const char16_t* domain;
    SID_NAME_USE use;
};

// Each sid text must parse, because WellKnownAccounts dereferences the result unchecked. The
// aliases 554 to 556 are listed here and not in the table behind BuiltinAliases, so they resolve
// as names and SIDs but FindBuiltinAlias does not find them.
constexpr WellKnownText kWellKnownTexts[] = {
    {"S-1-0-0", u"NULL SID", u"", SidTypeWellKnownGroup},
    {"S-1-1-0", u"Everyone", u"", SidTypeWellKnownGroup},
    {"S-1-2-0", u"LOCAL", u"", SidTypeWellKnownGroup},
    {"S-1-3-0", u"CREATOR OWNER", u"", SidTypeWellKnownGroup},
    {"S-1-3-1", u"CREATOR GROUP", u"", SidTypeWellKnownGroup},
    {"S-1-5-1", u"DIALUP", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-2", u"NETWORK", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-3", u"BATCH", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-4", u"INTERACTIVE", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-6", u"SERVICE", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-7", u"ANONYMOUS LOGON", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-9", u"ENTERPRISE DOMAIN CONTROLLERS", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-10", u"SELF", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-11", u"Authenticated Users", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-13", u"TERMINAL SERVER USER", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-18", u"SYSTEM", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-19", u"LOCAL SERVICE", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-20", u"NETWORK SERVICE", u"NT AUTHORITY", SidTypeWellKnownGroup},
    {"S-1-5-32", u"BUILTIN", u"BUILTIN", SidTypeDomain},
    {"S-1-5-32-554", u"Pre-Windows 2000 Compatible Access", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-555", u"Remote Desktop Users", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-556", u"Network Configuration Operators", u"BUILTIN", SidTypeAlias},
};

struct WellKnown {
    Sid sid;
    const char16_t* name;
    const char16_t* domain;
    SID_NAME_USE use;
};

// The well-known SIDs and every BUILTIN alias, parsed once.
const std::vector<WellKnown>& WellKnownAccounts()
{
    static const std::vector<WellKnown> accounts = [] {
        std::vector<WellKnown> list;
        for (const WellKnownText& known : kWellKnownTexts)
            list.push_back({*Sid::Parse(known.sid), known.name, known.domain, known.use});
        // Every alias goes in whatever its controller flags say, so Account Operators,
        // S-1-5-32-548, resolves on a workstation as well.
        for (const BuiltinAlias& alias : BuiltinAliases())
            list.push_back({BuiltinDomainSid().WithRid(alias.rid), alias.name, u"BUILTIN", SidTypeAlias});
        return list;
    }();
    return accounts;
}

// One account domain as seen from a computer or a domain.
struct AccountDomain {
    const WString* name;
    Sid sid;
    AccountSource accounts;
};

AccountDomain DomainEntry(const Domain& domain) { return {&domain.name, domain.sid, AccountsOf(domain)}; }

// The domain, then the domains it trusts.
void AddDomainAndTrusted(const Network& network, const Domain& home, std::vector<AccountDomain>& visible)
{
    // Another kind of domain adds nothing, not even itself, which leaves a computer there with its
    // own accounts and the well-known ones.
    if (home.kind != DomainKind::Domain) return;
    visible.push_back(DomainEntry(home));
    // Trusts are indexes into network.domains and are followed one step: what a trusted domain
    // trusts in turn stays out.
    for (uint16_t trusted : home.trusted) visible.push_back(DomainEntry(network.domains[trusted]));
}

std::vector<AccountDomain> VisibleDomains(const Network& network, const Computer& at)
{
    std::vector<AccountDomain> visible;
    // The index must be valid for every computer, also one outside a real domain, since the kind
    // is looked at later.
    const Domain& home = network.domains[at.domain];
    // The computer's own accounts come first, so a bare name that exists both here and in the
    // domain means the local one. A controller gets no entry of its own, because its accounts are
    // the domain's.
    if (!at.controller) visible.push_back({&at.name, at.sid, AccountsOf(network, at)});
    AddDomainAndTrusted(network, home, visible);
    return visible;
}

NamedAccount Named(const AccountDomain& domain, const EffectiveAccount& account)
{
    return NamedAccount{domain.sid.WithRid(account.rid), *account.name, *domain.name, account.use};
}

std::optional<NamedAccount> ByRid(const AccountDomain& domain, uint32_t rid)
{
    if (auto account = FindEffective(domain.accounts, rid)) return Named(domain, *account);
    return std::nullopt;
}

std::optional<NamedAccount> ByName(const AccountDomain& domain, std::u16string_view name)
{
    if (auto account = FindEffective(domain.accounts, name)) return Named(domain, *account);
    return std::nullopt;
}

// Points into the database record. The comment is handed on as it is, null included, and details
// are set whatever the account's use.
EffectiveAccount Described(const Account& account)
{
    return {&account.name, account.rid, account.use, account.comment, &account.user, &account};
}

EffectiveAccount Builtin(const BuiltinAccount& builtin)
{
    // A built-in group gets null details; only a user has defaults to point at.
    const UserDetails* details = builtin.use == SidTypeUser ? &DefaultUserDetails(builtin.rid, builtin.use) : nullptr;
    return {&PermanentText(builtin.name), builtin.rid, builtin.use, &PermanentText(builtin.comment), details, nullptr};
}

// Index 2 gets rid 0x7FFF0003. The comment is an empty text and not null, while `described` is
// null since no Account record stands behind the entry.
EffectiveAccount Trust(const std::vector<WString>& accounts, size_t index)
{
    return {&accounts[index], TrustAccountRid(index), SidTypeUser, &PermanentText(u""), &TrustAccountDetails(),
            nullptr};
}

std::optional<NamedAccount> WellKnownOfSid(const Sid& sid)
{
    for (const WellKnown& known : WellKnownAccounts())
        if (known.sid == sid) return NamedAccount{sid, known.name, known.domain, known.use};
    return std::nullopt;
}

// The order decides between equal names: well-known names, then for each visible domain its
// accounts and after them the domain's own name. So for a bare name, an account named like its
// domain hides the domain, while an earlier domain's name wins over an account in a later one.
std::optional<NamedAccount> OfName(const std::vector<AccountDomain>& visible, std::u16string_view account)
{
    AccountName parts = SplitAccountName(account);
    if (parts.name.empty()) return std::nullopt;
    for (const WellKnown& known : WellKnownAccounts()) {
        if (!SameName(known.name, parts.name)) continue;
        // With a domain part both halves must match: NT AUTHORITY\SYSTEM is found here, while
        // Everyone, whose domain is empty, is found only when given bare.
        if (!parts.domain.empty() && !SameName(known.domain, parts.domain)) continue;
        return NamedAccount{known.sid, known.name, known.domain, known.use};
    }
    for (const AccountDomain& domain : visible) {
        if (!parts.domain.empty() && !SameName(*domain.name, parts.domain)) continue;
        if (auto found = ByName(domain, parts.name)) return found;
        if (parts.domain.empty() && SameName(*domain.name, parts.name))
            return NamedAccount{domain.sid, *domain.name, *domain.name, SidTypeDomain};
    }
    return std::nullopt;
}

}  // namespace

std::optional<NamedAccount> AccountOfSid(const Network& network, const Computer& at, const Sid& sid)
{
    if (auto known = WellKnownOfSid(sid)) return known;
    for (const AccountDomain& domain : VisibleDomains(network, at)) {
        if (domain.sid == sid) return NamedAccount{sid, *domain.name, *domain.name, SidTypeDomain};
        // A SID without subauthorities has no rid to split off, hence the count test. An unknown
        // rid does not end the search; the loop goes on to the next domain.
        if (sid.count > 0 && domain.sid == sid.Domain()) {
            if (auto account = ByRid(domain, sid.Rid())) return account;
        }
    }
    return std::nullopt;
}

std::optional<NamedAccount> AccountOfName(const Network& network, const Computer& at, std::u16string_view account)
{
    return OfName(VisibleDomains(network, at), account);
}

// A domain of another kind gives an empty list, so only well-known names resolve for it.
std::optional<NamedAccount> AccountOfName(const Network& network, const Domain& domain, std::u16string_view account)
{
    std::vector<AccountDomain> visible;
    AddDomainAndTrusted(network, domain, visible);
    return OfName(visible, account);
}

bool KnowsDomainOf(const Network& network, const Computer& at, const Sid& sid)
{
    if (sid.count == 0) return false;
    const Sid domain = sid.Domain();
    // BUILTIN is not among the visible domains and needs its own test; S-1-5-32-999 counts as
    // known although no alias has that rid.
    if (domain == BuiltinDomainSid()) return true;
    for (const AccountDomain& visible : VisibleDomains(network, at))
        if (visible.sid == domain) return true;
    return false;
}

AccountSource AccountsOf(const Domain& domain) { return {&domain.accounts, true, &domain.trustAccounts}; }

AccountSource AccountsOf(const Network& network, const Computer& computer)
{
    if (computer.controller) return AccountsOf(network.domains[computer.domain]);
    // The database may be null here, which leaves the computer just its built-in accounts.
    return {computer.accounts.get(), false, nullptr};
}

std::vector<EffectiveAccount> EffectiveAccounts(const AccountSource& source)
{
    const AccountDatabase* database = source.database;
    std::vector<EffectiveAccount> accounts;
    for (const BuiltinAccount& builtin : BuiltinAccounts(source.domain)) {
        // A described account with a built-in rid takes the built-in's place in the list: if rid
        // 500 is described as Root, Root comes first and Administrator is not listed.
        const Account* renamed = database ? database->FindRid(builtin.rid) : nullptr;
        accounts.push_back(renamed ? Described(*renamed) : Builtin(builtin));
    }
    // Accounts with a built-in rid were listed above; skipping them here keeps them from appearing
    // twice.
    if (database)
        for (const Account& account : database->Accounts())
            if (!FindBuiltinAccount(source.domain, account.rid)) accounts.push_back(Described(account));
    if (source.trustAccounts)
        for (size_t i = 0; i < source.trustAccounts->size(); ++i) accounts.push_back(Trust(*source.trustAccounts, i));
    return accounts;
}

std::optional<EffectiveAccount> FindEffective(const AccountSource& source, uint32_t rid)
{
    if (source.database)
        if (const Account* account = source.database->FindRid(rid)) return Described(*account);
    if (const BuiltinAccount* builtin = FindBuiltinAccount(source.domain, rid)) return Builtin(*builtin);
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller
    // rids. With two trust accounts, 0x7FFF0002 gives offset 1 and is found, 0x7FFF0003 gives 2
    // and is not.
    if (source.trustAccounts && rid >= kFirstTrustAccountRid && rid - kFirstTrustAccountRid < source.trustAccounts->size())
        return Trust(*source.trustAccounts, rid - kFirstTrustAccountRid);
    return std::nullopt;
}

std::optional<EffectiveAccount> FindEffective(const AccountSource& source, std::u16string_view name)
{
    const AccountDatabase* database = source.database;
    // Described names come first, so a described account called Guest wins over the built-in
    // Guest, whatever its rid.
    if (database)
        if (const Account* account = database->FindName(name)) return Described(*account);
    for (const BuiltinAccount& builtin : BuiltinAccounts(source.domain)) {
        if (!SameName(builtin.name, name)) continue;
        // A built-in account a description renamed goes by its new name only.
        if (database && database->FindRid(builtin.rid)) continue;
        return Builtin(builtin);
    }
    // Reached too when a renamed built-in was passed over, so a trust account can still answer to
    // the old name.
    if (source.trustAccounts)
        for (size_t i = 0; i < source.trustAccounts->size(); ++i)
            if (SameName((*source.trustAccounts)[i], name)) return Trust(*source.trustAccounts, i);
    return std::nullopt;
}

const AccountDatabase* DatabaseOf(const Network& network, const Computer& computer)
{
    return computer.controller ? &network.domains[computer.domain].accounts : computer.accounts.get();
}

// Has to branch on the controller flag just as DatabaseOf does, since a rid from that database has
// its meaning only under this SID.
const Sid& AccountDomainSid(const Network& network, const Computer& computer)
{
    return computer.controller ? network.domains[computer.domain].sid : computer.sid;
}

}  // namespace sim
