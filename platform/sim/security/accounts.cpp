#include "accounts.h"

#include <vector>

#include "platform/sim/names.h"

namespace sim {

namespace {

struct WellKnown {
    const char* sid;
    const char16_t* name;
    const char16_t* domain;
    SID_NAME_USE use;
};

constexpr WellKnown kWellKnown[] = {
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
    {"S-1-5-32-544", u"Administrators", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-545", u"Users", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-546", u"Guests", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-547", u"Power Users", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-548", u"Account Operators", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-549", u"Server Operators", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-550", u"Print Operators", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-551", u"Backup Operators", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-552", u"Replicator", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-554", u"Pre-Windows 2000 Compatible Access", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-555", u"Remote Desktop Users", u"BUILTIN", SidTypeAlias},
    {"S-1-5-32-556", u"Network Configuration Operators", u"BUILTIN", SidTypeAlias},
};

struct Builtin {
    uint32_t rid;
    const char16_t* name;
    SID_NAME_USE use;
};
constexpr Builtin kDomainBuiltins[] = {
    {500, u"Administrator", SidTypeUser},       {501, u"Guest", SidTypeUser},
    {512, u"Domain Admins", SidTypeGroup},      {513, u"Domain Users", SidTypeGroup},
    {514, u"Domain Guests", SidTypeGroup},      {515, u"Domain Computers", SidTypeGroup},
    {516, u"Domain Controllers", SidTypeGroup},
};
constexpr Builtin kMachineBuiltins[] = {
    {500, u"Administrator", SidTypeUser},
    {501, u"Guest", SidTypeUser},
    {513, u"None", SidTypeGroup},
};

// One account domain as seen from a computer.
struct AccountDomain {
    const WString* name;
    Sid sid;
    const std::vector<Account>* accounts;  // may be null
    const Builtin* builtins;
    size_t builtinCount;
};

std::vector<AccountDomain> VisibleDomains(const Network& network, const Computer& at)
{
    std::vector<AccountDomain> visible;
    const Domain& home = network.domains[at.domain];
    auto domainEntry = [](const Domain& domain) {
        return AccountDomain{&domain.name, domain.sid, &domain.accounts, kDomainBuiltins, std::size(kDomainBuiltins)};
    };
    if (at.controller) {
        visible.push_back(domainEntry(home));
    } else {
        visible.push_back({&at.name, at.sid, at.accounts.get(), kMachineBuiltins, std::size(kMachineBuiltins)});
        if (home.kind == DomainKind::Domain) visible.push_back(domainEntry(home));
    }
    if (home.kind == DomainKind::Domain)
        for (uint16_t trusted : home.trusted) visible.push_back(domainEntry(network.domains[trusted]));
    return visible;
}

// The account with `rid` in `domain`: described accounts first (they may
// rename a built-in one), then the built-ins.
std::optional<NamedAccount> ByRid(const AccountDomain& domain, uint32_t rid)
{
    if (domain.accounts)
        for (const Account& account : *domain.accounts)
            if (account.rid == rid)
                return NamedAccount{domain.sid.WithRid(rid), account.name, *domain.name, account.use};
    for (size_t i = 0; i < domain.builtinCount; ++i)
        if (domain.builtins[i].rid == rid)
            return NamedAccount{domain.sid.WithRid(rid), domain.builtins[i].name, *domain.name, domain.builtins[i].use};
    return std::nullopt;
}

std::optional<NamedAccount> ByName(const AccountDomain& domain, std::u16string_view name)
{
    if (domain.accounts)
        for (const Account& account : *domain.accounts)
            if (SameName(account.name, name))
                return NamedAccount{domain.sid.WithRid(account.rid), account.name, *domain.name, account.use};
    for (size_t i = 0; i < domain.builtinCount; ++i) {
        const Builtin& builtin = domain.builtins[i];
        if (!SameName(builtin.name, name)) continue;
        bool renamed = false;
        if (domain.accounts)
            for (const Account& account : *domain.accounts)
                if (account.rid == builtin.rid) renamed = true;
        if (!renamed) return NamedAccount{domain.sid.WithRid(builtin.rid), builtin.name, *domain.name, builtin.use};
    }
    return std::nullopt;
}

// The well-known SIDs parsed once: lookups by SID come for every entry of
// every access list a report reads.
const std::vector<Sid>& WellKnownSids()
{
    static const std::vector<Sid> sids = [] {
        std::vector<Sid> parsed;
        for (const WellKnown& known : kWellKnown) parsed.push_back(*Sid::Parse(known.sid));
        return parsed;
    }();
    return sids;
}

}  // namespace

std::optional<NamedAccount> AccountOfSid(const Network& network, const Computer& at, const Sid& sid)
{
    const std::vector<Sid>& wellKnown = WellKnownSids();
    for (size_t i = 0; i < wellKnown.size(); ++i)
        if (wellKnown[i] == sid) return NamedAccount{sid, kWellKnown[i].name, kWellKnown[i].domain, kWellKnown[i].use};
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
    AccountName parts = SplitAccountName(account);
    if (parts.name.empty()) return std::nullopt;
    for (const WellKnown& known : kWellKnown) {
        if (!SameName(known.name, parts.name)) continue;
        if (!parts.domain.empty() && !SameName(known.domain, parts.domain)) continue;
        return NamedAccount{*Sid::Parse(known.sid), known.name, known.domain, known.use};
    }
    for (const AccountDomain& domain : VisibleDomains(network, at)) {
        if (!parts.domain.empty() && !SameName(*domain.name, parts.domain)) continue;
        if (auto found = ByName(domain, parts.name)) return found;
        if (parts.domain.empty() && SameName(*domain.name, parts.name))
            return NamedAccount{domain.sid, *domain.name, *domain.name, SidTypeDomain};
    }
    return std::nullopt;
}

}  // namespace sim
