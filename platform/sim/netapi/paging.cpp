/*
 * Builds a page by adding entries one at a time until the list ends, a partial answer's limit is
 * reached or the preferred length would be passed, then notes whether entries remain.
 */
#include "paging.h"

namespace sim {

Page ChoosePage(size_t total, size_t first, DWORD preferredLength, const Target& target,
                const std::function<size_t(size_t)>& entryBytes)
{
    Page page;
    // A start past the end is pulled back to the end; otherwise the subtraction below would wrap
    // around. The page is then empty and nothing more is announced.
    page.first = first < total ? first : total;
    size_t limit = total - page.first;
    if (target.partial && target.partialEntries < limit) limit = target.partialEntries;
    size_t used = 0;
    while (page.count < limit) {
        size_t bytes = entryBytes(page.first + page.count);
        // Skipped for the first entry, so one that is too large still goes out and the caller
        // makes progress. With sizes 50 and 40 and a length of 60 the page holds one entry, as 50
        // + 40 is 90.
        if (preferredLength != MAX_PREFERRED_LENGTH && page.count > 0 && used + bytes > preferredLength) break;
        used += bytes;
        ++page.count;
    }
    page.more = page.first + page.count < total;
    return page;
}

}  // namespace sim
