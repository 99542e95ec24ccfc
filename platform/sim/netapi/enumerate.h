// The common shape of the network family's enumerations: reach the
// computer, choose the page, build the records, answer ERROR_MORE_DATA while
// entries remain.
#pragma once

#include <functional>

#include "paging.h"
#include "platform/sim/records.h"

namespace sim {

// Expects StartEnumeration to have succeeded first, since `bufptr` and `entriesread` are written
// here unchecked.
template <typename Record, typename Resume, typename Entry>
NET_API_STATUS HandOut(const Target& target, const std::vector<Entry>& entries, DWORD prefmaxlen, LPBYTE* bufptr,
                       LPDWORD entriesread, LPDWORD totalentries, Resume* resume,
                       const std::function<size_t(const Entry&)>& bytes,
                       const std::function<void(Records<Record>&, size_t, const Entry&)>& fill)
{
    Page page =
        ChoosePage(entries.size(), ResumeFrom(resume), prefmaxlen, target, [&](size_t i) { return bytes(entries[i]); });
    Records<Record> records(page.count);
    // Records count from 0 within the page, entries from the page's start: with page.first 10,
    // record 2 is filled from entry 12.
    for (size_t i = 0; i < page.count; ++i) fill(records, i, entries[page.first + i]);
    *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    // A null buffer is a failure only when the page has entries; an empty page still succeeds.
    if (page.count && !*bufptr) return ERROR_NOT_ENOUGH_MEMORY;
    *entriesread = static_cast<DWORD>(page.count);
    // Counts the whole list, not what remains after the resume point.
    if (totalentries) *totalentries = static_cast<DWORD>(entries.size());
    // Set only once the buffer exists, so a call that ran out of memory can be repeated from the
    // same place.
    SetResume(resume, page);
    return page.more ? ERROR_MORE_DATA : NERR_Success;
}

inline NET_API_STATUS StartEnumeration(LPBYTE* bufptr, LPDWORD entriesread, LPDWORD totalentries)
{
    if (!bufptr || !entriesread) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    *entriesread = 0;
    if (totalentries) *totalentries = 0;
    return NERR_Success;
}

}  // namespace sim
