// Which accounts a computer can name: the well-known SIDs and the BUILTIN
// aliases everywhere, its own account domain (a controller's is its
// domain's), its domain when it is a member, and the domains that domain
// trusts.  A domain, seen from its controllers, names the same but for a
// member's own accounts.
#pragma once

#include <optional>
#include <string_view>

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

}  // namespace sim
