// The user accounts a computer answers for, as the user and group calls
// hand them out: the account domain's Administrator and Guest (or the
// accounts that rename them), its described user and computer accounts, and
// at a domain controller the interdomain trust accounts of the domains that
// trust its domain.
#pragma once

#include <vector>

#include "platform/sim/model.h"

namespace sim {

struct UserEntry {
    const WString* name;
    uint32_t rid;
    const WString* comment;
    const UserDetails* details;
};

// The accounts NetUserEnum lists with `filter` (0: every kind), in order.
std::vector<UserEntry> UsersOf(const Network& network, const Computer& computer, DWORD filter);
// One account by name, letter case ignored; false when there is none.
bool FindUser(const Network& network, const Computer& computer, std::u16string_view name, UserEntry& user);

}  // namespace sim
