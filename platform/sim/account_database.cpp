/*
 * Stores accounts once and finds them by RID or upper-cased name through two indexes of positions
 * in m_accounts. Add keeps the three in step. Aliases and rights are scanned in order instead, the
 * first match winning.
 */
#include "model.h"
#include "names.h"

namespace sim {

const Account* AccountDatabase::Add(Account account)
{
    // A clash on either key returns the account already there and stores nothing; null means
    // added.
    if (const Account* taken = FindRid(account.rid)) return taken;
    if (const Account* taken = FindName(account.name)) return taken;
    const uint32_t index = static_cast<uint32_t>(m_accounts.size());
    // Both indexes are filled before the move below, which may empty account.name.
    m_byRid.emplace(account.rid, index);
    m_byName.emplace(ToUpperText(account.name), index);
    m_accounts.push_back(std::move(account));
    return nullptr;
}

const Account* AccountDatabase::FindRid(uint32_t rid) const
{
    auto found = m_byRid.find(rid);
    return found == m_byRid.end() ? nullptr : &m_accounts[found->second];
}

const Account* AccountDatabase::FindName(std::u16string_view name) const
{
    // Folded as in Add, or the key would miss.
    auto found = m_byName.find(ToUpperText(WString(name)));
    return found == m_byName.end() ? nullptr : &m_accounts[found->second];
}

const AliasMembers* AccountDatabase::FindBuiltinAlias(uint32_t rid) const
{
    for (const AliasMembers& alias : builtinAliases)
        if (alias.rid == rid) return &alias;
    return nullptr;
}

const RightHolders* AccountDatabase::FindRight(std::u16string_view right) const
{
    for (const RightHolders& holders : rights)
        if (SameName(holders.right, right)) return &holders;
    return nullptr;
}

}  // namespace sim
