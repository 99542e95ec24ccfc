/*
 * Picks the user accounts out of a computer's effective accounts, as a filtered list or by one
 * name. Both ways apply the same test of the account's kind, so groups and aliases appear in
 * neither, but only the list looks at the caller's filter.
 */
#include "user_list.h"

namespace sim {

namespace {

bool Listed(DWORD filter, uint32_t flags)
{
    if (filter == 0) return true;
    // Each filter bit is paired with its own account flag, and one matching pair is enough. A
    // nonzero filter with none of these five bits lists nothing.
    if ((filter & FILTER_NORMAL_ACCOUNT) && (flags & UF_NORMAL_ACCOUNT)) return true;
    if ((filter & FILTER_TEMP_DUPLICATE_ACCOUNT) && (flags & UF_TEMP_DUPLICATE_ACCOUNT)) return true;
    if ((filter & FILTER_INTERDOMAIN_TRUST_ACCOUNT) && (flags & UF_INTERDOMAIN_TRUST_ACCOUNT)) return true;
    if ((filter & FILTER_WORKSTATION_TRUST_ACCOUNT) && (flags & UF_WORKSTATION_TRUST_ACCOUNT)) return true;
    if ((filter & FILTER_SERVER_TRUST_ACCOUNT) && (flags & UF_SERVER_TRUST_ACCOUNT)) return true;
    return false;
}

bool IsUser(const EffectiveAccount& account) { return account.use == SidTypeUser || account.use == SidTypeComputer; }

}  // namespace

std::vector<EffectiveAccount> UsersOf(const Network& network, const Computer& computer, DWORD filter)
{
    std::vector<EffectiveAccount> users;
    for (const EffectiveAccount& account : EffectiveAccounts(AccountsOf(network, computer)))
        if (IsUser(account) && Listed(filter, account.details->flags)) users.push_back(account);
    return users;
}

std::optional<EffectiveAccount> FindUser(const Network& network, const Computer& computer, std::u16string_view name)
{
    auto account = FindEffective(AccountsOf(network, computer), name);
    if (account && IsUser(*account)) return account;
    return std::nullopt;
}

}  // namespace sim
