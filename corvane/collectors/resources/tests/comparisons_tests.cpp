// In-process: when an object counts as the same as its parent, the names
// of objects in their paths, and the values the rows carry.
#include <gtest/gtest.h>

#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/resource_rows.h"
#include "platform/wtext.h"

namespace {

using corvane::ResourceInfo;
using security_text::ObjectPermissions;

// Lists from (account, text, flags) entries; flags < 0 leaves the flags list out.
struct Entry {
    const char* account;
    const char* text;
    // Compared bit by bit in the tests below; Lists narrows it to a BYTE when it stores it.
    int flags;
};
// Builds the lists in step, so that index i of each describes one entry and count is their common
// length. With withFlags false the optional flags list stays absent, which the comparisons treat
// differently from a list that is present but empty.
ObjectPermissions Lists(std::initializer_list<Entry> entries, bool withFlags = true)
{
    ObjectPermissions lists;
    // The optional must hold a vector before the loop pushes into it. It also gives Lists({}) a
    // flags list of length zero, the form an empty access list takes in these tests.
    if (withFlags) lists.flags.emplace();
    for (const Entry& entry : entries) {
        lists.accountNames.push_back(FromUtf8(entry.account));
        lists.permissionTexts.push_back(FromUtf8(entry.text));
        if (withFlags) lists.flags->push_back(static_cast<BYTE>(entry.flags));
        ++lists.count;
    }
    return lists;
}

const char* const kFull = "Allow - Full Control";
const char* const kRead = "Allow - Special Access (R-X-L)";

TEST(SameAsParentFolder, ComparesAccountAndTextPairsInAnyOrder)
{
    const ObjectPermissions parent = Lists({{"BUILTIN\\Administrators", kFull, 3}, {"BUILTIN\\Users", kRead, 3}});
    struct Case {
        const char* what;
        ObjectPermissions lists;
        int same;
    };
    // The last case has the parent's count of two, and each of its entries is found in the parent.
    // Looking up the entries one way would call it the same, so the parent's Users entry must also
    // find its own partner. The second case shows that letter case does not count.
    const Case cases[] = {
        {"the same", Lists({{"BUILTIN\\Administrators", kFull, 0x13}, {"BUILTIN\\Users", kRead, 0x13}}), 1},
        {"other order, other flags",
         Lists({{"builtin\\users", "ALLOW - special access (r-x-l)", 2}, {"BUILTIN\\Administrators", kFull, 0}}), 1},
        {"one fewer", Lists({{"BUILTIN\\Administrators", kFull, 3}}), 0},
        {"one more",
         Lists({{"BUILTIN\\Administrators", kFull, 3}, {"BUILTIN\\Users", kRead, 3}, {"Everyone", kRead, 3}}), 0},
        {"another right", Lists({{"BUILTIN\\Administrators", kFull, 3}, {"BUILTIN\\Users", kFull, 3}}), 0},
        {"a repeated entry in place of one",
         Lists({{"BUILTIN\\Administrators", kFull, 3}, {"BUILTIN\\Administrators", kFull, 3}}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ResourceInfo::IsSameAsParentFolder(&parent, c.lists), c.same) << c.what;
    // Nothing to compare with; two empty lists.
    EXPECT_EQ(ResourceInfo::IsSameAsParentFolder(nullptr, parent), 0);
    // Two entries against none: an empty list does not pass for a match just because it holds
    // nothing that differs.
    EXPECT_EQ(ResourceInfo::IsSameAsParentFolder(&cases[0].lists, Lists({})), 0);
    const ObjectPermissions empty = Lists({});
    EXPECT_EQ(ResourceInfo::IsSameAsParentFolder(&empty, Lists({})), 1);
}

TEST(SameAsParentFile, OnlyTheFoldersEntriesForFilesTakePart)
{
    // Bit 0x01 decides who takes part: 0x03 and 0x09 have it, 0x02 does not. Two of the three
    // entries are therefore left to compare with a file.
    const ObjectPermissions folder = Lists({{"BUILTIN\\Administrators", kFull, 0x03},
                                            {"Everyone", kFull, 0x02},          // sub-folders only
                                            {"BUILTIN\\Users", kRead, 0x09}});  // files only
    struct Case {
        const char* what;
        ObjectPermissions file;
        int same;
    };
    // The file must match those two entries exactly, so Everyone's as a third makes it differ. The
    // last case repeats the pairs of the first and lacks just the flags list, which alone turns
    // the answer to 0.
    const Case cases[] = {
        {"the entries for files", Lists({{"BUILTIN\\Users", kRead, 0}, {"BUILTIN\\Administrators", kFull, 0}}), 1},
        {"with the sub-folders' entry",
         Lists({{"BUILTIN\\Administrators", kFull, 0}, {"BUILTIN\\Users", kRead, 0}, {"Everyone", kFull, 0}}), 0},
        {"one missing", Lists({{"BUILTIN\\Administrators", kFull, 0}}), 0},
        {"no entries", Lists({}), 0},
        {"no flags list", Lists({{"BUILTIN\\Users", kRead, 0}, {"BUILTIN\\Administrators", kFull, 0}}, false), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ResourceInfo::IsSameAsParentFile(folder, c.file), c.same) << c.what;
    // A folder without an access list has no flags: nothing is the same as it.
    EXPECT_EQ(ResourceInfo::IsSameAsParentFile(Lists({{"Everyone", kFull, 0}}, false), Lists({{"Everyone", kFull, 0}})),
              0);
    // A folder with nothing for files and a file without entries.
    EXPECT_EQ(ResourceInfo::IsSameAsParentFile(Lists({{"Everyone", kFull, 0x02}}), Lists({})), 1);
}

TEST(AllInherited, NeedsEntriesAndEveryOneInherited)
{
    EXPECT_EQ(ResourceInfo::IsAllInherited(Lists({{"a", kFull, 0x10}, {"b", kRead, 0x13}})), 1);
    EXPECT_EQ(ResourceInfo::IsAllInherited(Lists({{"a", kFull, 0x10}, {"b", kRead, 0x03}})), 0);
    EXPECT_EQ(ResourceInfo::IsAllInherited(Lists({})), 0);
    // Without flags nothing shows where an entry came from, so the answer is 0 and not a guess.
    EXPECT_EQ(ResourceInfo::IsAllInherited(Lists({{"a", kFull, 0x10}}, false)), 0);
}

TEST(ObjectName, IsWhatFollowsTheLastBackslash)
{
    EXPECT_EQ(ToUtf8(ResourceInfo::GetObjectName(OLESTR("\\\\SRV\\Data\\Reports"))), "Reports");
    EXPECT_EQ(ToUtf8(ResourceInfo::GetObjectName(OLESTR("\\\\SRV\\Data"))), "Data");
    // Nothing follows the closing backslash, so a drive's root has an empty name.
    EXPECT_EQ(ToUtf8(ResourceInfo::GetObjectName(OLESTR("D:\\"))), "");
}

TEST(RowValues, LongPathsAreCutToWholeCharacters)
{
    // 255 characters is the longest path that stays as it is.
    const WString exact(255, OLESTR('p'));
    EXPECT_EQ(corvane::ShortenedPath(exact), exact);
    const WString longer(300, OLESTR('p'));
    // 252 characters and three dots make 255, so a cut path fills the limit exactly.
    EXPECT_EQ(corvane::ShortenedPath(longer), WString(252, OLESTR('p')) + OLESTR("..."));
    // A character outside the Basic Multilingual Plane at the cut stays whole.
    WString pair = WString(251, OLESTR('p')) + FromUtf8("\xF0\x9F\x93\x81") + WString(50, OLESTR('q'));
    // The pair takes units 252 and 253. A cut after 252 would keep half of it, so the text ends
    // one unit earlier and comes to 254 with the dots.
    EXPECT_EQ(corvane::ShortenedPath(pair), WString(251, OLESTR('p')) + OLESTR("..."));
}

TEST(RowValues, OwnersAndSameAsParentRows)
{
    // "Unknown Account" is a real answer and is stored, while an empty text or "ERROR" means there
    // is no owner to show.
    EXPECT_TRUE(corvane::OwnerQualifies(OLESTR("Unknown Account")));
    EXPECT_FALSE(corvane::OwnerQualifies(OLESTR("")));
    EXPECT_FALSE(corvane::OwnerQualifies(OLESTR("ERROR")));
    // Two entries shrink to one, and its flags are those of the first entry, 0x13; the second's
    // 0x03 is dropped. That byte is what the row's inherited column is made from.
    const ObjectPermissions same = corvane::SameAsParent(Lists({{"a", kFull, 0x13}, {"b", kRead, 0x03}}));
    EXPECT_EQ(same.count, 1u);
    EXPECT_EQ(ToUtf8(same.accountNames[0]), "Same as parent");
    EXPECT_EQ(ToUtf8(same.permissionTexts[0]), "Same as parent");
    // An assertion that ends the test, because the next check dereferences the optional.
    ASSERT_TRUE(same.flags);
    EXPECT_EQ(*same.flags, std::vector<BYTE>{0x13});
    EXPECT_FALSE(same.applyToTexts);
    // Without a first flags byte there is nothing to say about inheritance.
    EXPECT_FALSE(corvane::SameAsParent(Lists({})).flags);
    EXPECT_FALSE(corvane::SameAsParent(Lists({{"Everyone", kFull, 0}}, false)).flags);
}

}  // namespace
