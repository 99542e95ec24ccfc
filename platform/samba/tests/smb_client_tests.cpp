// The samba backend's file side without a server: UNC paths as SMB
// addresses, libsmbclient's descriptor texts, and the kind of account a SID
// names.
#include <gtest/gtest.h>

#include "platform/samba/file_calls.h"
#include "platform/samba/smb_client.h"

namespace {

// Checks three text conversions that need no connection. SmbUrl turns a UNC path into an smb
// address and answers an empty text when there is no share, ParseDescriptorText splits a
// descriptor into control, owner, group and access entries, and UseOfSid derives an account's kind
// from its SID. The tests share no state, and each runs its function over fixed texts.
TEST(SambaFiles, UncPathsBecomeSmbAddresses)
{
    const struct {
        const char* unc;
        const char* url;
    } cases[] = {
        {"\\\\DC1\\Data", "smb://DC1/Data"},
        {"\\\\DC1\\Data\\Reports\\2026\\", "smb://DC1/Data/Reports/2026"},
        {"\\\\10.0.0.1\\C$\\Windows", "smb://10.0.0.1/C$/Windows"},
        {"\\\\DC1", ""},  // no share
        {"\\\\DC1\\", ""},
        {"C:\\Data", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(samba::SmbUrl(c.unc), c.url) << c.unc;
}

TEST(SambaFiles, DescriptorTextsAreReadEntryByEntry)
{
    // An entry reads who:type/flags/mask, so CORP\bob:1/0/0x00000001 is a denied entry without
    // flags. Names may contain spaces and backslashes, and numbers come in decimal or hexadecimal.
    samba::DescriptorText named;
    ASSERT_TRUE(samba::ParseDescriptorText(
        "REVISION:1,CONTROL:0x9004,OWNER:BUILTIN\\Administrators,GROUP:CORP\\Domain Users,"
        "ACL:Everyone:0/0x3/0x001200a9,ACL:CORP\\bob:1/0/0x00000001,ACL:NT AUTHORITY\\SYSTEM:0/0x13/0x001f01ff",
        named));
    EXPECT_EQ(named.control, 0x9004);
    EXPECT_EQ(named.owner, "BUILTIN\\Administrators");
    EXPECT_EQ(named.group, "CORP\\Domain Users");
    ASSERT_EQ(named.entries.size(), 3u);
    EXPECT_EQ(named.entries[0].who, "Everyone");
    EXPECT_EQ(named.entries[0].flags, 3);
    EXPECT_EQ(named.entries[0].mask, 0x001200a9u);
    EXPECT_EQ(named.entries[1].who, "CORP\\bob");
    EXPECT_EQ(named.entries[1].type, 1);
    // 0x13 is INHERITED_ACE (0x10) with the container and object inherit bits (0x02 and 0x01).
    EXPECT_EQ(named.entries[2].flags, 0x13);

    // Refused are an empty text, one without its REVISION, an entry lacking the mask and an entry
    // without any numbers.
    for (const char* refused : {"", "OWNER:S-1-5-32-544", "REVISION:1,ACL:S-1-1-0:0/3", "REVISION:1,ACL:nothing"}) {
        samba::DescriptorText parsed;
        EXPECT_FALSE(samba::ParseDescriptorText(refused, parsed)) << refused;
    }
}

TEST(SambaFiles, TheKindOfAccountFollowsTheShapeOfItsSid)
{
    // Under S-1-5-21 the last number decides: 512 and 513 are groups, 500 and 1106 users. S-1-5-32
    // gives an alias.
    const struct {
        const char* sid;
        SID_NAME_USE use;
    } cases[] = {
        {"S-1-5-32-544", SidTypeAlias},
        {"S-1-1-0", SidTypeWellKnownGroup},
        {"S-1-5-18", SidTypeWellKnownGroup},
        {"S-1-5-21-1-2-3-512", SidTypeGroup},
        {"S-1-5-21-1-2-3-513", SidTypeGroup},
        {"S-1-5-21-1-2-3-500", SidTypeUser},
        {"S-1-5-21-1-2-3-1106", SidTypeUser},
    };
    for (const auto& c : cases) EXPECT_EQ(samba::UseOfSid(c.sid), c.use) << c.sid;
}

}  // namespace
