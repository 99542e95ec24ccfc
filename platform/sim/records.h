// Builds the one-block buffers the enumeration calls hand out: an array of
// fixed records followed by the texts (and SIDs, bytes) they point to, so
// one release call frees everything.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buffers.h"
#include "sid.h"

namespace sim {

template <typename T>
class Records {
public:
    explicit Records(size_t count) : m_records(count) {}

    size_t size() const { return m_records.size(); }
    T& operator[](size_t index) { return m_records[index]; }

    // Points `field` (a member of one of the records) at a terminated copy of `text`.
    void Text(WCHAR*& field, std::u16string_view text)
    {
        Place(&field, text.data(), text.size() * sizeof(WCHAR), sizeof(WCHAR), sizeof(WCHAR));
    }
    // Null when there is no text.
    void OptionalText(WCHAR*& field, const WString* text)
    {
        if (text) Text(field, *text);
    }
    void SidField(PSID& field, const Sid& sid)
    {
        std::string bytes(sid.Length(), '\0');
        sid.WriteRecord(bytes.data());
        Place(&field, bytes.data(), bytes.size(), 4, 0);
    }
    template <typename P>
    void Bytes(P*& field, const void* data, size_t bytes)
    {
        Place(&field, data, bytes, 8, 0);
    }

    // The block, released by the family's call; null for no records or
    // when memory runs out.
    void* Finish(BufferKind kind)
    {
        if (m_records.empty()) return nullptr;
        const size_t fixed = Align(m_records.size() * sizeof(T), 8);
        auto* block = static_cast<char*>(AllocateBuffer(kind, fixed + m_tail.size()));
        if (!block) return nullptr;
        std::memcpy(block, m_records.data(), m_records.size() * sizeof(T));
        if (!m_tail.empty()) std::memcpy(block + fixed, m_tail.data(), m_tail.size());
        for (const auto& [fieldOffset, tailOffset] : m_patches) {
            void* target = block + fixed + tailOffset;
            std::memcpy(block + fieldOffset, &target, sizeof target);
        }
        return block;
    }

private:
    static size_t Align(size_t value, size_t to) { return (value + to - 1) / to * to; }

    void Place(void* field, const void* data, size_t bytes, size_t align, size_t terminator)
    {
        size_t fieldOffset = static_cast<size_t>(static_cast<char*>(field) - reinterpret_cast<char*>(m_records.data()));
        m_tail.resize(Align(m_tail.size(), align));
        size_t at = m_tail.size();
        m_tail.append(static_cast<const char*>(data), bytes);
        m_tail.append(terminator, '\0');
        m_patches.emplace_back(fieldOffset, at);
    }

    std::vector<T> m_records;
    std::string m_tail;
    std::vector<std::pair<size_t, size_t>> m_patches;
};

// Bytes a text takes in such a buffer (with its terminator).
inline size_t TextBytes(std::u16string_view text) { return (text.size() + 1) * sizeof(WCHAR); }

}  // namespace sim
