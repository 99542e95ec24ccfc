// How many entries of an enumeration one call hands out: those that fit the
// caller's preferred length (at least one), fewer when a MoreData fault
// says so, from the resume position on.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/netapi.h"
#include "platform/sim/gate.h"

namespace sim {

struct Page {
    size_t first = 0;
    size_t count = 0;
    bool more = false;  // entries remain: the call answers ERROR_MORE_DATA
};

// `entryBytes(i)` is the room entry i takes (record and texts).
Page ChoosePage(size_t total, size_t first, DWORD preferredLength, const Target& target,
                const std::function<size_t(size_t)>& entryBytes);

// The resume position a call starts from (0 without a handle).
inline size_t ResumeFrom(const DWORD* resume) { return resume ? *resume : 0; }
inline size_t ResumeFrom(const DWORD_PTR* resume) { return resume ? static_cast<size_t>(*resume) : 0; }

// Where the next call goes on: past this page, or 0 at the end.
template <typename Handle>
void SetResume(Handle* resume, const Page& page)
{
    if (resume) *resume = page.more ? static_cast<Handle>(page.first + page.count) : 0;
}

}  // namespace sim
