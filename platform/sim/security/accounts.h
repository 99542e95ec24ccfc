// Which accounts a computer can name: the well-known SIDs and the BUILTIN
// aliases everywhere, its own account domain (a controller's is its
// domain's), its domain when it is a member, and the domains that domain
// trusts.  A domain, seen from its controllers, names the same but for a
// member's own accounts.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/sim/model.h"

namespace sim {

struct NamedAccount {
    Sid sid;
    WString name;
    WString domain;  // empty for well-known SIDs such as Everyone
    SID_NAME_USE use;
};

std::optional<NamedAccount> AccountOfSid(const Network& network, const Computer& at, const Sid& sid);
// "NAME" or "DOMAIN\NAME"; a domain's name alone gives the domain.
std::optional<NamedAccount> AccountOfName(const Network& network, const Computer& at, std::u16string_view account);
// The same as a domain's controllers resolve it.
std::optional<NamedAccount> AccountOfName(const Network& network, const Domain& domain, std::u16string_view account);
// Whether `sid` lies in an account domain `at` knows (a SID there that
// names no account is a deleted account's).
bool KnowsDomainOf(const Network& network, const Computer& at, const Sid& sid);

// The account database a computer answers for: its domain's at a
// controller, its own otherwise (null when it has none described).
const AccountDatabase* DatabaseOf(const Network& network, const Computer& computer);
// The SID of that database's account domain.
const Sid& AccountDomainSid(const Network& network, const Computer& computer);

// The accounts of one account domain as every call sees them, described
// or not: a domain's (its controllers answer for it) or a computer's own.
struct AccountSource {
    const AccountDatabase* database = nullptr;  // null: nothing described
    bool domain = false;                        // a domain's (its built-ins are Domain Admins ...)
    // A domain's interdomain trust accounts, which have no rids of their
    // own in the description; null for a computer's own accounts.
    const std::vector<WString>* trustAccounts = nullptr;
};
AccountSource AccountsOf(const Domain& domain);
// The source a computer answers for (its domain's at a controller).
AccountSource AccountsOf(const Network& network, const Computer& computer);

// The rid of a domain's trust account `index` (in `trustAccounts`'
// order): 0x7FFF0001 on, a range the loader keeps described domain
// accounts out of.
constexpr uint32_t kFirstTrustAccountRid = 0x7FFF0001;
constexpr uint32_t TrustAccountRid(size_t index) { return kFirstTrustAccountRid + static_cast<uint32_t>(index); }

// One account as the calls hand it out: a built-in account (Administrator,
// Guest, the global groups) or the described account with its rid, which
// renames it; a described account; or a trust account.
struct EffectiveAccount {
    const WString* name;
    uint32_t rid;
    SID_NAME_USE use;
    const WString* comment;      // null: the record's comment is null
    const UserDetails* details;  // users and computer accounts
    const Account* described;    // null for a built-in no description renames, or a trust account
};
// The built-in accounts in their order (renamed ones under their new names),
// then the described accounts that are no built-in ones in the order
// described, then the trust accounts.
std::vector<EffectiveAccount> EffectiveAccounts(const AccountSource& source);
// One of them by rid, or by name (letter case ignored; a renamed built-in
// goes by its new name only).
std::optional<EffectiveAccount> FindEffective(const AccountSource& source, uint32_t rid);
std::optional<EffectiveAccount> FindEffective(const AccountSource& source, std::u16string_view name);

}  // namespace sim
