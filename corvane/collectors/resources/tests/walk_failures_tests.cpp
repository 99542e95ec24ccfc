// The folder and file reports when things go wrong, end to end through
// COM: rows the database refuses mid-walk, tables that do not open, the
// host's recordsets (present or missing), Cancel, searches that leave a
// status, exceptions, and share lists or object types that walk nothing.
#include <gtest/gtest.h>

#include "corvane/collectors/resources/tests/resource_report_fixture.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/framework/testing/cancel_on_status.h"
#include "platform/ui/display.h"
#include "platform/winerror.h"

namespace corvane_test {
namespace {

// \\SRV\Data with a small tree (Reports\2013\q1.xls, Reports\Draft,
// Private\salary.xls, readme.txt) and \\SRV\Other.
void TwoShares(sim::NetworkBuilder& srv)
{
    // Allow and Protected apply to the folder or file named last, so moving a line changes whose
    // entry it is. Reports and Other come into being as parents of the paths below them and have
    // no entries of their own; Private is not protected and so has two inherited entries beside
    // its own.
    srv.Folder("D:\\Data")
        .Allow(kAdministrators, kFull, kBoth)
        .Allow(kUsers, kReadExecute, kBoth)
        .Protected()
        .File("D:\\Data\\readme.txt")
        .Folder("D:\\Data\\Private")
        .Allow(kJSmith, kFull, kBoth)
        .File("D:\\Data\\Private\\salary.xls")
        .Folder("D:\\Data\\Reports\\2013")
        .File("D:\\Data\\Reports\\2013\\q1.xls")
        .Folder("D:\\Data\\Reports\\Draft")
        .Folder("D:\\Other\\Inside")
        .Share("Data", "D:\\Data")
        .Share("Other", "D:\\Other");
}

// Share name and path alternate, parted by a bar; a list with an odd number of parts leaves its
// last share without a path.
const char* const kBothShares = "Data|\\\\SRV\\Data|Other|\\\\SRV\\Other";

// Runs both walks over small trees in which something goes wrong and compares the names written
// with those of a complete walk. A missing name shows where a walk ended, and the error rows show
// how the failure was reported.
class WalkFailures : public ResourceReport {
protected:
    // Host-recordset mode with the host's recordsets on the report tables.
    void HostMode()
    {
        // IsMDB 0 makes the report write through recordsets the host supplies. The condition 1=2
        // matches no row, so a recordset opens empty and just takes new rows. Errors and status
        // have their own recordsets in this mode.
        PutNumber(OLESTR("IsMDB"), 0);
        PutHostRecordset(OLESTR("rsErrorInfo"), "Select * from tblError where 1=2");
        PutHostRecordset(OLESTR("rsStatus"), "Select * from tblStatus where 1=2");
    }
    void HostTables(const char* properties, const char* security)
    {
        // A null pointer leaves that setting untouched, which is how a test leaves a recordset
        // out.
        if (properties)
            PutHostRecordset(OLESTR("rsSQLConnct"), std::string("Select * from ") + properties + " where 1=2");
        if (security) PutHostRecordset(OLESTR("rsSQLConSec"), std::string("Select * from ") + security + " where 1=2");
    }
};

TEST_F(WalkFailures, ARowTheDatabaseRefusesStopsTheSharesWalk)
{
    InstallFileServer(TwoShares);
    // q1.xls lies two folders below the share, so the stop has to pass up through the walks of
    // 2013 and Reports. Draft and Reports, which a complete walk writes after q1.xls, are
    // therefore missing.
    Execute(R"(create trigger refuse before insert on tblFiles when new."Folder/File Name" = 'q1.xls')"
            " begin select raise(abort, 'refused'); end");
    Files(kBothShares);
    // Nothing of Data after q1.xls; Other is walked again from its root.
    EXPECT_EQ(FileNames(),
              (std::vector<std::string>{"Data", "readme.txt", "Private", "salary.xls", "2013", "Other", "Inside"}));
    EXPECT_EQ(ErrorRows(), (Rows{{"SRV", "Files", "0", "Files", "Couldn't write q1.xls to tblFiles"}}));
    EXPECT_FALSE(LinesWith("Exception in Update").empty());
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV", "Files", "D"}}));

    // The folder report stops the same way.
    ClearTables();
    Execute(R"(create trigger refuse_security before insert on tblFolderSecurity when new.SecFolderName = 'Private')"
            " begin select raise(abort, 'refused'); end");
    Folders(kBothShares);
    // Private is still listed, because its row in tblFolders is written before the security rows,
    // where the refusal comes.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data", "Private", "Other", "Inside"}));
    EXPECT_EQ(ErrorRows(), (Rows{{"SRV", "Folders", "0", "Folders", "Couldn't write Private to tblFolderSecurity"}}));
}

TEST_F(WalkFailures, ATableThatDoesNotOpenIsReportedForEveryShare)
{
    struct Case {
        const char* dropped;
        bool files;
        const char* trace;
        std::vector<std::string> written;  // the other table's objects
    };
    // The properties row of an object is stored before its security rows. Without the properties
    // table nothing is written; without the security table the root of each share is already in
    // the other table when its walk ends. The traces are matched letter for letter, spelling
    // included.
    const Case cases[] = {
        {"tblFolders", false, "Couldn't open DB in StoreFolderProerties", {}},
        {"tblFolderSecurity", false, "Couldn't open DB in StoreFolderSecurity", {"Data", "Other"}},
        {"tblFiles", true, "Couldn't open DB in StoreFileProerties", {}},
        {"tblFileSecurity", true, "Couldn't open DB in StoreFileSecurity", {"Data", "Other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped);
        InstallFileServer(TwoShares);
        ClearTables();
        Execute((std::string("drop table ") + c.dropped).c_str());
        if (c.files)
            Files(kBothShares);
        else
            Folders(kBothShares);
        const std::string area = c.files ? "Files" : "Folders";
        // Two equal rows, one for each share: the failure ends the walk of Data, and the walk of
        // Other tries the table again.
        EXPECT_EQ(ErrorRows(), (Rows{{"SRV", area, "0", area, std::string("Couldn't open ") + c.dropped},
                                     {"SRV", area, "0", area, std::string("Couldn't open ") + c.dropped}}));
        EXPECT_EQ(LinesWith(c.trace).size(), 2u);
        // The names are read back when the security table is the one dropped; in the other two
        // cases the query itself would need the missing table.
        if (std::string(c.dropped) == "tblFolderSecurity") {
            EXPECT_EQ(FolderNames(), c.written);
        }
        if (std::string(c.dropped) == "tblFileSecurity") {
            EXPECT_EQ(FileNames(), c.written);
        }
        EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV", area, "D"}}));
        // ClearTables in the next case deletes from this table too and needs it to exist.
        Execute(corvane::ReportSchemaSql());  // the dropped table back
    }
}

TEST_F(WalkFailures, HostRecordsetsReceiveTheRowsOfBothReports)
{
    InstallFileServer(TwoShares);
    HostMode();
    HostTables("tblFolders", "tblFolderSecurity");
    Folders(kBothShares);
    CloseHostRecordsets();
    EXPECT_EQ(FolderNames(),
              (std::vector<std::string>{"Data", "Private", "Reports", "2013", "Draft", "Other", "Inside"}));
    // Data 2, Private 3, three "Same as parent", Other the drive's 5 inherited, Inside 1.
    EXPECT_EQ(FolderSecurityRows().size(), 14u);
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV", "Folders", "D"}}));

    ClearTables();
    HostMode();
    HostTables("tblFiles", "tblFileSecurity");
    Files(kBothShares);
    CloseHostRecordsets();
    // The order differs between the reports: the folder report writes Reports before 2013 and
    // Draft, the file report after them.
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Data", "readme.txt", "Private", "salary.xls", "2013", "q1.xls",
                                                     "Draft", "Reports", "Other", "Inside"}));
    EXPECT_EQ(Query(R"(select SNo from tblFiles where "Folder/File Name" = 'q1.xls')"), (Rows{{"3.0"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
}

TEST_F(WalkFailures, AnEmptyAccessListListsItsFoldersFilesInEitherMode)
{
    auto install = [] {
        InstallFileServer([](sim::NetworkBuilder& srv) {
            // Protected without an entry gives Top an empty access list, which in Windows grants
            // nobody access, unlike a missing list. The Allow after File belongs to inside.txt, so
            // the file has an entry to report.
            srv.Folder("D:\\Top")
                .Protected()
                .File("D:\\Top\\inside.txt")
                .Allow(kEveryone, kFull)
                .Share("Top", "D:\\Top");
        });
    };
    install();
    Files("Top|\\\\SRV\\Top");
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Top", "inside.txt"}));
    ClearTables();
    install();
    HostMode();
    HostTables("tblFiles", "tblFileSecurity");
    Files("Top|\\\\SRV\\Top");
    CloseHostRecordsets();
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Top", "inside.txt"}));
}

TEST_F(WalkFailures, AMissingHostRecordsetEndsTheSharesWalkWithItsError)
{
    InstallFileServer(TwoShares);
    HostMode();
    HostTables("tblFolders", nullptr);  // no rsSQLConSec
    Folders(kBothShares);
    CloseHostRecordsets();
    // The root's own row goes through rsSQLConnct before the security rows ask for the missing
    // recordset, so both roots are there and nothing below them.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data", "Other"}));
    EXPECT_EQ(ErrorRows(), (Rows{{"SRV", "Folders", "0", "Folders", "Unspecified error."},
                                 {"SRV", "Folders", "0", "Folders", "Unspecified error."}}));
    EXPECT_EQ(LinesWith("Exception in StoreFolderSecurity, Code(HEX) = 80004003").size(), 2u);
    const std::vector<std::string> pattern = LinesWith("Else - Not dispatch");
    ASSERT_EQ(pattern.size(), 2u);
    EXPECT_NE(pattern[0].find("StoreFolderSecurity"), std::string::npos);
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV", "Folders", "D"}}));
}

TEST_F(WalkFailures, CancelStopsTheWalkBeforeItsNextEntry)
{
    InstallFileServer([](sim::NetworkBuilder& srv) {
        TwoShares(srv);
        srv.Folder("D:\\Third").Share("Third", "D:\\Third");
    });
    // Cancel is pressed as the walk of Other begins.
    CancelOnStatus cancel(OLESTR("Collecting Folders for Other..."));
    // cancel is a local object: the previous display must be put back before it goes out of scope,
    // or the display pointer would dangle.
    winui::Display* previous = winui::SetDisplay(&cancel);
    Folders(std::string(kBothShares) + "|Third|\\\\SRV\\Third");
    winui::SetDisplay(previous);
    // Other's root is written before its entries are looked at; Inside and
    // the third share are not.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data", "Private", "Reports", "2013", "Draft", "Other"}));
    // C marks a cancelled run where a finished one has D, and cancelling leaves no error row.
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV", "Folders", "C"}}));
    EXPECT_EQ(ErrorRows(), Rows{});
}

TEST_F(WalkFailures, OnlyAStatusTheSearchItselfLeftIsLogged)
{
    struct Case {
        uint32_t status;
        size_t lines;
    };
    // Of the three codes just access denied (5) is expected in the log. ERROR_NO_MORE_FILES is the
    // normal end of a listing, and ERROR_ALREADY_EXISTS is to be passed over as well.
    for (const Case c : {Case{ERROR_ACCESS_DENIED, 1}, Case{ERROR_ALREADY_EXISTS, 0}, Case{ERROR_NO_MORE_FILES, 0}}) {
        SCOPED_TRACE(c.status);
        InstallFileServer([&](sim::NetworkBuilder& srv) {
            // Private names an account that no longer exists: its lookup
            // leaves 1332 behind, which no search may take for its own.
            srv.Folder("D:\\Data\\Private")
                .Allow(kDeleted, kFull)
                .LeavesLastError("FindFirstFileW", c.status, 1)
                .Share("Data", "D:\\Data");
        });
        // LinesWith reads the whole log, so a line from the previous case would be counted again.
        std::filesystem::remove(Dir() / "corvane.log");
        Folders("Data|\\\\SRV\\Data");
        const std::vector<std::string> lines = LinesWith("GetFolderPermissions-2");
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines) {
            EXPECT_EQ(lines[0], ErrorLineStart("Folders--GetFolderPermissions-2", "", "5") + "Access is denied.\r");
        }
        EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data", "Private"}));
        ClearTables();
    }
}

TEST_F(WalkFailures, ExceptionsAreReportedAndTheWalkGoesOn)
{
    InstallFileServer([](sim::NetworkBuilder& srv) {
        TwoShares(srv);
        // Raises once, at the first descriptor read. Level 1 keeps the walk to the share's root
        // and the folders directly in it.
        srv.Throws("GetNamedSecurityInfoW", 0xC0000005, 1);
    });
    Folders(kBothShares, {.level = 1});
    // The first read (Data's root) raised: nothing of Data; Other is walked.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Other", "Inside"}));
    EXPECT_EQ(ErrorRows(), (Rows{{"SRV", "Folders", "0", "Folders", "Unspecified error."}}));
    EXPECT_EQ(LinesWith("Folders-ResourceInfo-Exception in GetObjectPermissions, Code(HEX) = c0000005").size(), 1u);

    ClearTables();
    // The first exception is spent, so the network is installed again with another. The count of 1
    // lets the later search for Data's sub-folders succeed after the one for its files has raised.
    InstallFileServer([](sim::NetworkBuilder& srv) {
        TwoShares(srv);
        srv.Throws("FindFirstFileW", 0xC0000005, 1);
    });
    Files(kBothShares, {.level = 1});
    // The root's file listing raised: its files are missing, its folders are not.
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Data", "Private", "salary.xls", "Reports", "Other", "Inside"}));
    EXPECT_EQ(LinesWith("Files-ResourceInfo-Exception in GetAndCompareFilePermissions, Code(HEX) = c0000005").size(),
              1u);
}

TEST_F(WalkFailures, ShareListsAndObjectTypesThatWalkNothingSaySo)
{
    InstallFileServer(TwoShares);
    // The list has three parts, so Other has no path. It is reported by name with 87
    // (ERROR_INVALID_PARAMETER), and Data is walked as usual.
    Folders("Data|\\\\SRV\\Data|Other", {.level = 1});
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data", "Private", "Reports"}));
    EXPECT_EQ(ErrorRows(),
              (Rows{{"SRV", "Folders", "87", "Share without a folder path : Other", "The parameter is incorrect."}}));

    ClearTables();
    // 7 selects neither walk. The report type is still sent as "Folders", since the helper picks
    // "Files" for FILES alone.
    Folders("Data|\\\\SRV\\Data", {.objectType = 7});
    EXPECT_EQ(FolderRows(), Rows{});
    EXPECT_EQ(ErrorRows(), (Rows{{"SRV", "Folders", "87", "Object type", "The parameter is incorrect."}}));
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV", "Folders", "D"}}));

    // ALL runs both walks.
    ClearTables();
    Folders("Data|\\\\SRV\\Data", {.level = 1, .objectType = ALL, .reportType = "Folders"});
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Data", "Private", "Reports"}));
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Data", "readme.txt", "Private", "salary.xls", "Reports"}));

    // GetResourceDetails sets no share list: "Folders" walks nothing there.
    ClearTables();
    ASSERT_EQ(Call(OLESTR("GetResourceDetails"),
                   {Arg(OLESTR("SRV")), Arg(OLESTR("")), Arg(OLESTR("")), Arg(OLESTR("Folders")), Db()}),
              S_OK);
    EXPECT_EQ(FolderRows(), Rows{});
    EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV", "Folders", "D"}}));
}

TEST_F(WalkFailures, AListingCutShortIsReportedNotTakenAsComplete)
{
    // A drive's root lists no "." and "..": its first entry is Archive.
    // Every search then fails before its second entry (the connection
    // lost), so Budget, 2012 and plan.xls are never reached.
    const std::string root = "\\\\SRV\\Root";
    const std::string archive = root + "\\Archive";
    struct Case {
        bool files;
        Rows errors;  // Src, ReportName, ErrorNumber, ErrorItemName
        std::vector<std::string> steps;
    };
    // The searches nest, which decides the order. In the folder report Archive is entered at
    // Root's first entry, so its search fails before Root's. In the file report Root's file search
    // fails first, then two searches of Archive inside Root's sub-folder search, which fails last.
    const Case cases[] = {
        {false,
         {{"SRV", "Folders", "64", "Folder : " + archive}, {"SRV", "Folders", "64", "Folder : " + root}},
         {"GetFolderPermissions-3", "GetFolderPermissions-3"}},
        // The file walk lists each folder twice: for its files, then for
        // its sub-folders.
        {true,
         {{"SRV", "Files", "64", "Permissions : " + root},
          {"SRV", "Files", "64", "Permissions : " + archive},
          {"SRV", "Files", "64", "Permissions : " + archive},
          {"SRV", "Files", "64", "Permissions : " + root}},
         {"GetAndCompareFilePermissions-3", "EnumDirTreeObjectsAndGetPermissions-3",
          "GetAndCompareFilePermissions-3", "EnumDirTreeObjectsAndGetPermissions-3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files ? "files" : "folders");
        InstallFileServer([](sim::NetworkBuilder& srv) {
            // FailsWith has no count here, so each FindNextFileW fails with 64
            // (ERROR_NETNAME_DELETED) while FindFirstFileW still gives one entry. In Archive that
            // entry is ".", which is why 2012 is not reached.
            srv.Folder("E:\\Archive\\2012")
                .Folder("E:\\Budget")
                .File("E:\\Budget\\plan.xls")
                .Share("Root", "E:\\")
                .FailsWith("FindNextFileW", ERROR_NETNAME_DELETED);
        });
        std::filesystem::remove(Dir() / "corvane.log");
        if (c.files)
            Files("Root|" + root);
        else
            Folders("Root|" + root);
        EXPECT_EQ(c.files ? FileNames() : FolderNames(), (std::vector<std::string>{"Root", "Archive"}));
        EXPECT_EQ(Query("select Src, ReportName, ErrorNumber, ErrorItemName from tblError"), c.errors);
        std::vector<std::string> steps;
        // Steps are gathered in log order, so they can be paired with the error rows. The inner
        // loop reduces a line to the step name it holds, leaving the rest of its text out of the
        // comparison.
        for (const std::string& line : LinesWith("-3 "))
            for (const char* step : {"GetFolderPermissions-3", "GetAndCompareFilePermissions-3",
                                     "EnumDirTreeObjectsAndGetPermissions-3"})
                if (line.find(step) != std::string::npos) steps.push_back(step);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(StatusRows(), (Rows{{"\\\\SRV", c.files ? "Files" : "Folders", "D"}}));
        ClearTables();
    }
}

}  // namespace
}  // namespace corvane_test
