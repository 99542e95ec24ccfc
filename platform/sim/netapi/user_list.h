// The user accounts a computer answers for, as the user and group calls
// hand them out: the account domain's Administrator and Guest (or the
// accounts that rename them), its described user and computer accounts, and
// at a domain controller the interdomain trust accounts of the domains that
// trust its domain (accounts.h says which rids they have).
#pragma once

#include <optional>
#include <vector>

#include "platform/sim/model.h"
#include "platform/sim/security/accounts.h"

namespace sim {

// The accounts NetUserEnum lists with `filter` (0: every kind), in order.
std::vector<EffectiveAccount> UsersOf(const Network& network, const Computer& computer, DWORD filter);
// One account by name, letter case ignored; none when no user or computer
// account has it.
std::optional<EffectiveAccount> FindUser(const Network& network, const Computer& computer, std::u16string_view name);

}  // namespace sim
