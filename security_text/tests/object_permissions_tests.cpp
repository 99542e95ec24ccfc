// GetObjectPermissions over the simulated file systems: the entry lists of
// allow and deny entries, no and an empty access list, accounts that do not
// resolve or read "Error", failed reads and exceptions, and the descriptor
// released exactly once on every path.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/network.h"
#include "platform/wtext.h"
#include "security_text/object_permissions.h"

namespace {

using namespace security_text;

// 0x01 | 0x02 = 0x03, for which the apply-to text is "This folder, subfolders and files".
constexpr uint32_t kBoth = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

// Accounts as the collectors name them ("DOMAIN\name", "Unknown Account"
// when the lookup fails), with hooks for the cases a real lookup never gives.
class TestReporter : public PermissionReporter {
public:
    WString AccountName(PSID sid) override
    {
        // Counted before the hook runs, so the hook sees 1 for the first lookup, and a lookup it
        // ends by throwing still counts.
        ++lookups;
        if (onLookup) onLookup(lookups);
        WCHAR name[250], domain[230];
        DWORD nameSize = 250, domainSize = 230;
        SID_NAME_USE use;
        if (!LookupAccountSidW(OLESTR("\\\\SRV"), sid, name, &nameSize, domain, &domainSize, &use))
            return OLESTR("Unknown Account");
        // Everyone comes with an empty domain and must stay bare, without a leading backslash.
        WString account = domain[0] ? WString(domain) + OLESTR("\\") + name : WString(name);
        // Matched against the joined name, so a key needs its domain, as in "CORP\jsmith". A
        // failed lookup has already returned and cannot be renamed.
        for (const auto& [from, to] : renamed)
            if (account == from) return to;
        return account;
    }
    void ReadFailed(DWORD status, const WString& displayName) override
    {
        failures.push_back(std::to_string(status) + " " + ToUtf8(displayName));
    }
    void ExceptionCaught(std::exception_ptr) override { ++exceptions; }

    int lookups = 0;
    std::function<void(int)> onLookup;
    std::vector<std::pair<WString, WString>> renamed;
    std::vector<std::string> failures;
    int exceptions = 0;
};

class ObjectPermissionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // HERE is the computer the tests run on; SRV's folders are reached through its share, so
        // \\SRV\T\Mixed is D:\T\Mixed. Entries belong to the Folder named before them and keep
        // their order, which fixes the indexes the tests use: in Mixed, 0 is Administrators and 4
        // the denied callback entry.
        sim::NetworkBuilder()
            .Domain("CORP", "S-1-5-21-1-2-3")
            .DomainAccount("jsmith", 1105)
            .Computer("HERE")
            .Computer("SRV")
            .Folder("D:\\T\\Mixed")
            .Owner("S-1-5-21-1-2-3-1105")
            .Allow("S-1-5-32-544", 0x1F01FF, kBoth)
            .Deny("S-1-1-0", 0x1F01FF)
            .Allow("S-1-5-32-545", GENERIC_ALL, CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE)
            .Allow("S-1-5-21-9-9-9-1000", 0x1200A9, INHERITED_ACE)
            .Entry(ACCESS_DENIED_CALLBACK_ACE_TYPE, "S-1-5-18", 0x1301BF, OBJECT_INHERIT_ACE)
            .Protected()
            .Folder("D:\\T\\Kinds")
            .Allow("S-1-5-32-544", 0x1F01FF)
            .Entry(SYSTEM_AUDIT_ACE_TYPE, "S-1-1-0", 0x1F01FF)
            .Entry(ACCESS_ALLOWED_CALLBACK_ACE_TYPE, "S-1-5-32-545", 0x1200A9)
            .Protected()
            .Folder("D:\\T\\NoList")
            .NoAccessList()
            .Folder("D:\\T\\Empty")
            .Protected()
            .Folder("D:\\T\\Denied")
            .SecurityDenied()
            .Share("T", "D:\\T")
            .Computer("THROWS")
            .Throws("GetNamedSecurityInfoW", 0xC0000005)
            .Install();
    }
    void TearDown() override
    {
        // Checked before ResetNetwork, while the simulation still holds its counts. `lists` is
        // still alive here, so the release has to come from GetObjectPermissions itself and not
        // from the destruction of its results.
        EXPECT_EQ(sim::OutstandingResources().localBlocks, 0u) << "a descriptor was not released";
        sim::ResetNetwork();
    }

    // Returns 1 when the descriptor was read and 0 when it was not. The display name differs from
    // every path, so a reported failure shows which of the two was passed on.
    int Read(const char* path, unsigned wanted)
    {
        return GetObjectPermissions(FromUtf8(path).c_str(), OLESTR("the object"), lists, wanted, reporter);
    }
    std::vector<std::string> Texts(const std::vector<WString>& texts) const
    {
        std::vector<std::string> narrow;
        for (const WString& text : texts) narrow.push_back(ToUtf8(text));
        return narrow;
    }

    ObjectPermissions lists;
    TestReporter reporter;
};

TEST_F(ObjectPermissionsTest, EveryEntryBecomesAnAccountAndAText)
{
    ASSERT_EQ(Read("\\\\SRV\\T\\Mixed", kWithFlags | kWithApplyTo), 1);
    EXPECT_EQ(lists.count, 5u);
    EXPECT_EQ(ToUtf8(lists.owner), "CORP\\jsmith");
    // The SID ending in 9-9-9-1000 belongs to no domain set up here, so its lookup fails; the
    // entry keeps its place and its permission text all the same.
    EXPECT_EQ(Texts(lists.accountNames),
              (std::vector<std::string>{"BUILTIN\\Administrators", "Everyone", "BUILTIN\\Users", "Unknown Account",
                                        "NT AUTHORITY\\SYSTEM"}));
    // GENERIC_ALL (0x10000000) contains none of the mask groups, hence the empty brackets.
    // 0x1301BF holds R, W, X, D, L and M but neither 0x40000 nor 0x80000, so P and O are missing.
    EXPECT_EQ(Texts(lists.permissionTexts),
              (std::vector<std::string>{"Allow - Full Control", "Deny - Full Control", "Allow - Special Access ()",
                                        "Allow - Special Access (R-X-L)", "Deny - Special Access (R-W-X-D-L-M)"}));
    ASSERT_TRUE(lists.flags);
    EXPECT_EQ(*lists.flags, (std::vector<BYTE>{0x03, 0x00, 0x0A, 0x10, 0x01}));
    ASSERT_TRUE(lists.applyToTexts);
    // 0x0A is container-inherit with inherit-only, so the folder itself drops out; 0x10 only marks
    // the entry as inherited and leaves "This folder only".
    EXPECT_EQ(Texts(*lists.applyToTexts),
              (std::vector<std::string>{"This folder, subfolders and files", "This folder only", "Subfolders only",
                                        "This folder only", "This folder and files"}));
    EXPECT_TRUE(reporter.failures.empty());
}

TEST_F(ObjectPermissionsTest, OnlyAllowAndDenyEntriesGetTexts)
{
    // An audit entry allows and denies nothing: its place stays empty; a
    // callback entry allows as a plain one does.
    ASSERT_EQ(Read("\\\\SRV\\T\\Kinds", kWithFlags), 1);
    // The audit entry is counted too, so an index means the same entry in each list as in the
    // access list.
    EXPECT_EQ(lists.count, 3u);
    EXPECT_EQ(Texts(lists.accountNames), (std::vector<std::string>{"BUILTIN\\Administrators", "", "BUILTIN\\Users"}));
    EXPECT_EQ(Texts(lists.permissionTexts),
              (std::vector<std::string>{"Allow - Full Control", "", "Allow - Special Access (R-X-L)"}));
    EXPECT_EQ(reporter.lookups, 3);  // the owner and the two entries
}

TEST_F(ObjectPermissionsTest, OnlyTheListsAskedForAreMade)
{
    ASSERT_EQ(Read("D:\\T\\Mixed", kNamesAndTexts), 0);  // this computer has no D:
    EXPECT_EQ(reporter.failures, (std::vector<std::string>{"3 the object"}));
    ASSERT_EQ(Read("\\\\SRV\\T\\Mixed", kWithFlags), 1);
    EXPECT_TRUE(lists.flags);
    EXPECT_FALSE(lists.applyToTexts);
    // Reads into the same `lists` as the call before: the flags made there must be gone, not left
    // standing.
    ASSERT_EQ(Read("\\\\SRV\\T\\Mixed", kNamesAndTexts), 1);
    EXPECT_FALSE(lists.flags);
    EXPECT_FALSE(lists.applyToTexts);
    EXPECT_EQ(lists.accountNames.size(), 5u);
}

TEST_F(ObjectPermissionsTest, NoAccessListIsEveryoneWithFullControl)
{
    ASSERT_EQ(Read("\\\\SRV\\T\\NoList", kWithFlags | kWithApplyTo), 1);
    // Windows grants everyone full access when an object has no access list, so one entry is made
    // up for it. An empty list is the opposite case: it grants nothing and gives a count of 0.
    EXPECT_EQ(lists.count, 1u);
    EXPECT_EQ(Texts(lists.accountNames), (std::vector<std::string>{"Everyone"}));
    EXPECT_EQ(Texts(lists.permissionTexts), (std::vector<std::string>{"Allow - Full Control"}));
    EXPECT_FALSE(lists.flags);  // even though they were asked for
    EXPECT_FALSE(lists.applyToTexts);
    EXPECT_EQ(ToUtf8(lists.owner), "BUILTIN\\Administrators");  // the drive's, passed down
}

TEST_F(ObjectPermissionsTest, AnEmptyAccessListHasNoEntries)
{
    ASSERT_EQ(Read("\\\\SRV\\T\\Empty", kWithFlags | kWithApplyTo), 1);
    EXPECT_EQ(lists.count, 0u);
    EXPECT_TRUE(lists.accountNames.empty());
    // Present but empty: the list was asked for and there was an access list to make it from.
    ASSERT_TRUE(lists.flags);
    EXPECT_TRUE(lists.flags->empty());
}

TEST_F(ObjectPermissionsTest, AnAccountReadingErrorLeavesItsEntryEmpty)
{
    // The word is recognised whatever its case. It blanks an entry, here index 1, but not the
    // owner.
    reporter.renamed = {{OLESTR("Everyone"), OLESTR("error")}, {OLESTR("CORP\\jsmith"), OLESTR("ERROR")}};
    ASSERT_EQ(Read("\\\\SRV\\T\\Mixed", kWithFlags | kWithApplyTo), 1);
    EXPECT_EQ(lists.count, 5u);
    EXPECT_EQ(lists.accountNames[1], WString());
    EXPECT_EQ(lists.permissionTexts[1], WString());
    EXPECT_EQ((*lists.flags)[1], 0);
    // Everyone's flags of 0 would otherwise give "This folder only".
    EXPECT_EQ((*lists.applyToTexts)[1], WString());
    EXPECT_EQ(ToUtf8(lists.accountNames[2]), "BUILTIN\\Users");
    // The owner's text is the lookup's, whatever it reads.
    EXPECT_EQ(ToUtf8(lists.owner), "ERROR");
}

TEST_F(ObjectPermissionsTest, AFailedReadIsReportedOnceAndGivesNothing)
{
    struct Case {
        const char* path;
        const char* failure;
    };
    // The statuses tell the causes apart: 5 access denied, 2 no such folder, 67 no such share on a
    // computer that exists, 53 no such computer.
    const Case cases[] = {
        {"\\\\SRV\\T\\Denied", "5 the object"},
        {"\\\\SRV\\T\\Missing", "2 the object"},
        {"\\\\SRV\\Nothing\\x", "67 the object"},
        {"\\\\NOSUCH\\C$", "53 the object"},
    };
    for (const Case& c : cases) {
        reporter.failures.clear();
        // Seeded so that the check below proves a failed read clears the owner as well.
        lists.owner = OLESTR("left over");
        EXPECT_EQ(Read(c.path, kWithFlags), 0) << c.path;
        EXPECT_EQ(reporter.failures, (std::vector<std::string>{c.failure})) << c.path;
        EXPECT_EQ(lists.count, 0u);
        EXPECT_TRUE(lists.owner.empty());
        EXPECT_FALSE(lists.flags);
    }
    EXPECT_EQ(reporter.exceptions, 0);
}

TEST_F(ObjectPermissionsTest, AnExceptionIsReportedAndTheDescriptorStillReleased)
{
    // In the read itself: nothing was read.
    EXPECT_EQ(Read("\\\\THROWS\\C$", kWithFlags), 0);
    EXPECT_EQ(reporter.exceptions, 1);
    // An exception goes to ExceptionCaught alone; ReadFailed is for statuses the read returns.
    EXPECT_TRUE(reporter.failures.empty());

    // In the third entry's lookup: what was read stays, the rest is empty.
    reporter.onLookup = [](int lookup) {
        if (lookup == 4) throw std::runtime_error("lookup failed");  // the owner, then entries 0 to 2
    };
    // Still 1, since the descriptor had been read before the lookup threw.
    EXPECT_EQ(Read("\\\\SRV\\T\\Mixed", kWithFlags | kWithApplyTo), 1);
    EXPECT_EQ(reporter.exceptions, 2);
    EXPECT_EQ(lists.count, 5u);
    EXPECT_EQ(Texts(lists.accountNames), (std::vector<std::string>{"BUILTIN\\Administrators", "Everyone", "", "", ""}));
    // Entries 2 to 4 carry 0x0A, 0x10 and 0x01; their zeros show that filling stopped at the
    // exception, while the lists kept their full length.
    EXPECT_EQ(*lists.flags, (std::vector<BYTE>{0x03, 0x00, 0x00, 0x00, 0x00}));
}

}  // namespace
