/*
 * Finds registry keys, values, services, computers and domains by name, letter case ignored.
 * Subkeys are binary searched, so they must stay in name order; values and services are scanned
 * and the first match wins. Computers and domains go through maps from upper-cased name to
 * position, which must be filled before a search.
 */
#include "model.h"

#include <algorithm>

#include "names.h"

namespace sim {

const RegistryKey* RegistryKey::Find(std::u16string_view name) const
{
    auto found =
        std::lower_bound(subkeys.begin(), subkeys.end(), name,
                         [](const RegistryKey& key, std::u16string_view n) { return CompareNames(*key.name, n) < 0; });
    // The search stops at the first key not below the name, which may be another key: looking for
    // "B" among "A" and "C" lands on "C".
    if (found == subkeys.end() || CompareNames(*found->name, name) != 0) return nullptr;
    return &*found;
}

const RegistryValue* RegistryKey::FindValue(std::u16string_view name) const
{
    for (const RegistryValue& value : values)
        if (CompareNames(*value.name, name) == 0) return &value;
    return nullptr;
}

const Service* Computer::FindService(std::u16string_view name) const
{
    if (!services) return nullptr;
    for (const Service& service : *services)
        if (CompareNames(*service.name, name) == 0) return &service;
    return nullptr;
}

const Computer* Network::FindComputer(std::u16string_view name) const
{
    auto found = m_computerIndex.find(ToUpperText(WString(name)));
    return found == m_computerIndex.end() ? nullptr : &computers[found->second];
}

const Domain* Network::FindDomain(std::u16string_view name) const
{
    auto found = m_domainIndex.find(ToUpperText(WString(name)));
    return found == m_domainIndex.end() ? nullptr : &domains[found->second];
}

uint32_t Network::IndexComputer(const WString& name, uint32_t index)
{
    return m_computerIndex.emplace(ToUpperText(name), index).first->second;
}

void Network::BuildIndexes()
{
    m_domainIndex.clear();
    // The computer map is not cleared first, so entries already made through IndexComputer stay
    // and the first holder of a name keeps it.
    for (uint32_t i = 0; i < computers.size(); ++i) IndexComputer(computers[i].name, i);
    for (uint16_t i = 0; i < domains.size(); ++i) m_domainIndex.emplace(ToUpperText(domains[i].name), i);
}

}  // namespace sim
