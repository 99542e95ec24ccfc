// The file report end to end through COM: GetFileDetails (and
// GetFolderDetails with the object type FILES) walks a share's folders and
// files into tblFiles and tblFileSecurity.
#include <gtest/gtest.h>

#include "corvane/collectors/resources/tests/resource_report_fixture.h"

namespace corvane_test {
namespace {

// The path column holds the root's own path for the root, but the parent's path for everything
// below it. This value therefore stands in the rows of Data, of its files and of its direct
// sub-folders alike.
const char* const kRoot = "\\\\SRV\\Data";
const char* const kReports = "\\\\SRV\\Data\\Reports";

class FileReport : public ResourceReport {};

// A folder's number is taken before its sub-folders'; its rows and its
// files come after its sub-tree's.
TEST_F(FileReport, FoldersComeAfterTheirSubTreesAndFilesCarryTheirFoldersNumber)
{
    InstallFileServer(DataShare);
    Files("Data|\\\\SRV\\Data");
    // Numbers are given on the way down: Data 0, Private 1, Reports 2, 2013 3, Draft 4. Reports is
    // written last but keeps its 2. The root is the exception to the order, as its row and files
    // come first.
    EXPECT_EQ(FileRows(), (Rows{{"Data", "Folder", kRoot, "BUILTIN\\Administrators", "0.0"},
                                {"budget.xls", "File", kRoot, "BUILTIN\\Administrators", "0.0"},
                                {"readme.txt", "File", kRoot, "BUILTIN\\Administrators", "0.0"},
                                {"Private", "Folder", kRoot, "CORP\\jsmith", "1.0"},
                                {"salary.xls", "File", "\\\\SRV\\Data\\Private", "CORP\\jsmith", "1.0"},
                                {"2013", "Folder", kReports, "BUILTIN\\Administrators", "3.0"},
                                {"q1.xls", "File", "\\\\SRV\\Data\\Reports\\2013", "BUILTIN\\Administrators", "3.0"},
                                {"Draft", "Folder", kReports, "BUILTIN\\Administrators", "4.0"},
                                {"Reports", "Folder", kRoot, "BUILTIN\\Administrators", "2.0"}}));
    EXPECT_EQ(Query(R"(select distinct "Host Name", "Share Name" from tblFiles)"), (Rows{{"\\\\SRV", "Data"}}));
    // SNo is stored as a real, which is why the expected numbers read "0.0" and not "0".
    EXPECT_EQ(Query(R"(select typeof(SNo) from tblFiles limit 1)"), (Rows{{"real"}}));
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV", "Files", "D"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
}

TEST_F(FileReport, EveryFolderGetsItsWholeAccessListAndFilesThatRepeatTheirFoldersAreSameAsParent)
{
    // Both settings run over the same share. The tables are cleared each time, or the second round
    // would also find the rows of the first.
    for (LONG hide : {0, 1}) {
        SCOPED_TRACE(hide);
        ClearTables();
        InstallFileServer(DataShare);
        Files("Data|\\\\SRV\\Data", {.hide = hide});
        const Rows security = FileSecurityRows();
        // Folders are never compared: all their rows, with "Apply To".
        EXPECT_EQ(
            SecurityOf(security, "Data", kRoot),
            (Rows{{"BUILTIN\\Administrators", "Allow - Full Control", "No", "This folder, subfolders and files"},
                  {"CORP\\Finance", "Allow - Special Access (R-W-X-D-L-M)", "No", "This folder and subfolders"},
                  {"BUILTIN\\Users", "Allow - Special Access (R-X-L)", "No", "This folder, subfolders and files"}}));
        // Reports and 2013 repeat their parents' entries, for which the folder report writes a
        // single "Same as parent" row; here they keep all three.
        EXPECT_EQ(SecurityOf(security, "Reports", kRoot).size(), 3u);
        EXPECT_EQ(SecurityOf(security, "2013", kReports).size(), 3u);
        // Files: no "Apply To".  budget.xls has an entry of its own.
        EXPECT_EQ(SecurityOf(security, "budget.xls", kRoot),
                  (Rows{{"CORP\\Finance", "Allow - Full Control", "No", "NULL"},
                        {"BUILTIN\\Administrators", "Allow - Full Control", "Yes", "NULL"},
                        {"BUILTIN\\Users", "Allow - Special Access (R-X-L)", "Yes", "NULL"}}));
        // readme.txt inherits everything: the same as its folder, or left
        // out altogether when identical permissions are hidden.
        const Rows same = {{"Same as parent", "Same as parent", "Yes", "NULL"}};
        // The "Yes" comes from the file's own first entry, which is inherited.
        EXPECT_EQ(SecurityOf(security, "readme.txt", kRoot), hide ? Rows{} : same);
        EXPECT_EQ(SecurityOf(security, "q1.xls", "\\\\SRV\\Data\\Reports\\2013"), hide ? Rows{} : same);
        const std::vector<std::string> all = {"Data", "budget.xls", "readme.txt", "Private", "salary.xls",
                                              "2013", "q1.xls",     "Draft",      "Reports"};
        const std::vector<std::string> shown = {"Data", "budget.xls", "Private", "2013", "Draft", "Reports"};
        // Hiding takes readme.txt, salary.xls and q1.xls out of tblFiles as well. The folder
        // report differs: there a folder keeps its row and loses just its security rows.
        EXPECT_EQ(FileNames(), hide ? shown : all);
    }
}

TEST_F(FileReport, AFileIsComparedWithTheEntriesThatReachFiles)
{
    // Two entries on the folder, of which one reaches files. Each file below is measured against
    // that single Administrators entry.
    InstallFileServer([](sim::NetworkBuilder& srv) {
        srv.Folder("D:\\Top")
            .Allow(kAdministrators, kFull, kBoth)
            .Allow(kEveryone, kFull, 0x02)  // sub-folders only: takes no part
            .Protected()
            // Its own entries, equal to those that reach files: the same.
            .File("D:\\Top\\equal.txt")
            .Allow(kAdministrators, kFull)
            .Protected()
            // With Everyone's entry as well: not the same.
            .File("D:\\Top\\more.txt")
            .Allow(kAdministrators, kFull)
            .Allow(kEveryone, kFull)
            .Protected()
            // No entries at all: the folder's entry for files has no equal.
            .File("D:\\Top\\none.txt")
            .Protected()
            .File("D:\\Top\\open.txt")
            .NoAccessList()
            .Share("Top", "D:\\Top");
    });
    Files("Top|\\\\SRV\\Top");
    const Rows security = FileSecurityRows();
    // The same as the folder and yet "No" for inherited: equal accounts and texts decide the
    // match, while the inherited column comes from the file's own entry.
    EXPECT_EQ(SecurityOf(security, "equal.txt", "\\\\SRV\\Top"),
              (Rows{{"Same as parent", "Same as parent", "No", "NULL"}}));
    // This file repeats both of the folder's entries, but one of them takes no part, so two
    // entries stand against one and the file shows its own.
    EXPECT_EQ(SecurityOf(security, "more.txt", "\\\\SRV\\Top").size(), 2u);
    // Not the same as its folder, and without entries of its own to write. It still has its row in
    // tblFiles, as the list of names below shows.
    EXPECT_EQ(SecurityOf(security, "none.txt", "\\\\SRV\\Top"), Rows{});
    // A missing access list is shown as one Everyone entry. It has no flags, hence NULL in both
    // last columns, and for want of flags it cannot match the folder either.
    EXPECT_EQ(SecurityOf(security, "open.txt", "\\\\SRV\\Top"),
              (Rows{{"Everyone", "Allow - Full Control", "NULL", "NULL"}}));
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Top", "equal.txt", "more.txt", "none.txt", "open.txt"}));
}

TEST_F(FileReport, TheLevelLimitAndTheDescendFlagDecideHowDeepItGoes)
{
    InstallFileServer(DataShare);
    struct Case {
        LONG descend;
        LONG level;
        std::vector<std::string> objects;
    };
    // Without descending, the file walk stays in the root and lists no sub-folder, whereas the
    // folder report still gives the direct sub-folders their rows.
    const std::vector<std::string> rootAndFiles = {"Data", "budget.xls", "readme.txt"};
    const std::vector<std::string> oneLevel = {"Data", "budget.xls", "readme.txt", "Private", "salary.xls", "Reports"};
    // A level of 0 means no limit, but only while descending is on: {0, 0} and {0, 3} give the
    // same as a negative level. At level 1 the files of Private are listed, while 2013 and Draft
    // lie one step too deep.
    const Case cases[] = {
        {1, 0, {"Data", "budget.xls", "readme.txt", "Private", "salary.xls", "2013", "q1.xls", "Draft", "Reports"}},
        {1, 1, oneLevel},      // the root, its direct sub-folders and the files in either
        {0, 0, rootAndFiles},  // without descending: the root and its files
        {0, 3, rootAndFiles},
        {1, -1, rootAndFiles},  // a negative limit goes no deeper than the root
    };
    for (const Case& c : cases) {
        ClearTables();
        Files("Data|\\\\SRV\\Data", {.descend = c.descend, .level = c.level});
        // The pair of settings is printed on failure, since the loop gives no other hint of which
        // case it was.
        EXPECT_EQ(FileNames(), c.objects) << c.descend << " " << c.level;
    }
}

TEST_F(FileReport, SerialNumbersGoOnFromShareToShare)
{
    InstallFileServer([](sim::NetworkBuilder& srv) {
        DataShare(srv);
        srv.Folder("D:\\Other\\Inside").File("D:\\Other\\Inside\\x.txt").Share("Other", "D:\\Other");
    });
    // Data uses up 0 to 4 for its five folders, so Other starts at 5 and Inside gets 6, which
    // x.txt shares. Both shares must be in one call for the count to go on.
    Files("Data|\\\\SRV\\Data|Other|\\\\SRV\\Other");
    EXPECT_EQ(
        Query(
            R"(select "Share Name", "Folder/File Name", SNo from tblFiles where "Share Name" = 'Other' order by rowid)"),
        (Rows{{"Other", "Other", "5.0"}, {"Other", "Inside", "6.0"}, {"Other", "x.txt", "6.0"}}));
}

TEST_F(FileReport, GetFileDetailsIsTheFolderReportsFileWalk)
{
    InstallFileServer(DataShare);
    Files("Data|\\\\SRV\\Data", {.level = 2});
    // Both results must be read before the tables are cleared for the second call.
    const Rows files = FileRows(), security = FileSecurityRows();
    ClearTables();
    // The object type FILES alone sends this call to the file tables; tblFolders stays empty.
    Folders("Data|\\\\SRV\\Data", {.level = 2, .listOption = "PERMISSION", .objectType = FILES});
    EXPECT_EQ(FileRows(), files);
    EXPECT_EQ(FileSecurityRows(), security);
    EXPECT_EQ(FolderRows(), Rows{});
}

TEST_F(FileReport, FoldersThatCannotBeListedAreReportedByBothStepsThatList)
{
    InstallFileServer([](sim::NetworkBuilder& srv) {
        srv.Folder("D:\\Top")
            .Folder("D:\\Top\\Locked")
            .ListingDenied()
            .File("D:\\Top\\Locked\\inside.txt")
            .File("D:\\Top\\Secret.txt")
            .SecurityDenied()
            .File("D:\\Top\\z.txt")
            .Share("Top", "D:\\Top");
    });
    Files("Top|\\\\SRV\\Top");
    // Secret.txt has no row because its permissions cannot be read, yet the walk goes on to z.txt.
    // Locked can be read but not listed, so its own row is there and inside.txt is missing.
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Top", "z.txt", "Locked"}));
    // Locked appears twice because the search for sub-folders and the search for files each list
    // it and each report the refusal. Secret.txt comes first, as the root's files are done before
    // the walk goes down.
    EXPECT_EQ(ErrorRows(), (Rows{{"SRV", "Files", "5", "Permissions : \\\\SRV\\Top\\Secret.txt", "Access is denied."},
                                 {"SRV", "Files", "5", "Permissions : \\\\SRV\\Top\\Locked", "Access is denied."},
                                 {"SRV", "Files", "5", "Permissions : \\\\SRV\\Top\\Locked", "Access is denied."}}));
    EXPECT_EQ(LinesWith("Files-ResourceInfo-EnumDirTreeObjectsAndGetPermissions-1").size(), 1u);
    EXPECT_EQ(LinesWith("Files-ResourceInfo-GetAndCompareFilePermissions-1").size(), 1u);
}

TEST_F(FileReport, LongPathsAreCutInTblFilesAndReportedWhenTooLongToWalk)
{
    const std::string base = "\\\\SRV\\D$\\" + std::string(245, 'p');  // 254 characters
    InstallFileServer([&](sim::NetworkBuilder& srv) {
        const std::string local = "D:\\" + std::string(245, 'p');
        srv.Folder(local + "\\x\\deeper").File(local + "\\" + std::string(40, 'f') + ".txt");
    });
    Files("Long|" + base);
    const std::string file = std::string(40, 'f') + ".txt";
    // The file's full path is 254 + 1 + 44 = 299 characters and it still gets its row, since the
    // limit is on folders to be listed. The folder x, at 256, gets none here, unlike in the folder
    // report.
    EXPECT_EQ(FileNames(), (std::vector<std::string>{std::string(245, 'p'), file}));
    EXPECT_EQ(Column(FileRows(), 2), (std::vector<std::string>{base, base}));
    EXPECT_EQ(Column(FileSecurityRows(), 1)[0], base);
    EXPECT_EQ(ErrorRows(),
              (Rows{{"SRV", "Files", "0", "File Permissions", base + "\\x : Path too long to enumerate"}}));

    // A root over 255 characters: its path cut in tblFiles, whole in
    // tblFileSecurity; it cannot be listed at all.
    ClearTables();
    // 254 + 2 + 7 = 263 characters, past the limit from the start.
    const std::string root = base + "\\x\\deeper";
    Files("Longer|" + root);
    // Ends the test if the row is missing, because the next line reads its first element.
    ASSERT_EQ(FileRows().size(), 1u);
    EXPECT_EQ(FileRows()[0][2], root.substr(0, 252) + "...");
    EXPECT_EQ(Column(FileSecurityRows(), 1)[0], root);
    // Two rows for one root, as for a locked folder: each of the two listing steps fails and
    // reports it.
    EXPECT_EQ(Column(ErrorRows(), 3), (std::vector<std::string>{"Permissions : " + root, "Permissions : " + root}));
}

}  // namespace
}  // namespace corvane_test
