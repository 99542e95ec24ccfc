/*
 * Gathers a module's message tables by language and picks the one a message request should read.
 * Tables are immutable once made and held by shared pointer, so adding messages to a language
 * swaps in a new table instead of changing the old one. ForLanguage then tries languages from the
 * closest to the most general, using Exact for each step.
 */
#include "message_resources.h"

#include "platform/kernel.h"

namespace sim {

namespace {
constexpr uint16_t kEnglishUnitedStates = 0x0409;
}  // namespace

void MessageResources::Add(uint16_t language, std::vector<std::pair<DWORD, WString>> messages)
{
    // A module may hold several tables of one language (under several
    // resource names); FormatMessageW sees them as one.
    for (auto& [held, table] : m_tables) {
        if (held != language) continue;
        std::vector<std::pair<DWORD, WString>> merged = table->Messages();
        // Messages already held win over new ones with the same number. The merged list is out of
        // order here; the MessageTable constructor sorts it.
        for (auto& message : messages)
            if (!table->Find(message.first)) merged.push_back(std::move(message));
        table = std::make_shared<const MessageTable>(std::move(merged));
        return;
    }
    m_tables.emplace_back(language, std::make_shared<const MessageTable>(std::move(messages)));
}

void MessageResources::Add(uint16_t language, std::shared_ptr<const MessageTable> table)
{
    m_tables.emplace_back(language, std::move(table));
}

const MessageTable* MessageResources::Exact(uint16_t language) const
{
    for (const auto& [held, table] : m_tables)
        if (held == language) return table.get();
    return nullptr;
}

const MessageTable* MessageResources::ForLanguage(DWORD language, DWORD& failure) const
{
    if (m_tables.empty()) {
        failure = ERROR_RESOURCE_TYPE_NOT_FOUND;
        return nullptr;
    }
    // Set before the search, so `failure` means something only when null is returned.
    failure = ERROR_RESOURCE_LANG_NOT_FOUND;
    // Language identifiers have 16 bits. Without this check the cast would turn 0x10409 into
    // 0x0409 and find a table nobody asked for.
    if (language > 0xFFFF) return nullptr;
    const uint16_t wanted = static_cast<uint16_t>(language);
    if (wanted == 0) {
        if (const MessageTable* table = Exact(0)) return table;
        if (const MessageTable* table = Exact(kEnglishUnitedStates)) return table;
        return m_tables.front().second.get();
    }
    const bool userOrSystemDefault = PRIMARYLANGID(wanted) == LANG_NEUTRAL &&
                                     (SUBLANGID(wanted) == SUBLANG_DEFAULT || SUBLANGID(wanted) == SUBLANG_SYS_DEFAULT);
    const uint16_t language16 = userOrSystemDefault ? kEnglishUnitedStates : wanted;
    if (const MessageTable* table = Exact(language16)) return table;
    // For 0x0809 the search goes 0x0809, then 0x0009, then 0.
    if (const MessageTable* table = Exact(MAKELANGID(PRIMARYLANGID(language16), SUBLANG_NEUTRAL))) return table;
    return Exact(0);
}

std::shared_ptr<const MessageResources> NetworkMessageResources()
{
    // Built once, on the first call, and shared by all callers; the language initialises a static
    // local under a lock, so threads may race to be first.
    static const auto resources = [] {
        auto made = std::make_shared<MessageResources>();
        made->Add(kEnglishUnitedStates, NetworkMessages());
        return std::shared_ptr<const MessageResources>(std::move(made));
    }();
    return resources;
}

}  // namespace sim
