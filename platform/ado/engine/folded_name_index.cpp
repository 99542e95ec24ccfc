/*
 * Maps names to their positions through a hash table that ignores letter case. The constructor
 * folds and hashes the names into the table; Find folds the wanted name character by character
 * while hashing and comparing it. Both sides go through Fold, so names that differ only in case
 * reach the same hash and the same probe path.
 */
#include "platform/ado/engine/folded_name_index.h"

#include "platform/wtext.h"

namespace adosql {

namespace {

// ASCII letters fold here; everything else as Windows folds it.
inline char16_t Fold(char16_t c)
{
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    return FoldCase(c);
}

// FNV-1a over the folded characters.
uint32_t FoldedHash(std::u16string_view text)
{
    uint32_t hash = 2166136261u;
    for (char16_t c : text) {
        hash ^= Fold(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

WString FoldedText(std::u16string_view text)
{
    WString folded(text);
    for (auto& c : folded) c = Fold(c);
    return folded;
}

FoldedNameIndex::FoldedNameIndex(const std::vector<WString>& names)
{
    // Five names make the size grow from 8 to 16. At most half the slots fill, so probing always
    // meets an empty one and ends.
    size_t size = 8;
    while (size < names.size() * 2) size *= 2;
    m_slots.resize(size);
    m_folded.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // Stored for duplicates too, since Find indexes m_folded by position.
        m_folded.push_back(FoldedText(names[i]));
        if (Find(names[i]) >= 0) continue;  // a later duplicate
        const uint32_t hash = FoldedHash(m_folded.back());
        size_t at = hash & (size - 1);
        while (m_slots[at].position >= 0) at = (at + 1) & (size - 1);
        m_slots[at] = {hash, static_cast<int>(i)};
    }
}

int FoldedNameIndex::Find(std::u16string_view name) const
{
    if (m_slots.empty()) return -1;
    const uint32_t hash = FoldedHash(name);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.position < 0) return -1;
        if (slot.hash != hash) continue;
        const WString& folded = m_folded[slot.position];
        if (folded.size() != name.size()) continue;
        size_t i = 0;
        while (i < name.size() && Fold(name[i]) == folded[i]) ++i;
        if (i == name.size()) return slot.position;
    }
}

}  // namespace adosql
