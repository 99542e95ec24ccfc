// Which accounts a computer can name: the well-known SIDs and the BUILTIN
// aliases everywhere, its own account domain (a controller's is its
// domain's), its domain when it is a member, and the domains that domain
// trusts.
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

}  // namespace sim
