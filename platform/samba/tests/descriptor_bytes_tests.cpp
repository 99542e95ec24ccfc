// The descriptors srvsvc hands over, unmarshalled by Samba's client, turned
// back into Windows' self-relative form.
#include <stdbool.h>
#include <stdint.h>

extern "C" {
#include <talloc.h>

#include <dcerpc.h>
#include <gen_ndr/security.h>
}

#include <gtest/gtest.h>

#include "platform/samba/descriptor_bytes.h"

// Samba's headers define many of the Windows names the platform's headers
// define: this reads the bytes by their offsets instead of through the
// platform's security calls.
namespace {

dom_sid Sid(uint8_t authority, std::initializer_list<uint32_t> subs)
{
    dom_sid sid{};
    sid.sid_rev_num = 1;
    sid.id_auth[5] = authority;
    for (uint32_t sub : subs) sid.sub_auths[sid.num_auths++] = sub;
    return sid;
}

uint32_t At16(const std::vector<uint8_t>& bytes, size_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; }
uint32_t At32(const std::vector<uint8_t>& bytes, size_t at) { return At16(bytes, at) | At16(bytes, at + 2) << 16; }
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t at, size_t size)
{
    return {bytes.begin() + at, bytes.begin() + at + size};
}

TEST(DescriptorBytes, TheOwnerAndEveryEntryAsWindowsLaysThemOut)
{
    dom_sid owner = Sid(5, {32, 544});
    security_ace aces[2]{};
    aces[0].type = SEC_ACE_TYPE_ACCESS_ALLOWED;
    aces[0].access_mask = 0x1200a9;
    aces[0].trustee = Sid(1, {0});
    aces[1].type = SEC_ACE_TYPE_ACCESS_ALLOWED_OBJECT;
    aces[1].flags = 0x02;  // container inherit
    aces[1].access_mask = 0x10;
    aces[1].object.object.flags = SEC_ACE_OBJECT_TYPE_PRESENT;
    aces[1].object.object.type.type.time_low = 0x11223344;
    aces[1].trustee = Sid(5, {21, 1, 2, 3, 1106});
    security_acl dacl{};
    dacl.revision = SECURITY_ACL_REVISION_ADS;
    dacl.num_aces = 2;
    dacl.aces = aces;
    security_descriptor descriptor{};
    descriptor.revision = SECURITY_DESCRIPTOR_REVISION_1;
    descriptor.type = SEC_DESC_DACL_PRESENT;
    descriptor.owner_sid = &owner;
    descriptor.dacl = &dacl;

    std::vector<samba::SidBinary> sids;
    const std::vector<uint8_t> bytes = samba::SelfRelativeBytes(&descriptor, sids);
    ASSERT_EQ(sids.size(), 3u) << "the owner and both trustees";
    EXPECT_EQ(sids[0], (samba::SidBinary{1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0}));

    // The header: revision, self-relative with the list present, then the
    // offsets of owner, group, audit list and access list.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(At16(bytes, 2), 0x8004u);
    EXPECT_EQ(At32(bytes, 4), 20u);
    EXPECT_EQ(At32(bytes, 8), 0u);
    EXPECT_EQ(At32(bytes, 12), 0u);
    EXPECT_EQ(Slice(bytes, 20, 16), sids[0]);
    const size_t list = At32(bytes, 16);
    ASSERT_EQ(list, 36u);
    // The list: revision, size, count; entries of header, mask, SID.
    EXPECT_EQ(bytes[list], SECURITY_ACL_REVISION_ADS);
    EXPECT_EQ(At16(bytes, list + 4), 2u);
    const size_t first = list + 8;
    EXPECT_EQ(bytes[first], 0);
    EXPECT_EQ(At16(bytes, first + 2), 4u + 4 + 12);
    EXPECT_EQ(At32(bytes, first + 4), 0x1200a9u);
    const size_t second = first + At16(bytes, first + 2);
    EXPECT_EQ(bytes[second], 5);
    EXPECT_EQ(bytes[second + 1], 0x02);
    // Header and mask, the object flags, one GUID, a SID of five sub-authorities.
    EXPECT_EQ(At16(bytes, second + 2), 4u + 4 + 4 + 16 + 28);
    EXPECT_EQ(At32(bytes, second + 8), 1u);
    EXPECT_EQ(At32(bytes, second + 12), 0x11223344u);
    EXPECT_EQ(Slice(bytes, second + 28, 28), sids[2]);
    EXPECT_EQ(At16(bytes, list + 2), bytes.size() - list);
}

TEST(DescriptorBytes, NoneOrAMalformedSidGivesNoBytes)
{
    std::vector<samba::SidBinary> sids;
    EXPECT_TRUE(samba::SelfRelativeBytes(nullptr, sids).empty());
    dom_sid owner = Sid(5, {32, 544});
    owner.num_auths = 16;
    security_descriptor descriptor{};
    descriptor.revision = SECURITY_DESCRIPTOR_REVISION_1;
    descriptor.owner_sid = &owner;
    EXPECT_TRUE(samba::SelfRelativeBytes(&descriptor, sids).empty());
    EXPECT_TRUE(sids.empty());
}

}  // namespace
