// The folder report end to end through COM: GetFolderDetails with the
// object type FOLDERS walks a share into tblFolders and tblFolderSecurity.
#include <gtest/gtest.h>

#include "corvane/collectors/resources/tests/resource_report_fixture.h"

namespace corvane_test {
namespace {

// The order of the columns is account, permission text, inherited, "Apply To". These rows are
// shared by the tests below, so a change in the wording of any text shows up in one place.
const std::vector<std::string> kAdminsFull = {"BUILTIN\\Administrators", "Allow - Full Control", "No",
                                              "This folder, subfolders and files"};
const std::vector<std::string> kFinanceModify = {"CORP\\Finance", "Allow - Special Access (R-W-X-D-L-M)", "No",
                                                 "This folder and subfolders"};
const std::vector<std::string> kUsersRead = {"BUILTIN\\Users", "Allow - Special Access (R-X-L)", "No",
                                             "This folder, subfolders and files"};
// One row stands for the whole list. It has no "Apply To" text, hence NULL, and its "Yes" comes
// from the first entry of the folder itself.
const std::vector<std::string> kSameAsParent = {"Same as parent", "Same as parent", "Yes", "NULL"};

// Takes the row by value, so the constant it is made from stays as it was. Element 2 is the
// inherited column; the account and the texts do not change when an entry is passed down.
std::vector<std::string> Inherited(std::vector<std::string> row)
{
    row[2] = "Yes";
    return row;
}

class FolderReport : public ResourceReport {};

TEST_F(FolderReport, EveryFolderGetsItsRowAndItsAccessListOrSameAsParent)
{
    InstallFileServer(DataShare);
    Folders("Data|\\\\SRV\\Data");
    // A folder's row comes before the rows of what lies below it, so Reports stands ahead of 2013
    // and Draft. The file walk writes Reports last.
    EXPECT_EQ(FolderRows(), (Rows{{"Data", "Data", "\\\\SRV", "\\\\SRV\\Data", "BUILTIN\\Administrators"},
                                  {"Data", "Private", "\\\\SRV", "\\\\SRV\\Data", "CORP\\jsmith"},
                                  {"Data", "Reports", "\\\\SRV", "\\\\SRV\\Data", "BUILTIN\\Administrators"},
                                  {"Data", "2013", "\\\\SRV", "\\\\SRV\\Data\\Reports", "BUILTIN\\Administrators"},
                                  {"Data", "Draft", "\\\\SRV", "\\\\SRV\\Data\\Reports", "BUILTIN\\Administrators"}}));
    const Rows security = FolderSecurityRows();
    // The root has no parent in this walk to be compared with, so its list is written in full.
    EXPECT_EQ(SecurityOf(security, "Data", "\\\\SRV\\Data"), (Rows{kAdminsFull, kFinanceModify, kUsersRead}));
    EXPECT_EQ(SecurityOf(security, "Private", "\\\\SRV\\Data"),
              (Rows{kAdminsFull,
                    {"CORP\\jsmith", "Allow - Full Control", "No", "This folder, subfolders and files"},
                    {"Everyone", "Deny - Special Access (P)", "No", "This folder, subfolders and files"}}));
    // Data's own entries are marked "No" and Reports' copies "Yes", and still the two count as the
    // same: the flags take no part in the comparison.
    EXPECT_EQ(SecurityOf(security, "Reports", "\\\\SRV\\Data"), (Rows{kSameAsParent}));
    EXPECT_EQ(SecurityOf(security, "2013", "\\\\SRV\\Data\\Reports"), (Rows{kSameAsParent}));
    // Draft has one entry of its own beside the three it inherits, and that one is enough to have
    // all four written.
    EXPECT_EQ(SecurityOf(security, "Draft", "\\\\SRV\\Data\\Reports"),
              (Rows{{"CORP\\jsmith", "Allow - Special Access (R-W-X-D-L-M)", "No", "This folder, subfolders and files"},
                    Inherited(kAdminsFull),
                    Inherited(kFinanceModify),
                    Inherited(kUsersRead)}));
    // 3 for Data, 3 for Private, 1 each for Reports and 2013, and 4 for Draft make 12. A stray row
    // under some other name would show here, where the checks by name would miss it.
    EXPECT_EQ(security.size(), 12u);
    // Every security row names the host and the share.
    EXPECT_EQ(Query(R"(select distinct "Host Name", SecShareName from tblFolderSecurity)"),
              (Rows{{"\\\\SRV", "Data"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV", "Folders", "D"}}));
}

TEST_F(FolderReport, HidingIdenticalPermissionsDropsOnlyTheirSecurityRows)
{
    InstallFileServer(DataShare);
    Folders("Data|\\\\SRV\\Data", {.hide = 1});
    // All five folders keep their rows in tblFolders, whatever happens to their permissions.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data", "Private", "Reports", "2013", "Draft"}));
    // Ten names instead of twelve: the single "Same as parent" rows of Reports and 2013 are gone,
    // and the other lists are untouched.
    EXPECT_EQ(Column(FolderSecurityRows(), 0),
              (std::vector<std::string>{"Data", "Data", "Data", "Private", "Private", "Private", "Draft", "Draft",
                                        "Draft", "Draft"}));
}

TEST_F(FolderReport, TheLevelLimitAndTheDescendFlagDecideHowDeepItGoes)
{
    InstallFileServer(DataShare);
    struct Case {
        LONG descend;
        LONG level;
        std::vector<std::string> folders;
    };
    const std::vector<std::string> everything = {"Data", "Private", "Reports", "2013", "Draft"};
    const std::vector<std::string> direct = {"Data", "Private", "Reports"};
    // The root's direct sub-folders get their rows in every case, because they come from listing
    // the root itself. The settings decide whether those are listed in turn. Level 2 already
    // reaches everything, as Data is two levels deep, and level 5 changes nothing once descending
    // is off.
    const Case cases[] = {
        {1, 0, everything},                   // 0: no limit
        {1, 1, direct},                       // the root and its direct sub-folders
        {1, 2, everything}, {0, 0, direct},   // without descending: still the direct sub-folders
        {0, 5, direct},     {1, -1, direct},  // a negative limit goes no deeper than the root's entries
    };
    for (const Case& c : cases) {
        // The server stays the same for all cases, but rows left from one would add to the names
        // of the next.
        ClearTables();
        Folders("Data|\\\\SRV\\Data", {.descend = c.descend, .level = c.level});
        EXPECT_EQ(FolderNames(), c.folders) << c.descend << " " << c.level;
    }
}

TEST_F(FolderReport, EntriesThatDifferOnlyInTheirFlagsAreTheSame)
{
    // Each sub-folder is protected, so the entries given here are all it has and nothing from Top
    // mixes in.
    InstallFileServer([](sim::NetworkBuilder& srv) {
        srv.Folder("D:\\Top")
            .Allow(kAdministrators, kFull, kBoth)
            .Allow(kUsers, kReadExecute, kBoth)
            .Protected()
            // The same accounts and texts in the other order, one applying to
            // sub-folders only: the same as its parent.
            .Folder("D:\\Top\\Sub")
            .Allow(kUsers, kReadExecute, 0x02)
            .Allow(kAdministrators, kFull, 0)
            .Protected()
            // One account more: not the same.
            .Folder("D:\\Top\\More")
            .Allow(kAdministrators, kFull, kBoth)
            .Allow(kUsers, kReadExecute, kBoth)
            .Allow(kEveryone, kReadExecute, kBoth)
            .Protected()
            // The same accounts with other rights: not the same.
            .Folder("D:\\Top\\Other")
            .Allow(kAdministrators, kFull, kBoth)
            .Allow(kUsers, kModify, kBoth)
            .Protected()
            .Share("Top", "D:\\Top");
    });
    Folders("Top|\\\\SRV\\Top");
    const Rows security = FolderSecurityRows();
    // The row says "No" because Sub's entries are its own. Being the same as the parent does not
    // mean having inherited from it.
    EXPECT_EQ(SecurityOf(security, "Sub", "\\\\SRV\\Top"), (Rows{{"Same as parent", "Same as parent", "No", "NULL"}}));
    EXPECT_EQ(SecurityOf(security, "More", "\\\\SRV\\Top").size(), 3u);
    // Other has as many entries as Top and the same accounts. The text of one right differs, so
    // both of its entries are written.
    EXPECT_EQ(SecurityOf(security, "Other", "\\\\SRV\\Top").size(), 2u);
}

TEST_F(FolderReport, NoAccessListAnEmptyOneAndGenericRights)
{
    // Four ways for a list to be unusual: none at all, a folder below one without a list, an empty
    // list, and rights that have no letters of their own.
    InstallFileServer([](sim::NetworkBuilder& srv) {
        srv.Folder("D:\\Top")
            .Allow(kAdministrators, kFull, kBoth)
            .Protected()
            .Folder("D:\\Top\\Open")
            .NoAccessList()
            .Folder("D:\\Top\\Open\\Below")  // inherits nothing from a folder without a list
            .Folder("D:\\Top\\Nobody")
            .Protected()
            .Folder("D:\\Top\\Generic")
            .Allow(kSystem, kGenericAll, 0x0B)  // subfolders and files only
            .Allow(kDeleted, kReadExecute, 0x08)
            .Protected()
            .Share("Top", "D:\\Top");
    });
    Folders("Top|\\\\SRV\\Top");
    const Rows security = FolderSecurityRows();
    // Stands in for a missing access list. Having no flags does not stop folders from being
    // compared, so Below can still match Open; the comparison of files answers 0 without flags.
    const Rows everyone = {{"Everyone", "Allow - Full Control", "NULL", "NULL"}};
    EXPECT_EQ(SecurityOf(security, "Open", "\\\\SRV\\Top"), everyone);
    // Below repeats Open's single entry: the same, with no flags to show.
    EXPECT_EQ(SecurityOf(security, "Below", "\\\\SRV\\Top\\Open"),
              (Rows{{"Same as parent", "Same as parent", "NULL", "NULL"}}));
    // An empty access list: the folder's row, no security rows.
    EXPECT_EQ(SecurityOf(security, "Nobody", "\\\\SRV\\Top"), Rows{});
    // The rows follow the listing, here by name, and not the order in which the folders were
    // built. Nobody is in the list although it has no security rows.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Top", "Generic", "Nobody", "Open", "Below"}));
    // The generic right yields no letters, so the brackets stay empty. The entry with flags 0x08
    // has an empty "Apply To" and not NULL: there is a text for it, but it names nothing. An
    // account that cannot be named still gets its row, as "Unknown Account".
    EXPECT_EQ(SecurityOf(security, "Generic", "\\\\SRV\\Top"),
              (Rows{{"NT AUTHORITY\\SYSTEM", "Allow - Special Access ()", "No", "Subfolders and files only"},
                    {"Unknown Account", "Allow - Special Access (R-X-L)", "No", ""}}));
}

TEST_F(FolderReport, AnyOtherListOptionListsTheFoldersWithoutTheirPermissions)
{
    InstallFileServer(DataShare);
    // A value other than "PERMISSION" turns off the security rows below the root, while the walk
    // itself goes as deep as before.
    Folders("Data|\\\\SRV\\Data", {.listOption = "Folders"});
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data", "Private", "Reports", "2013", "Draft"}));
    EXPECT_EQ(Column(FolderSecurityRows(), 0), (std::vector<std::string>{"Data", "Data", "Data"}));  // the root's
    // Row 1 is Private. Its owner differs from the root's, so this shows that owners are still
    // read for each folder when permissions are not listed.
    EXPECT_EQ(Column(FolderRows(), 4)[1], "CORP\\jsmith");
}

TEST_F(FolderReport, LongPathsAreCutInThePropertyTablesOnlyAndNotWalked)
{
    // A root of 300 characters: its row, whole in the security rows, and
    // nothing below it.
    const std::string below = std::string(150, 'r') + "\\" + std::string(140, 's');
    InstallFileServer([&](sim::NetworkBuilder& srv) {
        srv.Folder("D:\\" + below).Allow(kAdministrators, kFull, kBoth).Protected().Folder("D:\\" + below + "\\x");
    });
    const std::string root = "\\\\SRV\\D$\\" + below;
    // 9 for \\SRV\D$\, then 150 + 1 + 140, make 300. The test ends here if that is off, since the
    // expected cut below depends on it.
    ASSERT_EQ(root.size(), 300u);
    Folders("Deep|" + root);
    const Rows folders = FolderRows();
    ASSERT_EQ(folders.size(), 1u);
    // The first 252 characters and three dots: 255 in all, the longest path the table's row
    // carries.
    EXPECT_EQ(folders[0][3], root.substr(0, 252) + "...");
    // One entry on the folder gives one security row, and its path is all 300 characters long. To
    // match it with the row in tblFolders, compare the name or the cut path, not the path as
    // stored.
    EXPECT_EQ(Column(FolderSecurityRows(), 1), (std::vector<std::string>{root}));
    EXPECT_EQ(ErrorRows(),
              (Rows{{"SRV", "Folders", "0", "Folder Permissions", root + " : Path too long to enumerate"}}));
}

TEST_F(FolderReport, APathOf255CharactersIsWalkedAndOneOf256IsNot)
{
    // \\SRV\D$\ and a folder whose path is 254 characters, with sub-folders
    // "a" (256) ... and the folder of 255 itself.
    const std::string base = "\\\\SRV\\D$\\" + std::string(245, 'p');  // 254 characters
    // The limit is tested one character to each side, so the test stops if the base has another
    // length.
    ASSERT_EQ(base.size(), 254u);
    InstallFileServer([&](sim::NetworkBuilder& srv) {
        const std::string local = "D:\\" + std::string(245, 'p');
        srv.Folder(local + "\\x")  // 256 characters
            .Folder(local + "\\x\\below")
            .Folder("D:\\" + std::string(246, 'q'))  // \\SRV\D$\qqq... is 255 characters
            .Folder("D:\\" + std::string(246, 'q') + "\\y");
    });
    Folders("Long|" + base);
    // x, at 254 + 2 = 256 characters, still has its row, because that comes from listing its
    // parent. Listing x itself is what the limit forbids, so the folder below it does not appear.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{std::string(245, 'p'), "x"}));
    EXPECT_EQ(ErrorRows(),
              (Rows{{"SRV", "Folders", "0", "Folder Permissions", base + "\\x : Path too long to enumerate"}}));

    // A root of exactly 255 characters is listed; its sub-folder, at 257,
    // gets its row but is not listed in turn.
    ClearTables();
    // 9 + 246 = 255, the longest path that is still listed.
    const std::string exact = "\\\\SRV\\D$\\" + std::string(246, 'q');
    ASSERT_EQ(exact.size(), 255u);
    Folders("Exact|" + exact);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{std::string(246, 'q'), "y"}));
    EXPECT_EQ(ErrorRows(),
              (Rows{{"SRV", "Folders", "0", "Folder Permissions", exact + "\\y : Path too long to enumerate"}}));
}

TEST_F(FolderReport, AFolderThatCannotBeListedOrReadIsReported)
{
    // Locked refuses its listing and Secret its permissions, each with a folder inside, to show
    // that the two failures have different effects.
    InstallFileServer([](sim::NetworkBuilder& srv) {
        srv.Folder("D:\\Top")
            .Allow(kAdministrators, kFull, kBoth)
            .Protected()
            .Folder("D:\\Top\\Locked")
            .ListingDenied()
            .Folder("D:\\Top\\Locked\\Inside")
            .Folder("D:\\Top\\Secret")
            .SecurityDenied()
            .Folder("D:\\Top\\Secret\\Inside")
            .Share("Top", "D:\\Top");
    });
    Folders("Top|\\\\SRV\\Top");
    // Locked has its rows but nothing below it; Secret has no rows, but
    // what lies below it is still walked.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Top", "Locked", "Inside"}));
    EXPECT_EQ(Column(FolderRows(), 3),
              (std::vector<std::string>{"\\\\SRV\\Top", "\\\\SRV\\Top", "\\\\SRV\\Top\\Secret"}));
    // One error row for each folder. Locked is refused once here, where the file report has two
    // rows for such a folder because it lists it twice.
    EXPECT_EQ(ErrorRows(), (Rows{{"SRV", "Folders", "5", "Folder : \\\\SRV\\Top\\Locked", "Access is denied."},
                                 {"SRV", "Folders", "5", "Permissions : \\\\SRV\\Top\\Secret", "Access is denied."}}));
    EXPECT_EQ(LinesWith("-GetFolderPermissions-1").size(), 1u);
    EXPECT_EQ(LinesWith("Folders-ResourceInfo-GetFolderPermissions-1")[0].substr(0, 62),
              ErrorLineField("Folders-ResourceInfo-GetFolderPermissions-1"));
    EXPECT_EQ(LinesWith("-GetObjectPermissions").size(), 1u);
    // Errors on single folders leave the status at "D", so the status alone does not tell whether
    // the report is whole; tblError does.
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV", "Folders", "D"}}));
}

TEST_F(FolderReport, AShareThatCannotBeReachedHasOneErrorRow)
{
    InstallFileServer([](sim::NetworkBuilder& srv) { srv.Computer("GONE").Unreachable(); });
    // The server is named as well, so that it agrees with the host in the path.
    Folders("C|\\\\GONE\\C$", {.server = "GONE"});
    EXPECT_EQ(FolderRows(), Rows{});
    // The error is recorded once, for the root's permissions, and not again for each later step
    // that needs the same host.
    EXPECT_EQ(ErrorRows(),
              (Rows{{"GONE", "Folders", "53", "Permissions : \\\\GONE\\C$", "The network path was not found."}}));
    // "D" is written even for a host that gave no rows at all.
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\GONE", "Folders", "D"}}));
}

TEST_F(FolderReport, NamesAreStoredExactlyAsTheyAre)
{
    // The name mixes an apostrophe with characters of two, three and four bytes in UTF-8. The
    // literal is split before "ber" because b and e are hexadecimal digits, which the escape \xBC
    // would otherwise take in as part of its number.
    const std::string odd =
        "O'Brien's \xC3\xBC"
        "ber-Ordner \xE6\x96\x87\xE4\xBB\xB6 \xF0\x9F\x93\x81";
    // Pasted into a statement as it stands, this name would end the quoted text and change the
    // condition. It must arrive in the table as plain data.
    const std::string sql = "x' OR '1'='1";
    InstallFileServer([&](sim::NetworkBuilder& srv) {
        srv.Folder("D:\\Top").Folder("D:\\Top\\" + odd).Folder("D:\\Top\\" + sql).Share("O'Neil's", "D:\\Top");
    });
    // The share's name has an apostrophe too, and it passes through the pair's name and its path.
    Folders("O'Neil's|\\\\SRV\\O'Neil's");
    const std::string root = "\\\\SRV\\O'Neil's";
    EXPECT_EQ(FolderRows(), (Rows{{"O'Neil's", "O'Neil's", "\\\\SRV", root, "BUILTIN\\Administrators"},
                                  {"O'Neil's", odd, "\\\\SRV", root, "BUILTIN\\Administrators"},
                                  {"O'Neil's", sql, "\\\\SRV", root, "BUILTIN\\Administrators"}}));
    // A filter on the stored name finds exactly that folder.
    EXPECT_EQ(Query(R"(select count(*) from tblFolderSecurity where SecFolderName = 'x'' OR ''1''=''1')"),
              (Rows{{"1"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
}

TEST_F(FolderReport, EveryPairOfTheShareListIsWalked)
{
    InstallFileServer([](sim::NetworkBuilder& srv) {
        DataShare(srv);
        srv.Folder("D:\\Other\\Inside").Share("Other", "D:\\Other");
    });
    // The list holds name and path in turn, so four fields make two shares. Level 1 leaves 2013
    // and Draft out, which keeps the expected rows short.
    Folders("Data|\\\\SRV\\Data|Other|\\\\SRV\\Other", {.level = 1});
    EXPECT_EQ(
        Query(R"(select "Share Name", "Sub-Folders" from tblFolders order by rowid)"),
        (Rows{{"Data", "Data"}, {"Data", "Private"}, {"Data", "Reports"}, {"Other", "Other"}, {"Other", "Inside"}}));
    // A drive's root, through its administrative share: all its entries.
    ClearTables();
    // The root's name is what follows the last backslash, "D$". Data and Other are plain folders
    // of the drive here, and level 1 stops before what lies in them.
    Folders("D|\\\\SRV\\D$", {.level = 1});
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"D$", "Data", "Other"}));
}

}  // namespace
}  // namespace corvane_test
