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
    const AccountDatabase* database;  // may be null
    bool domain;                      // a domain's database (else a computer's own)
};

AccountDomain DomainEntry(const Domain& domain) { return {&domain.name, domain.sid, &domain.accounts, true}; }

// The domain, then the domains it trusts.
void AddDomainAndTrusted(const Network& network, const Domain& home, std::vector<AccountDomain>& visible)
{
    if (home.kind != DomainKind::Domain) return;
    visible.push_back(DomainEntry(home));
    for (uint16_t trusted : home.trusted) visible.push_back(DomainEntry(network.domains[trusted]));
}

std::vector<AccountDomain> VisibleDomains(const Network& network, const Computer& at)
{
    std::vector<AccountDomain> visible;
    const Domain& home = network.domains[at.domain];
    if (!at.controller) visible.push_back({&at.name, at.sid, at.accounts.get(), false});
    AddDomainAndTrusted(network, home, visible);
    return visible;
}

// The account with `rid` in `domain`: described accounts first (they may
// rename a built-in one), then the built-ins.
std::optional<NamedAccount> ByRid(const AccountDomain& domain, uint32_t rid)
{
    if (domain.database)
        if (const Account* account = domain.database->FindRid(rid))
            return NamedAccount{domain.sid.WithRid(rid), account->name, *domain.name, account->use};
    if (const BuiltinAccount* builtin = FindBuiltinAccount(domain.domain, rid))
        return NamedAccount{domain.sid.WithRid(rid), builtin->name, *domain.name, builtin->use};
    return std::nullopt;
}

std::optional<NamedAccount> ByName(const AccountDomain& domain, std::u16string_view name)
{
    if (domain.database)
        if (const Account* account = domain.database->FindName(name))
            return NamedAccount{domain.sid.WithRid(account->rid), account->name, *domain.name, account->use};
    for (const BuiltinAccount& builtin : BuiltinAccounts(domain.domain)) {
        if (!SameName(builtin.name, name)) continue;
        // A built-in account a description renamed goes by its new name only.
        if (domain.database && domain.database->FindRid(builtin.rid)) continue;
        return NamedAccount{domain.sid.WithRid(builtin.rid), builtin.name, *domain.name, builtin.use};
    }
    return std::nullopt;
}

std::optional<NamedAccount> WellKnownOfSid(const Sid& sid)
{
    for (const WellKnown& known : WellKnownAccounts())
        if (known.sid == sid) return NamedAccount{sid, known.name, known.domain, known.use};
    return std::nullopt;
}

std::optional<NamedAccount> OfName(const std::vector<AccountDomain>& visible, std::u16string_view account)
{
    AccountName parts = SplitAccountName(account);
    if (parts.name.empty()) return std::nullopt;
    for (const WellKnown& known : WellKnownAccounts()) {
        if (!SameName(known.name, parts.name)) continue;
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
    if (domain == BuiltinDomainSid()) return true;
    for (const AccountDomain& visible : VisibleDomains(network, at))
        if (visible.sid == domain) return true;
    return false;
}

const AccountDatabase* DatabaseOf(const Network& network, const Computer& computer)
{
    return computer.controller ? &network.domains[computer.domain].accounts : computer.accounts.get();
}

const Sid& AccountDomainSid(const Network& network, const Computer& computer)
{
    return computer.controller ? network.domains[computer.domain].sid : computer.sid;
}

}  // namespace sim
