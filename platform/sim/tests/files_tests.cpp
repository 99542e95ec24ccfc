// Files and folders: listings by UNC and drive path with the statuses the
// folder walks meet, the owners and access lists of folders and files as
// NTFS works them out (inheritance, protected objects, no or an empty
// access list), generated trees, the shares that lead to folders, and the
// descriptions the loader refuses.
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "platform/files.h"
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/mpr.h"
#include "platform/netapi.h"
#include "platform/security.h"
#include "sim_test.h"

using namespace simtest;
using platform::FindHandle;
using platform::LocalMemory;
using platform::NetBuffer;

namespace {

constexpr uint32_t kFull = 0x1F01FF;
constexpr uint32_t kReadExecute = 0x1200A9;
// Full access without the bits 0xC0040, which are the rights to change the access list, to take
// ownership and to delete a folder's children.
constexpr uint32_t kModify = 0x1301BF;
// An entry with these flags passes to files and folders alike.
constexpr uint32_t kBoth = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

const char* const kAdministrators = "S-1-5-32-544";
const char* const kUsers = "S-1-5-32-545";
const char* const kEveryone = "S-1-1-0";

// One access entry as the security calls give it.
struct Ace {
    int type;
    int flags;
    uint32_t mask;
    std::string sid;
    // Compares every field, which lets the tests compare whole lists of entries, including their
    // order, in one expectation.
    bool operator==(const Ace&) const = default;
};

// Lets a failed expectation print an entry in readable form. std::hex stays in force on a stream
// until it is changed, so the stream is set back to decimal before anything else is written.
std::ostream& operator<<(std::ostream& os, const Ace& ace)
{
    return os << "{" << ace.type << ", 0x" << std::hex << ace.flags << ", 0x" << ace.mask << std::dec << ", " << ace.sid
              << "}";
}

std::string SidText(PSID sid)
{
    // ConvertSidToStringSidW allocates the text and leaves it to the caller to free, which is why
    // it goes straight into an owner.
    LocalMemory<WCHAR> text;
    // "?" matches no SID, so a failed conversion shows up as a mismatch in the calling test.
    if (!ConvertSidToStringSidW(sid, text.put())) return "?";
    return N(text.get());
}

// The owner and entries of an object, or the status of the read.
struct Security {
    DWORD status = 0;
    std::string owner;
    // Tells an object without an access list, which Windows treats as open to everyone, from one
    // with an empty list, which grants nothing to anyone. `entries` is empty in both cases.
    bool hasDacl = false;
    std::vector<Ace> entries;
};

// Reads the owner and the access list with one call and copies both into plain values. The
// returned pointers lead into the descriptor, so the copying has to be done before the descriptor
// is released on return.
Security ReadSecurity(const std::string& path)
{
    Security result;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    LocalMemory<void> descriptor;
    result.status =
        GetNamedSecurityInfoW(W(path).c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, descriptor.put());
    // A failed read leaves the other fields at their defaults, which is what the tests expect
    // beside an error status.
    if (result.status) return result;
    if (owner) result.owner = SidText(owner);
    result.hasDacl = dacl != nullptr;
    // A null list skips the loop, so `hasDacl` stays false and there are no entries.
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* raw = nullptr;
        EXPECT_TRUE(GetAce(dacl, i, &raw));
        // Entries that deny access have the same layout as those that allow it, so one type reads
        // both; `type` keeps them apart.
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(raw);
        // SidStart is the first DWORD of the SID, which continues behind it, so its address serves
        // as the SID pointer.
        result.entries.push_back({ace->Header.AceType, ace->Header.AceFlags, ace->Mask, SidText(&ace->SidStart)});
    }
    return result;
}

// The names a listing of `pattern` gives, or "error N".
std::vector<std::string> List(const std::string& pattern)
{
    WIN32_FIND_DATAW data;
    FindHandle search(FindFirstFileW(W(pattern).c_str(), &data));
    // The error is returned as the only element, so a test can compare a failed listing in the
    // same way as a successful one.
    if (!search) return {"error " + std::to_string(GetLastError())};
    std::vector<std::string> names;
    // The search call has already delivered the first entry, so it is recorded before the next one
    // is asked for.
    do names.push_back(N(data.cFileName));
    while (FindNextFileW(search.handle(), &data));
    // The loop also ends when a call fails for some other reason. Checking the error here keeps a
    // listing that broke off from passing as a complete one.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    return names;
}

// Installs a common network for its tests: HERE as this machine, SRV with a folder for each
// special case of access and listing, GONE that cannot be reached and LOCKED that wants
// credentials. Tests that need something else install their own network in place of it.
class Files : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // Settings such as Owner, Allow, Protected and Attributes apply to the folder or file
        // named just before them. The entries on D:\Data reach the folders below it unless these
        // are protected or have no access list, so a change there alters the expectations of
        // several tests.
        sim::NetworkBuilder()
            .Domain("CORP", "S-1-5-21-1-2-3")
            .DomainAccount("Finance", 1201, "group")
            .Computer("HERE")
            .Folder("C:\\Tools")
            .File("C:\\Tools\\tool.exe", 4096)
            .Computer("SRV", {.major = 6, .minor = 1})
            .Folder("D:\\Data")
            .Owner(kAdministrators)
            .Allow(kAdministrators, kFull, kBoth)
            .Allow("S-1-5-21-1-2-3-1201", kModify, kBoth)
            .Allow(kUsers, kReadExecute, OBJECT_INHERIT_ACE)
            .Protected()
            .Folder("D:\\Data\\projects")
            .Folder("D:\\Data\\Archive")
            .Attributes(FILE_ATTRIBUTE_READONLY)
            .LastWritten("2012-03-04T10:00:00Z")
            .File("D:\\Data\\budget.xls", 70000)
            .Folder("D:\\Data\\Private")
            .Deny(kEveryone, 0x10000, 0)
            .Allow("S-1-5-21-9-9-9-1234", kFull, kBoth)
            .Folder("D:\\Data\\Locked")
            .ListingDenied()
            .Folder("D:\\Data\\Hidden")
            .SecurityDenied()
            .Folder("D:\\Data\\Open")
            .NoAccessList()
            .Folder("D:\\Data\\Open\\Below")
            .Folder("D:\\Data\\Nobody")
            .Protected()
            .File("D:\\Data\\O'Brien's notes \xC3\xBC.txt")
            .Share("Data", "D:\\Data")
            .Share("Archive", "D:\\Data\\Archive")
            .Computer("GONE")
            .Unreachable()
            .Computer("LOCKED")
            .DeniesUntilConnected("CORP\\admin", "pw")
            .Folder("C:\\Shared")
            .Share("Shared", "C:\\Shared")
            .Install();
    }
};

TEST_F(Files, AFolderListsDotsThenItsEntriesInNameOrder)
{
    // The order ignores case, so "budget.xls" stands between "Archive" and "Hidden", and "Private"
    // comes before "projects". "Locked" and "Hidden" are listed too, since their restrictions
    // apply to their own contents and security, not to their names in the parent.
    EXPECT_EQ(List("\\\\SRV\\Data\\*.*"),
              (std::vector<std::string>{".", "..", "Archive", "budget.xls", "Hidden", "Locked", "Nobody",
                                        "O'Brien's notes \xC3\xBC.txt", "Open", "Private", "projects"}));
    // The same folder by the drive's administrative share, and a pattern.
    EXPECT_EQ(List("\\\\srv\\d$\\DATA\\b*"), (std::vector<std::string>{"budget.xls"}));
    EXPECT_EQ(List("\\\\SRV\\Data\\*.xls"), (std::vector<std::string>{"budget.xls"}));
    // A drive's root has no "." and "..".
    EXPECT_EQ(List("\\\\SRV\\D$\\*.*"), (std::vector<std::string>{"Data"}));
    // WINDOWS was never described for HERE. The system root exists on its drive anyway.
    EXPECT_EQ(List("C:\\*.*"), (std::vector<std::string>{"Tools", "WINDOWS"}));
    EXPECT_EQ(List("C:\\Tools\\*.*"), (std::vector<std::string>{".", "..", "tool.exe"}));
    // ADMIN$ is the Windows folder; an empty folder still lists its dots.
    EXPECT_EQ(List("\\\\SRV\\ADMIN$\\*.*"), (std::vector<std::string>{".", ".."}));
}

TEST_F(Files, EntriesCarryTheirAttributesTimesAndSizes)
{
    WIN32_FIND_DATAW data;
    FindHandle search(FindFirstFileW(u"\\\\SRV\\Data\\*.*", &data));
    ASSERT_TRUE(search);
    // Keyed by name, so these checks do not depend on the order of the listing.
    std::map<std::string, WIN32_FIND_DATAW> entries;
    do entries[N(data.cFileName)] = data;
    while (FindNextFileW(search.handle(), &data));
    EXPECT_EQ(entries["."].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    // Attributes that are given add to the directory flag and do not replace it.
    EXPECT_EQ(entries["Archive"].dwFileAttributes,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
    // A file described without attributes has the archive attribute.
    EXPECT_EQ(entries["budget.xls"].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(entries["budget.xls"].nFileSizeLow, 70000u);
    // 2012-03-04T10:00:00Z in FILETIME units.
    const uint64_t written = (uint64_t{entries["Archive"].ftLastWriteTime.dwHighDateTime} << 32) |
                             entries["Archive"].ftLastWriteTime.dwLowDateTime;
    // The date is 1330855200 seconds after 1970. With the 11644473600 seconds from 1601 to 1970
    // that makes 12975328800, and a FILETIME counts ten million units to the second.
    EXPECT_EQ(written, 129753288000000000ull);
}

TEST_F(Files, SearchesThatCannotStartSayWhy)
{
    struct Case {
        const char* pattern;
        DWORD status;
    };
    // The statuses separate three situations: the folder does not exist (3), the folder exists but
    // nothing in it matches (2), and what is named as the folder is a file (267). Trouble with the
    // computer or the share is reported before the folder is looked at.
    const Case cases[] = {
        {"\\\\SRV\\Data\\budget.xls\\*.*", ERROR_DIRECTORY},    // 267: the folder is a file
        {"\\\\SRV\\Data\\Missing\\*.*", ERROR_PATH_NOT_FOUND},  // 3
        {"\\\\SRV\\Data\\Missing\\Deeper\\*.*", ERROR_PATH_NOT_FOUND},
        {"\\\\SRV\\Data\\Locked\\*.*", ERROR_ACCESS_DENIED},  // 5
        {"\\\\SRV\\Data\\*.none", ERROR_FILE_NOT_FOUND},      // 2: nothing matches
        {"\\\\SRV\\E$\\*.*", ERROR_BAD_NET_NAME},             // 67: no such drive
        {"\\\\SRV\\Nothing\\*.*", ERROR_BAD_NET_NAME},
        {"\\\\SRV\\IPC$\\*.*", ERROR_BAD_NET_NAME},
        {"\\\\GONE\\C$\\*.*", ERROR_BAD_NETPATH},  // 53
        {"\\\\NOSUCHPC\\C$\\*.*", ERROR_BAD_NETPATH},
        {"\\\\LOCKED\\Shared\\*.*", ERROR_ACCESS_DENIED},  // until connected
        {"Q:\\*.*", ERROR_PATH_NOT_FOUND},
        {"relative\\*.*", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATAW data;
        // Cleared before each search, so a status left by the previous case cannot satisfy this
        // one.
        SetLastError(0);
        EXPECT_EQ(FindFirstFileW(W(c.pattern).c_str(), &data), INVALID_HANDLE_VALUE) << c.pattern;
        EXPECT_EQ(GetLastError(), c.status) << c.pattern;
    }
}

TEST_F(Files, ASearchThatStartsLeavesTheLastErrorAsItWas)
{
    // A status from earlier work, planted here, has to survive successful calls. Code that looks
    // at the last error after a success would therefore see this old value.
    SetLastError(ERROR_ALREADY_EXISTS);
    WIN32_FIND_DATAW data;
    FindHandle search(FindFirstFileW(u"\\\\SRV\\Data\\*.*", &data));
    ASSERT_TRUE(search);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(FindNextFileW(search.handle(), &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    search.reset();
    // A handle that no search returned is refused, and this failure does set the last error.
    EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(0x1234)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Files, AFaultCanLeaveAStatusBehindASearchThatStarts)
{
    // Replaces the fixture's network. The final 1 limits the fault to the first search, which
    // succeeds but leaves the status behind.
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Computer("SRV")
        .Folder("C:\\Data")
        .Share("Data", "C:\\Data")
        .LeavesLastError("FindFirstFileW", ERROR_ALREADY_EXISTS, 1)
        .Install();
    SetLastError(0);
    WIN32_FIND_DATAW data;
    FindHandle first(FindFirstFileW(u"\\\\SRV\\Data\\*.*", &data));
    ASSERT_TRUE(first);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Cleared again, so the zero expected below shows that the fault is used up and not merely
    // that the old value was kept.
    SetLastError(0);
    FindHandle second(FindFirstFileW(u"\\\\SRV\\Data\\*.*", &data));
    ASSERT_TRUE(second);
    EXPECT_EQ(GetLastError(), 0u);
}

TEST_F(Files, PathsOver259CharactersCannotBeSearched)
{
    // MAX_PATH is 260 including the terminator, which leaves 259 characters for a pattern. The
    // folder's own name has 247 characters, fewer than the 255 a single name may have, so only the
    // length of the whole path decides here.
    const std::string folder = "D:\\Data\\" + std::string(247, 'x');  // 255 characters
    sim::NetworkBuilder().Workgroup("W").Computer("HERE").Folder(folder).Folder(folder + "\\y").Install();
    EXPECT_EQ(List(folder + "\\*.*"), (std::vector<std::string>{".", "..", "y"}));  // a pattern of 259 characters
    EXPECT_EQ(List(folder + "\\y\\*.*"), (std::vector<std::string>{"error 3"}));    // 261
    // Reading the security of a long path needs no search.
    EXPECT_EQ(ReadSecurity(folder + "\\y\\").status, 0u);
}

TEST_F(Files, TheSecurityOfAnObjectFollowsFromItsFolders)
{
    const std::string finance = "S-1-5-21-1-2-3-1201";
    const Ace administrators{ACCESS_ALLOWED_ACE_TYPE, kBoth, kFull, kAdministrators};
    const Ace financeModify{ACCESS_ALLOWED_ACE_TYPE, kBoth, kModify, finance};
    const Ace usersFiles{ACCESS_ALLOWED_ACE_TYPE, OBJECT_INHERIT_ACE, kReadExecute, kUsers};
    // Copies a parent's entry and changes nothing but the flags, because inheritance keeps an
    // entry's type, mask and SID.
    auto inherited = [](Ace ace, int flags) {
        ace.flags = flags;
        return ace;
    };
    struct Case {
        const char* path;
        Security expected;
    };
    // The failing paths differ in where they break off. "Missing" has an existing parent, so it is
    // a file that was not found (2), while "Missing\x" has no parent folder and is a path that was
    // not found (3). "Hidden" exists and appears in listings, but its security may not be read.
    const Case cases[] = {
        // Protected: its own entries only.
        {"\\\\SRV\\Data", {0, kAdministrators, true, {administrators, financeModify, usersFiles}}},
        // A folder inherits what passes to folders; an entry for files only
        // stays with it as inherit-only, for the files below.
        {"\\\\SRV\\Data\\projects",
         {0,
          kAdministrators,
          true,
          {inherited(administrators, kBoth | INHERITED_ACE), inherited(financeModify, kBoth | INHERITED_ACE),
           inherited(usersFiles, OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE | INHERITED_ACE)}}},
        // A file inherits what passes to files, without inheritance flags.
        {"\\\\SRV\\Data\\budget.xls",
         {0,
          kAdministrators,
          true,
          {inherited(administrators, INHERITED_ACE), inherited(financeModify, INHERITED_ACE),
           inherited(usersFiles, INHERITED_ACE)}}},
        // Entries of its own come first, then the inherited ones.
        {"\\\\SRV\\Data\\Private",
         {0,
          kAdministrators,
          true,
          {{ACCESS_DENIED_ACE_TYPE, 0, 0x10000, kEveryone},
           {ACCESS_ALLOWED_ACE_TYPE, kBoth, kFull, "S-1-5-21-9-9-9-1234"},
           inherited(administrators, kBoth | INHERITED_ACE),
           inherited(financeModify, kBoth | INHERITED_ACE),
           inherited(usersFiles, OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE | INHERITED_ACE)}}},
        // No access list at all, and nothing passed on below it.
        {"\\\\SRV\\Data\\Open", {0, kAdministrators, false, {}}},
        {"\\\\SRV\\Data\\Open\\Below", {0, kAdministrators, false, {}}},
        // Protected without entries: an empty access list.
        {"\\\\SRV\\Data\\Nobody", {0, kAdministrators, true, {}}},
        {"\\\\SRV\\Data\\Hidden", {ERROR_ACCESS_DENIED, "", false, {}}},
        {"\\\\SRV\\Data\\Missing", {ERROR_FILE_NOT_FOUND, "", false, {}}},
        {"\\\\SRV\\Data\\Missing\\x", {ERROR_PATH_NOT_FOUND, "", false, {}}},
        {"\\\\GONE\\C$", {ERROR_BAD_NETPATH, "", false, {}}},
        {"D:\\Data", {ERROR_PATH_NOT_FOUND, "", false, {}}},  // this computer has no drive D:
    };
    for (const Case& c : cases) {
        Security got = ReadSecurity(c.path);
        // The fields are compared one by one, so a failure says which part of the security is
        // wrong for which path.
        EXPECT_EQ(got.status, c.expected.status) << c.path;
        EXPECT_EQ(got.owner, c.expected.owner) << c.path;
        EXPECT_EQ(got.hasDacl, c.expected.hasDacl) << c.path;
        EXPECT_EQ(got.entries, c.expected.entries) << c.path;
    }
}

// No security was described for C: or for Tools, so what is read here is the default list of a
// drive root and what passes down from it.
TEST_F(Files, ADriveRootHasTheStandardEntries)
{
    Security root = ReadSecurity("C:\\");
    EXPECT_EQ(root.owner, kAdministrators);
    // An assertion and not an expectation, because the next check indexes into the list.
    ASSERT_EQ(root.entries.size(), 5u);
    EXPECT_EQ(root.entries[0], (Ace{ACCESS_ALLOWED_ACE_TYPE, kBoth, kFull, kAdministrators}));
    // A file two levels down inherits every entry that reaches files.
    Security tool = ReadSecurity("C:\\Tools\\tool.exe");
    ASSERT_EQ(tool.entries.size(), 5u);
    // INHERITED_ACE alone: a file has nothing below it, so the flags that pass an entry on are
    // dropped.
    for (const Ace& ace : tool.entries) EXPECT_EQ(ace.flags, INHERITED_ACE) << ace;
    // S-1-3-0 is the creator-owner SID. The entry arrives with that SID and with GENERIC_ALL
    // unchanged; neither is turned into a concrete owner or into file rights.
    EXPECT_EQ(tool.entries[2], (Ace{ACCESS_ALLOWED_ACE_TYPE, INHERITED_ACE, GENERIC_ALL, "S-1-3-0"}));
}

TEST_F(Files, InheritanceFollowsTheEntriesFlags)
{
    struct Case {
        int flags;
        int onFolder;  // -1: does not reach it
        int onFile;
    };
    // An entry for files only still reaches a folder, but as inherit-only, so that it can go on to
    // the files below. With NO_PROPAGATE_INHERIT_ACE it could go no further, so the folder does
    // not receive it at all. INHERIT_ONLY_ACE on the parent is cleared in the children, where the
    // entry takes effect.
    const Case cases[] = {
        {0, -1, -1},
        {OBJECT_INHERIT_ACE, OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE | INHERITED_ACE, INHERITED_ACE},
        {CONTAINER_INHERIT_ACE, CONTAINER_INHERIT_ACE | INHERITED_ACE, -1},
        {kBoth | INHERIT_ONLY_ACE, kBoth | INHERITED_ACE, INHERITED_ACE},
        {kBoth | NO_PROPAGATE_INHERIT_ACE, INHERITED_ACE, INHERITED_ACE},
        {OBJECT_INHERIT_ACE | NO_PROPAGATE_INHERIT_ACE, -1, INHERITED_ACE},
    };
    for (const Case& c : cases) {
        // Each case gets a network of its own. Top is protected, which keeps the drive root's
        // entries out, so Sub and file.txt receive at most the one entry under test.
        sim::NetworkBuilder()
            .Workgroup("W")
            .Computer("HERE")
            .Folder("C:\\Top")
            .Allow(kUsers, kReadExecute, static_cast<uint32_t>(c.flags))
            .Protected()
            .Folder("C:\\Top\\Sub")
            .File("C:\\Top\\file.txt")
            .Install();
        // Looks at the first entry only, which is enough because there is no second one. -1 cannot
        // be confused with real flags, which start at 0.
        auto flagsOf = [](const Security& security) {
            return security.entries.empty() ? -1 : security.entries[0].flags;
        };
        EXPECT_EQ(flagsOf(ReadSecurity("C:\\Top\\Sub")), c.onFolder) << c.flags;
        EXPECT_EQ(flagsOf(ReadSecurity("C:\\Top\\file.txt")), c.onFile) << c.flags;
    }
}

TEST_F(Files, PathsAreTakenAsTheSystemTakesThem)
{
    // Doubled backslashes, "." and ".." are resolved; a share cannot be left upwards.
    EXPECT_EQ(ReadSecurity("\\\\SRV\\Data\\\\projects\\.").entries.size(), 3u);
    // budget.xls lies in D:\Data, one level above the folder that Archive shares. The ".." parts
    // stop at the shared folder, where there is no such file.
    EXPECT_EQ(ReadSecurity("\\\\SRV\\Archive\\..\\..\\budget.xls").status, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Here ".." only leaves projects and stays within the share, so the file is found, and the
    // case of the names does not matter.
    EXPECT_EQ(ReadSecurity("\\\\srv\\data\\PROJECTS\\..\\Budget.XLS").status, 0u);
    EXPECT_EQ(List("\\\\SRV\\Archive\\*.*"), (std::vector<std::string>{".", ".."}));
}

TEST_F(Files, AGeneratedTreeHoldsExactlyItsObjects)
{
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Folder("D:\\Big")
        .Allow(kAdministrators, kFull, kBoth)
        .Allow(kUsers, kReadExecute, kBoth)
        .Allow(kEveryone, 0x120089, kBoth)
        .Protected()
        .Generated({.objects = 1000, .breadth = 3, .depth = 4, .differing = 20, .seed = 5})
        .Share("Big", "D:\\Big")
        .Install();
    // Walk it all: 3 + 9 + 27 + 81 = 120 folders, the rest files.
    size_t folders = 0, files = 0, differing = 0, maxDepth = 0;
    std::set<std::string> owners;
    // Folders still to be visited, each with its depth below the share. Taking them from the back
    // makes this a depth-first walk without recursion.
    std::vector<std::pair<std::string, size_t>> pending{{"\\\\HERE\\Big", 0}};
    while (!pending.empty()) {
        // The entry is copied out here, because pop_back() destroys the original.
        auto [folder, depth] = pending.back();
        pending.pop_back();
        maxDepth = std::max(maxDepth, depth);
        for (const std::string& name : List(folder + "\\*.*")) {
            // Following "." would lead back to the same folder, and the walk would never end.
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            Security security = ReadSecurity(path);
            ASSERT_EQ(security.status, 0u) << path;
            ASSERT_EQ(security.entries.size(), 3u) << path;
            // An entry of its own stands before the inherited ones, so the flags of the first
            // entry tell whether the object departs from its folder. The assertion above
            // guarantees that there is a first entry.
            if (!(security.entries[0].flags & INHERITED_ACE)) ++differing;
            owners.insert(security.owner);
            // True only if the name begins with "Folder", since the search may match at position 0
            // and nowhere else.
            if (name.rfind("Folder", 0) == 0) {
                ++folders;
                pending.push_back({path, depth + 1});
            } else {
                ++files;
            }
        }
    }
    EXPECT_EQ(folders, 120u);
    EXPECT_EQ(folders + files, 1000u);
    EXPECT_EQ(maxDepth, 4u);
    // The limits lie on either side of 200, which is 20 percent of the 1000 objects, and leave the
    // exact number open.
    EXPECT_GT(differing, 100u);
    EXPECT_LT(differing, 300u);
    EXPECT_EQ(owners, (std::set<std::string>{kAdministrators}));
    // Names the tree does not hold.
    EXPECT_EQ(List("\\\\HERE\\Big\\Folder4\\*.*"), (std::vector<std::string>{"error 3"}));
    // The first four folders reach the tree's full depth of 4, so a fifth one does not exist
    // although its name fits the pattern. Folder4 above fails for the other reason: each folder
    // has only three subfolders.
    EXPECT_EQ(List("\\\\HERE\\Big\\Folder1\\Folder2\\Folder3\\Folder1\\Folder1\\*.*"),
              (std::vector<std::string>{"error 3"}));
    EXPECT_EQ(ReadSecurity("D:\\Big\\File999.txt").status, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, DescribedSharesAreDiskSharesOfTheirComputer)
{
    NetBuffer<SHARE_INFO_2> shares;
    DWORD read = 0, total = 0;
    // The parameter type is not const, hence the cast for the literal. Level 2 is the one that
    // carries the path of a share.
    ASSERT_EQ(NetShareEnum(const_cast<LMSTR>(u"SRV"), 2, shares.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr),
              0u);
    std::vector<std::string> listed;
    for (DWORD i = 0; i < read; ++i)
        listed.push_back(N(shares[i].shi2_netname) + " " + std::to_string(shares[i].shi2_type) + " " +
                         N(shares[i].shi2_path));
    // The administrative shares come first, one for each drive, then ADMIN$ and IPC$, and the
    // described shares follow in the order given. 2147483648 is 0x80000000, the mark of a special
    // share; IPC$ has the type 3 added to it. Described disk shares have the type 0.
    EXPECT_EQ(listed,
              (std::vector<std::string>{"C$ 2147483648 C:\\", "D$ 2147483648 D:\\", "ADMIN$ 2147483648 C:\\WINDOWS",
                                        "IPC$ 2147483651 ", "Data 0 D:\\Data", "Archive 0 D:\\Data\\Archive"}));
    // A described share takes connections like the administrative ones.
    WString remote = u"\\\\LOCKED\\Shared";
    NETRESOURCEW resource{};
    resource.dwType = RESOURCETYPE_ANY;
    resource.lpRemoteName = remote.data();
    // Listing this share without a connection is refused in SearchesThatCannotStartSayWhy. The
    // credentials are the ones LOCKED was described with, and the listing that follows works
    // because of them.
    EXPECT_EQ(WNetAddConnection3W(nullptr, &resource, u"pw", u"CORP\\admin", 0), 0u);
    EXPECT_EQ(List("\\\\LOCKED\\Shared\\*.*"), (std::vector<std::string>{".", ".."}));
    remote = u"\\\\LOCKED\\Other";
    EXPECT_EQ(WNetAddConnection3W(nullptr, &resource, u"pw", u"CORP\\admin", 0),
              static_cast<DWORD>(ERROR_BAD_NET_NAME));
}

TEST_F(Files, EveryCallTakesPathsTheSameWay)
{
    // "/" stands for "\".
    EXPECT_EQ(ReadSecurity("//SRV/Data/projects").status, 0u);
    EXPECT_EQ(ReadSecurity("\\\\SRV/D$/Data\\budget.xls").status, 0u);
    EXPECT_EQ(List("//SRV/Data/Archive/*.*"), (std::vector<std::string>{".", ".."}));
    EXPECT_EQ(List("C:/Tools/*"), (std::vector<std::string>{".", "..", "tool.exe"}));
    // A UNC path names a computer and a share, and the share leads to a folder.
    EXPECT_EQ(ReadSecurity("\\\\\\Data\\projects").status, static_cast<DWORD>(ERROR_BAD_NETPATH));
    // Without a share the path is incomplete and fails as a network path. With the trailing
    // backslash it names an empty share, which fails as a share name.
    EXPECT_EQ(ReadSecurity("\\\\SRV").status, static_cast<DWORD>(ERROR_BAD_NETPATH));
    EXPECT_EQ(ReadSecurity("\\\\SRV\\").status, static_cast<DWORD>(ERROR_BAD_NET_NAME));
    // IPC$ exists on the computer but leads to no folder, so a path through it fails like one
    // through an unknown share.
    EXPECT_EQ(ReadSecurity("\\\\SRV\\IPC$\\x").status, static_cast<DWORD>(ERROR_BAD_NET_NAME));
    EXPECT_EQ(ReadSecurity("\\\\SRV\\E$\\x").status, static_cast<DWORD>(ERROR_BAD_NET_NAME));
    // ".." stops at the share's folder: ADMIN$ cannot be left for D$.
    EXPECT_EQ(ReadSecurity("\\\\SRV\\ADMIN$\\..\\..\\D$\\Data").status, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, AShareMayLeadIntoAGeneratedTree)
{
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Folder("D:\\Big")
        .Generated({.objects = 14, .breadth = 2, .depth = 2})
        .Share("Deep", "D:\\Big\\Folder1")
        .Install();
    // 6 folders below D:\Big, 8 files spread over its 7 folders.
    EXPECT_EQ(List("\\\\HERE\\Deep\\*.*"), (std::vector<std::string>{".", "..", "File1.txt", "Folder1", "Folder2"}));
    EXPECT_EQ(ReadSecurity("\\\\HERE\\Deep\\Folder2\\File1.txt").status, 0u);
    // Nothing above the share's folder (D:\Big holds File2.txt, Folder1 does not).
    EXPECT_EQ(ReadSecurity("\\\\HERE\\Deep\\..\\File2.txt").status, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The same file is found by its drive path, so the failure above comes from the limit of the
    // share and not from a missing file.
    EXPECT_EQ(ReadSecurity("D:\\Big\\File2.txt").status, 0u);
}

// Without computers a description (like the network used when none is
// named) holds this machine, with the file system and shares of any
// computer described without them.
class DefaultNetwork : public SimTest {};

TEST_F(DefaultNetwork, ThisComputerHasItsSystemDriveAndItsShares)
{
    sim::InstallNetwork(sim::ParseNetwork("{}", "this computer only"));
    NetBuffer<SHARE_INFO_2> shares;
    DWORD read = 0, total = 0;
    // A null server name means this computer.
    ASSERT_EQ(NetShareEnum(nullptr, 2, shares.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr), 0u);
    std::vector<std::string> listed;
    for (DWORD i = 0; i < read; ++i) listed.push_back(N(shares[i].shi2_netname) + " " + N(shares[i].shi2_path));
    EXPECT_EQ(listed, (std::vector<std::string>{"C$ C:\\", "ADMIN$ C:\\WINDOWS", "IPC$ "}));

    EXPECT_EQ(List("C:\\*"), (std::vector<std::string>{"WINDOWS"}));
    EXPECT_EQ(ReadSecurity("C:\\WINDOWS").status, 0u);
    EXPECT_EQ(ReadSecurity("C:\\WINDOWS\\Tasks").status, 0u);
    // The answer is "file not found" and not "path not found", so the Tasks folder exists and only
    // the job is missing.
    EXPECT_EQ(ReadSecurity("C:\\WINDOWS\\Tasks\\None.job").status, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // On input the size counts the terminator, so it equals the length of the array.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    WString remote = u"\\\\" + WString(name) + u"\\C$";
    NETRESOURCEW resource{};
    resource.dwType = RESOURCETYPE_DISK;
    resource.lpRemoteName = remote.data();
    // The computer's own administrative share accepts a connection without a user name or
    // password.
    EXPECT_EQ(WNetAddConnection3W(nullptr, &resource, nullptr, nullptr, 0), 0u);
    EXPECT_EQ(List(N(remote) + "\\WINDOWS\\*"), (std::vector<std::string>{".", ".."}));
    remote = u"\\\\" + WString(name) + u"\\D$";
    EXPECT_EQ(WNetAddConnection3W(nullptr, &resource, nullptr, nullptr, 0), static_cast<DWORD>(ERROR_BAD_NET_NAME));
}

TEST_F(Files, WithoutDescribedFilesADiskShareNeedsADrivePathOnly)
{
    // "D:" shares the drive's root.
    sim::NetworkBuilder()
        .Workgroup("W")
        .Computer("HERE")
        .Share("Root", "d:")
        .Share("Backups", "E:\\Backups", "0x80000000")
        .Share("Laser", "HP LaserJet", "printer")
        .Install();
    NetBuffer<SHARE_INFO_2> shares;
    DWORD read = 0, total = 0;
    ASSERT_EQ(NetShareEnum(nullptr, 2, shares.put(), MAX_PREFERRED_LENGTH, &read, &total, nullptr), 0u);
    std::vector<std::string> listed;
    // Starts at 3 to pass over C$, ADMIN$ and IPC$, which come before the described shares.
    for (DWORD i = 3; i < read; ++i) listed.push_back(N(shares[i].shi2_netname) + " " + N(shares[i].shi2_path));
    // "d:" is completed to the root "d:\" and keeps its lower case. E:\Backups is accepted
    // although no such folder was described, because this computer describes no files to check it
    // against. A printer's path need not be a drive path at all.
    EXPECT_EQ(listed, (std::vector<std::string>{"Root d:\\", "Backups E:\\Backups", "Laser HP LaserJet"}));
}

TEST(FilesLoader, RefusesFilesAndSharesThatCannotBe)
{
    // Wraps the fields of one computer into a complete description, so the places named in the
    // messages begin with /computers/0.
    auto computer = [](const std::string& fields) {
        // A deque leaves its elements where they are when one is added at the end, so the pointers
        // returned earlier stay valid. In a vector the texts could move. It is static so that the
        // texts outlive each call.
        static std::deque<std::string> texts;  // the refusals point into it
        texts.push_back(R"({"computers": [{"name": "SRV", )" + fields + "}]}");
        return texts.back().c_str();
    };
    // Where two entries contradict each other, both orders are tried: an entry below a file and a
    // file above an entry, and likewise for a generated folder. The refusal may not depend on
    // which one the loader meets first. The paths sit in JSON inside raw strings, so "\\" there is
    // a single backslash in the path.
    const Refusal refusals[] = {
        {computer(R"("files": {"Data": {}})"), "/computers/0/files/Data: expected a drive path"},
        {computer(R"("files": {"\\\\SRV\\C$\\x": {}})"), "expected a drive path"},
        {computer(R"("files": {"D:\\a\\\\b": {}})"), "has an empty name"},
        {computer(R"("files": {"D:\\a\\": {}})"), "ends with a backslash"},
        {computer(R"("files": {"D:\\a\\..": {}})"), "\".\" or \"..\" as a name"},
        {computer(R"("files": {"D:\\a?b": {}})"), "one of \\ / : * ? \" < > |"},
        {computer(R"("files": {"D:\\dot.": {}})"), "ending in a blank or a dot"},
        {computer(R"("files": {"D:\\)" + std::string(256, 'n') + R"(": {}})"), "longer than 255 characters"},
        {computer(R"("files": {"D:\\a": {}, "d:\\A": {}})"), "/computers/0/files/d:\\A: \"d:\\A\" described twice"},
        {computer(R"("files": {"D:\\a": {"file": true}, "D:\\a\\b": {}})"), "lies below the file \"a\""},
        {computer(R"("files": {"D:\\a\\b": {}, "D:\\a": {"file": true}})"), "holds entries, so it is a folder"},
        {computer(R"("files": {"D:": {"file": true}})"), "a drive's root is a folder"},
        {computer(R"("files": {"D:\\a": {"size": 5}})"), "only files have a size"},
        {computer(R"("files": {"D:\\a": {"attributes": ["shiny"]}})"), "unknown attribute \"shiny\""},
        {computer(R"("files": {"D:\\a": {"denied": "sometimes"}})"), "expected true, false, \"list\" or \"security\""},
        {computer(R"("files": {"D:\\a": {"dacl": null, "inherits": false}})"), "without an access list inherits"},
        {computer(R"("files": {"D:\\": {"inherits": false}})"), "a drive's root inherits from nothing"},
        {computer(R"("files": {"D:\\a": {"dacl": [{"sid": "S-1-1-0"}]}})"), "missing field \"mask\""},
        {computer(R"("files": {"D:\\a": {"owner": "S-1-x"}})"), "expected a SID"},
        {computer(R"("files": {"D:\\a": {"generated": {"objects": 5, "breadth": 3, "depth": 2}}})"),
         "fewer objects than the folders"},
        {computer(R"("files": {"D:\\a": {"generated": {"breadth": 3}}})"), "missing field \"objects\""},
        {computer(R"("files": {"D:\\a": {"generated": {"objects": 50, "breadth": 2, "depth": 2}}, "D:\\a\\b": {}})"),
         "lies in the generated folder"},
        {computer(R"("files": {"D:\\a\\b": {}, "D:\\a": {"generated": {"objects": 50, "breadth": 2, "depth": 2}}})"),
         "a generated folder holds no described entries"},
        {computer(R"("files": {"C:\\WINDOWS": {"file": true}})"), "the system root \"C:\\WINDOWS\" is a file"},
        {computer(R"("files": {"D:\\a": {"colour": 1}})"), "unknown field \"colour\""},
        {computer(R"("files": {"D:\\Other": {}}, "shares": [{"name": "Data", "path": "D:\\Data"}])"),
         "/computers/0/shares/0/path: no folder"},
        {computer(R"("files": {"D:\\f": {"file": true}}, "shares": [{"name": "F", "path": "D:\\f"}])"), "no folder"},
        {computer(R"("shares": [{"name": "ADMIN$", "path": "C:\\"}])"), "an administrative share"},
        {computer(R"("shares": [{"name": "d$", "path": "C:\\"}])"), "an administrative share"},
        {computer(R"("shares": [{"name": "a;b", "path": "C:\\"}])"), "invalid share name"},
        {computer(R"("shares": [{"name": "W", "path": "C:\\WINDOWS"}, {"name": "w", "path": "C:"}])"),
         "duplicate share name \"w\" (also at /computers/0/shares/0/name)"},
        {computer(R"("faults": [{"operation": "FindFirstFileW", "lastError": 183, "status": 5}])"), "exactly one of"},
        {computer(R"("shares": [{"name": "Data"}])"), "/computers/0/shares/0: missing field \"path\""},
        {computer(R"("shares": [{"name": "Apps", "type": "0x80000000"}])"), "missing field \"path\""},
        {computer(R"("shares": [{"name": "Data", "path": "Data"}])"), "/computers/0/shares/0/path: expected a drive path"},
        {computer(R"("shares": [{"name": "Data", "path": "\\\\SRV\\D$\\Data"}])"), "expected a drive path"},
        {computer(R"("shares": [{"name": "Data", "path": "D:\\a\\..\\b"}])"), "\".\" or \"..\" as a name"},
        {computer(R"("shares": [{"name": "Data", "path": "D:\\a:b"}])"), "one of \\ / : * ? \" < > |"},
        {computer(R"("files": {"D:\\Data": {}}, "shares": [{"name": "Data", "path": "D:\\Data\\"}])"),
         "ends with a backslash"},
        {computer(R"("systemRoot": "C:\\")"), "/computers/0/systemRoot: expected a folder such as"},
        {computer(R"("systemRoot": "C:\\WIN:DOWS")"), "/computers/0/systemRoot: \"C:\\WIN:DOWS\" has a name holding"},
        {computer(R"("systemRoot": "C:\\a\\..\\b")"), "\".\" or \"..\" as a name"},
        {computer(R"("systemRoot": "C:\\WINDOWS\\")"), "ends with a backslash"},
    };
    ExpectRefusals(refusals);
}

}  // namespace
