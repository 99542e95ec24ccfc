/*
 * Asks the browser once, in the constructor, and turns the raw reply into names on request.
 * Computers and Domains choose the information level, and Names has to read the buffer by that
 * same level, because the entries of levels 100 and 101 differ in layout. The names are not copied
 * but point into the buffer that the object owns.
 */
#include "pellmoor/browser_list.h"

#include "pellmoor/os_type.h"

namespace pellmoor {

BrowserList::BrowserList(DWORD level, DWORD serverType, const WCHAR* domain) : m_level(level)
{
    DWORD totalEntries = 0;
    m_status = NetServerEnum(nullptr, level, m_buffer.put(), MAX_PREFERRED_LENGTH, &m_entriesRead, &totalEntries,
                             serverType, domain && *domain ? domain : nullptr, nullptr);
    // A failed call may still have said how many it read; nothing of it is usable.
    if (!Answered() || !m_buffer) m_entriesRead = 0;
}

BrowserList BrowserList::Computers(const WCHAR* domain) { return BrowserList(101, SV_TYPE_NT, domain); }

BrowserList BrowserList::Domains() { return BrowserList(100, SV_TYPE_DOMAIN_ENUM, nullptr); }

std::vector<const WCHAR*> BrowserList::Names(DWORD osTypeFilter) const
{
    std::vector<const WCHAR*> names;
    names.reserve(m_entriesRead);
    for (DWORD i = 0; i < m_entriesRead; ++i) {
        // Level 100 entries carry neither version nor type bits, so the filter has no effect on
        // them.
        if (m_level == 100) {
            names.push_back(reinterpret_cast<const SERVER_INFO_100*>(m_buffer.get())[i].sv100_name);
            continue;
        }
        const SERVER_INFO_101& entry = reinterpret_cast<const SERVER_INFO_101*>(m_buffer.get())[i];
        if (PassesFilter(OsTypeOf(entry.sv101_version_major, entry.sv101_version_minor, entry.sv101_type),
                         osTypeFilter))
            names.push_back(entry.sv101_name);
    }
    return names;
}

}  // namespace pellmoor
