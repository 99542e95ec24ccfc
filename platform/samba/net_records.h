// The Windows side of the samba backend's network calls: the one-block
// buffers they hand out (records, then the texts and bytes the records
// point to, from NetApiBufferAllocate, so NetApiBufferFree releases them as
// any other), the pages of an enumeration (ERROR_MORE_DATA and the resume
// handle, as Windows pages), and the computer a call names.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/netapi.h"
#include "platform/wtext.h"

namespace samba {

template <typename Record>
class RecordBlock {
public:
    explicit RecordBlock(size_t count) : m_records(count) {}

    size_t size() const { return m_records.size(); }
    Record& operator[](size_t index) { return m_records[index]; }

    // Points `field` of one of the records at a terminated wide copy of `text`.
    void Text(WCHAR*& field, const std::string& text)
    {
        const WString wide = FromUtf8(text);
        Place(&field, wide.data(), wide.size() * sizeof(WCHAR), alignof(WCHAR), sizeof(WCHAR));
    }
    template <typename Pointer>
    void Bytes(Pointer*& field, const std::vector<uint8_t>& bytes)
    {
        Place(&field, bytes.data(), bytes.size(), 8, 0);
    }

    // The block into *out (null for no records).
    NET_API_STATUS Finish(LPBYTE* out)
    {
        *out = nullptr;
        if (m_records.empty()) return NERR_Success;
        const size_t fixed = Align(m_records.size() * sizeof(Record), 8);
        LPVOID block = nullptr;
        if (NetApiBufferAllocate(static_cast<DWORD>(fixed + m_tail.size()), &block) != NERR_Success || !block)
            return ERROR_NOT_ENOUGH_MEMORY;
        auto* bytes = static_cast<char*>(block);
        std::memcpy(bytes, m_records.data(), m_records.size() * sizeof(Record));
        if (!m_tail.empty()) std::memcpy(bytes + fixed, m_tail.data(), m_tail.size());
        for (const auto& [field, at] : m_patches) {
            void* target = bytes + fixed + at;
            std::memcpy(bytes + field, &target, sizeof target);
        }
        *out = static_cast<LPBYTE>(block);
        return NERR_Success;
    }

private:
    static size_t Align(size_t value, size_t to) { return (value + to - 1) / to * to; }

    void Place(void* field, const void* data, size_t bytes, size_t align, size_t terminator)
    {
        const size_t offset =
            static_cast<size_t>(static_cast<char*>(field) - reinterpret_cast<char*>(m_records.data()));
        m_tail.resize(Align(m_tail.size(), align));
        m_patches.emplace_back(offset, m_tail.size());
        m_tail.append(static_cast<const char*>(data), bytes);
        m_tail.append(terminator, '\0');
    }

    std::vector<Record> m_records;
    std::string m_tail;
    std::vector<std::pair<size_t, size_t>> m_patches;
};

// A call that answers one record: `fill(block, record)`, then the block into *out.
template <typename Record, typename Fill>
NET_API_STATUS OneRecord(LPBYTE* out, Fill fill)
{
    RecordBlock<Record> block(1);
    fill(block, block[0]);
    return block.Finish(out);
}

// Room a text takes in a block (for the preferred length of a page).
inline size_t TextBytes(const std::string& text) { return (text.size() + 1) * sizeof(WCHAR); }

// The entries of `entries` from the resume position that fit `prefmaxlen`
// (at least one), into *bufptr: ERROR_MORE_DATA while entries remain, with
// the resume handle at the next one (0 at the end).
template <typename Record, typename Entry, typename Resume>
NET_API_STATUS HandOut(const std::vector<Entry>& entries, DWORD prefmaxlen, LPBYTE* bufptr, LPDWORD entriesread,
                       LPDWORD totalentries, Resume* resume, const std::function<size_t(const Entry&)>& bytes,
                       const std::function<void(RecordBlock<Record>&, Record&, const Entry&)>& fill)
{
    const size_t first = resume ? static_cast<size_t>(*resume) : 0;
    size_t count = 0, used = 0;
    while (first + count < entries.size()) {
        const size_t next = bytes(entries[first + count]);
        if (count > 0 && prefmaxlen != MAX_PREFERRED_LENGTH && used + next > prefmaxlen) break;
        used += next;
        ++count;
    }
    RecordBlock<Record> block(count);
    for (size_t i = 0; i < count; ++i) fill(block, block[i], entries[first + i]);
    if (NET_API_STATUS status = block.Finish(bufptr)) return status;
    const bool more = first + count < entries.size();
    *entriesread = static_cast<DWORD>(count);
    if (totalentries) *totalentries = static_cast<DWORD>(entries.size());
    if (resume) *resume = more ? static_cast<Resume>(first + count) : 0;
    return more ? ERROR_MORE_DATA : NERR_Success;
}

// Clears the outputs of an enumeration; ERROR_INVALID_PARAMETER without them.
inline NET_API_STATUS StartList(LPBYTE* bufptr, LPDWORD entriesread, LPDWORD totalentries)
{
    if (!bufptr || !entriesread) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    *entriesread = 0;
    if (totalentries) *totalentries = 0;
    return NERR_Success;
}

// The computer a call names, as Samba takes it (no backslashes); a null or
// empty name is the configured server.  ERROR_BAD_NETPATH when there is none.
NET_API_STATUS ServerOf(LPCWSTR name, std::string& server);

// libnetapi's answer where Windows answers otherwise.
NET_API_STATUS WindowsStatus(uint32_t status);

}  // namespace samba
