#include "pellmoor/os_type.h"

#include "platform/netapi.h"

namespace pellmoor {
namespace {

struct VersionRow {
    DWORD major;
    DWORD minor;
    bool anyMinor;
    DWORD server;
    DWORD workstation;
};

// Windows XP (5.1) is not in this table: an NT computer of that version has
// one bit whatever its role.  Version 5.2 has a bit for servers only, so a
// 5.2 computer without server bits (XP x64) gets none.
constexpr VersionRow kVersions[] = {
    {4, 0, true, kNt4Server, kNt4Workstation},
    {5, 0, false, k2000Server, k2000Professional},
    {5, 2, false, k2003Server, 0},
    {6, 0, false, k2008Server, kVista},
    {6, 1, false, k2008R2Server, kWindows7},
    {6, 2, false, k2012Server, kWindows8},
    {6, 3, false, k2012R2Server, kWindows81},
};

}  // namespace

DWORD OsTypeOf(DWORD major, DWORD minor, DWORD type)
{
    const bool nt = (type & SV_TYPE_NT) != 0;
    const bool server = (type & (SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL | SV_TYPE_DOMAIN_BAKCTRL)) != 0;
    if (major == 5 && minor == 1) return nt ? kXp : 0;
    for (const VersionRow& row : kVersions) {
        if (row.major != major || (!row.anyMinor && row.minor != minor)) continue;
        if (server) return row.server;
        return nt ? row.workstation : 0;
    }
    return 0;
}

}  // namespace pellmoor
