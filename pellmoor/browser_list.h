// One answer of the network's browser (NetServerEnum from this computer):
// the computers of a domain or the domains of the network, read in one batch
// and held until the listing goes away.
#pragma once

#include <vector>

#include "platform/handles.h"
#include "platform/netapi.h"

namespace pellmoor {

class BrowserList {
public:
    // The NT computers of `domain` (this computer's domain when null or
    // empty), with their versions and type bits.
    static BrowserList Computers(const WCHAR* domain);
    // The domains and workgroups the browser knows.
    static BrowserList Domains();

    NET_API_STATUS Status() const { return m_status; }
    // Whether the browser answered with entries to use: completely, or with
    // the part it could give (ERROR_MORE_DATA).
    bool Answered() const { return m_status == NERR_Success || m_status == ERROR_MORE_DATA; }

    // The names of the entries read, in the browser's order; computers only
    // when their OS type passes `osTypeFilter` (0 lists every one).  The
    // texts live as long as this listing.
    std::vector<const WCHAR*> Names(DWORD osTypeFilter = 0) const;

private:
    BrowserList(DWORD level, DWORD serverType, const WCHAR* domain);

    DWORD m_level;
    platform::NetBuffer<> m_buffer;
    DWORD m_entriesRead = 0;
    NET_API_STATUS m_status = NERR_Success;
};

}  // namespace pellmoor
