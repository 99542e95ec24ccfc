// The OS-type value of a computer: one bit (or, for Windows 6.1, a pair of
// bits) per version and role, the set the computer-list filters test.
#include "corvane/collectors/domain/domain_info.h"

namespace corvane {

DWORD DomainInfo::GetOSType(DWORD majorVersion, DWORD minorVersion, DWORD typeBits)
{
    const bool server = (typeBits & (SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL | SV_TYPE_DOMAIN_BAKCTRL)) != 0;
    const bool workstation = (typeBits & SV_TYPE_NT) != 0;
    struct Values {
        DWORD server, workstation;
    };
    Values values{0, 0};
    if (majorVersion == 4) {
        values = {0x0001, 0x0002};
    } else if (majorVersion == 5) {
        switch (minorVersion) {
            case 0:
                values = {0x0004, 0x0008};
                break;
            case 1:
                // Windows XP counts by its NT bit alone, whatever server bits it shows.
                return workstation ? 0x0010 : 0;
            case 2:
                values = {0x0020, 0};
                break;
        }
    } else if (majorVersion == 6) {
        switch (minorVersion) {
            case 0:
                values = {0x0080, 0x0040};
                break;
            case 1:
                values = {0x0060, 0x0030};
                break;  // no bits of its own: combinations
            case 2:
                values = {0x0200, 0x0100};
                break;
            case 3:
                values = {0x0800, 0x0400};
                break;
        }
    }
    if (server) return values.server;
    if (workstation) return values.workstation;
    return 0;
}

}  // namespace corvane
