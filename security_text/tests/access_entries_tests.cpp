// ReadAccessEntry and ForEachAccessEntry over access lists built byte by
// byte: every form of allowed and denied entry with its SID where that
// form keeps it, the types passed over, and entries whose SID does not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "security_text/access_entries.h"

namespace {

using namespace security_text;

// S-1-5-32-544 as its bytes.
const std::vector<BYTE> kAdministrators = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};

void AppendDword(std::vector<BYTE>& bytes, DWORD value)
{
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// An entry of `type`: header, mask, then for the object forms the flags
// word and as many GUIDs as it announces, the SID, and `trailing` bytes (a
// callback entry's application data).  `sizeCut` takes bytes off the size
// the header gives.
std::vector<BYTE> Ace(BYTE type, DWORD mask, bool objectForm, DWORD objectFlags = 0, size_t trailing = 0,
                      size_t sizeCut = 0)
{
    std::vector<BYTE> ace = {type, OBJECT_INHERIT_ACE, 0, 0};
    AppendDword(ace, mask);
    if (objectForm) {
        AppendDword(ace, objectFlags);
        const int guids = ((objectFlags & ACE_OBJECT_TYPE_PRESENT) ? 1 : 0) +
                          ((objectFlags & ACE_INHERITED_OBJECT_TYPE_PRESENT) ? 1 : 0);
        // GUID bytes that would read as a SID of revision 1 if taken for one.
        for (int g = 0; g < guids; ++g)
            for (int i = 0; i < 16; ++i) ace.push_back(static_cast<BYTE>(i == 0 ? 1 : 0xEE));
    }
    ace.insert(ace.end(), kAdministrators.begin(), kAdministrators.end());
    ace.insert(ace.end(), trailing, BYTE{0xAB});
    const WORD size = static_cast<WORD>(ace.size() - sizeCut);
    std::memcpy(ace.data() + 2, &size, sizeof size);
    return ace;
}

bool IsAdministrators(PSID sid) { return std::memcmp(sid, kAdministrators.data(), kAdministrators.size()) == 0; }

TEST(AccessEntries, EveryFormOfAllowAndDenyIsReadWithItsSid)
{
    struct Case {
        const char* what;
        std::vector<BYTE> ace;
        bool read;
        bool allowed;
    };
    const Case cases[] = {
        {"allowed", Ace(ACCESS_ALLOWED_ACE_TYPE, 0x1F01FF, false), true, true},
        {"denied", Ace(ACCESS_DENIED_ACE_TYPE, 0x1F01FF, false), true, false},
        {"allowed callback", Ace(ACCESS_ALLOWED_CALLBACK_ACE_TYPE, 0x1F01FF, false, 0, 12), true, true},
        {"denied callback", Ace(ACCESS_DENIED_CALLBACK_ACE_TYPE, 0x1F01FF, false, 0, 12), true, false},
        {"allowed object, no GUID", Ace(ACCESS_ALLOWED_OBJECT_ACE_TYPE, 0x1F01FF, true, 0), true, true},
        {"denied object, object type", Ace(ACCESS_DENIED_OBJECT_ACE_TYPE, 0x1F01FF, true, ACE_OBJECT_TYPE_PRESENT),
         true, false},
        {"allowed callback object, both GUIDs",
         Ace(ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE, 0x1F01FF, true,
             ACE_OBJECT_TYPE_PRESENT | ACE_INHERITED_OBJECT_TYPE_PRESENT, 8),
         true, true},
        {"denied callback object, inherited object type",
         Ace(ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE, 0x1F01FF, true, ACE_INHERITED_OBJECT_TYPE_PRESENT), true, false},
        {"audit", Ace(SYSTEM_AUDIT_ACE_TYPE, 0x1F01FF, false), false, false},
        {"a type Windows may add", Ace(0x13, 0x1F01FF, false), false, false},
        {"SID cut off by the size", Ace(ACCESS_ALLOWED_ACE_TYPE, 0x1F01FF, false, 0, 0, 4), false, false},
        {"object entry too short for its GUID",
         Ace(ACCESS_DENIED_OBJECT_ACE_TYPE, 0x1F01FF, true, ACE_OBJECT_TYPE_PRESENT, 0, 10), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AccessEntry entry;
        ASSERT_EQ(ReadAccessEntry(c.ace.data(), entry), c.read);
        if (!c.read) continue;
        EXPECT_EQ(entry.allowed, c.allowed);
        EXPECT_EQ(entry.type, c.ace[0]);
        EXPECT_EQ(entry.flags, OBJECT_INHERIT_ACE);
        EXPECT_EQ(entry.mask, 0x1F01FFu);
        EXPECT_TRUE(IsAdministrators(entry.sid));
    }
}

TEST(AccessEntries, EachEntryOfAListIsVisitedInOrderWithTheUnreadOnesEmpty)
{
    const std::vector<std::vector<BYTE>> aces = {
        Ace(ACCESS_DENIED_CALLBACK_ACE_TYPE, 0x10000, false, 0, 4),
        Ace(SYSTEM_AUDIT_ACE_TYPE, 0x1F01FF, false),
        Ace(ACCESS_ALLOWED_OBJECT_ACE_TYPE, 0x1200A9, true, ACE_OBJECT_TYPE_PRESENT),
    };
    std::vector<BYTE> list(sizeof(ACL));
    for (const auto& ace : aces) list.insert(list.end(), ace.begin(), ace.end());
    ACL header{};
    header.AclRevision = ACL_REVISION;
    header.AclSize = static_cast<WORD>(list.size());
    header.AceCount = static_cast<WORD>(aces.size());
    std::memcpy(list.data(), &header, sizeof header);

    std::vector<std::string> seen;
    ForEachAccessEntry(reinterpret_cast<PACL>(list.data()), [&](DWORD index, const AccessEntry* entry) {
        std::string text = std::to_string(index) + ":";
        if (entry) text += (entry->allowed ? "allow " : "deny ") + std::to_string(entry->mask);
        if (entry && !IsAdministrators(entry->sid)) text += " wrong SID";
        seen.push_back(text);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0:deny 65536", "1:", "2:allow 1179817"}));
    ForEachAccessEntry(nullptr, [&](DWORD, const AccessEntry*) { seen.push_back("none"); });
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
