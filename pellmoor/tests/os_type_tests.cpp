// Pellmoor's OS types: one bit per version and role, its own from 6.1 on.
#include <gtest/gtest.h>

#include "pellmoor/os_type.h"
#include "platform/netapi.h"

namespace {

constexpr DWORD kWorkstation = SV_TYPE_WORKSTATION | SV_TYPE_NT;
constexpr DWORD kServer = SV_TYPE_NT | SV_TYPE_SERVER_NT;

TEST(OsType, EachVersionAndRoleHasItsBit)
{
    const struct {
        DWORD major, minor, type, osType;
    } cases[] = {
        {4, 0, kServer, 0x0001},
        {4, 7, kServer, 0x0001},  // any minor version of NT 4
        {4, 0, kWorkstation, 0x0002},
        {5, 0, SV_TYPE_NT | SV_TYPE_DOMAIN_CTRL, 0x0004},
        {5, 0, kWorkstation, 0x0008},
        {5, 1, kWorkstation, 0x0010},
        {5, 1, kServer, 0x0010},       // XP has one bit whatever the role
        {5, 1, SV_TYPE_SERVER_NT, 0},  // ... but only as an NT computer
        {5, 2, SV_TYPE_NT | SV_TYPE_DOMAIN_BAKCTRL, 0x0020},
        {5, 2, kWorkstation, 0},  // 2003 without server bits
        {6, 0, kServer, 0x0080},
        {6, 0, kWorkstation, 0x0040},
        {6, 1, kServer, 0x0200},
        {6, 1, kWorkstation, 0x0100},
        {6, 2, kServer, 0x0800},
        {6, 2, kWorkstation, 0x0400},
        {6, 3, SV_TYPE_DOMAIN_CTRL, 0x2000},  // a controller is a server even without SV_TYPE_NT
        {6, 3, kWorkstation, 0x1000},
        {6, 1, SV_TYPE_WORKSTATION, 0},  // neither NT nor server
        {6, 4, kWorkstation, 0},
        {10, 0, kServer, 0},
        {3, 51, kServer, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pellmoor::OsTypeOf(c.major, c.minor, c.type), c.osType)
            << c.major << "." << c.minor << " type 0x" << std::hex << c.type;
}

}  // namespace
