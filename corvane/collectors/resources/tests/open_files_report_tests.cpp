// The open-files report ("Open Files") end to end through COM: the files a
// server's clients hold open in tblOpenFiles, their access as "Yes"/"No",
// a list handed out in batches, the connection after access denied, both
// output modes and rows the database refuses.
#include <gmock/gmock.h>

#include "resource_lists_fixture.h"

namespace {

using corvane_test::Rows;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Runs the "Open Files" report against a simulated server SRV and compares tblOpenFiles, tblError,
// tblStatus and the log with the expected text. A network has to be installed before Run, and the
// tables are queried once Run has returned. Tests that run the report again over the same database
// first empty the tables, where ClearTables is followed by a separate delete from tblOpenFiles.
class OpenFilesReport : public corvane_test::ResourceLists {};

void ThreeFiles(sim::NetworkBuilder& srv)
{
    // The permissions cover three mixes: read with write, the builder's default, which the
    // expected rows show as read alone, and 0x7, which is read (1), write (2) and create (4)
    // together. The last three columns therefore read Yes Yes No, Yes No No and Yes Yes Yes.
    srv.OpenFile("D:\\Data\\budget.xls", {.user = "jsmith", .locks = 2, .permissions = PERM_FILE_READ | PERM_FILE_WRITE})
        .OpenFile("D:\\Data\\readme.txt", {.user = "auditor"})
        .OpenFile("\\PIPE\\srvsvc", {.user = "", .permissions = 0x7});
}

TEST_F(OpenFilesReport, NoneOneAndManyFiles)
{
    struct Case {
        const char* what;
        std::function<void(sim::NetworkBuilder&)> files;
        Rows rows;
    };
    const Case cases[] = {
        {"none", [](sim::NetworkBuilder&) {}, {}},
        {"one", [](sim::NetworkBuilder& srv) { srv.OpenFile("D:\\Plans\\q3.doc", {.user = "CORP\\jdoe", .permissions = 0}); },
         {{"\\\\SRV", "D:\\Plans\\q3.doc", "CORP\\jdoe", "0.0", "No", "No", "No"}}},
        {"many", ThreeFiles,
         {{"\\\\SRV", "D:\\Data\\budget.xls", "jsmith", "2.0", "Yes", "Yes", "No"},
          {"\\\\SRV", "D:\\Data\\readme.txt", "auditor", "0.0", "Yes", "No", "No"},
          {"\\\\SRV", "\\PIPE\\srvsvc", "", "0.0", "Yes", "Yes", "Yes"}}},
    };
    for (const Case& c : cases) {
        InstallServer(c.files);
        Run("Open Files");
        EXPECT_EQ(OpenFileRows(), c.rows) << c.what;
        EXPECT_THAT(Errors(), IsEmpty()) << c.what;
        EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("\\\\SRV", "Open Files", "D"))) << c.what;
        // Rows and network are dropped before the next case; otherwise the row of "one" would
        // still be there when the three of "many" are compared.
        ClearTables();
        Execute("delete from tblOpenFiles");
        sim::ResetNetwork();
    }
}

TEST_F(OpenFilesReport, AListHandedOutInBatchesIsReadToItsEnd)
{
    InstallServer([](sim::NetworkBuilder& srv) {
        ThreeFiles(srv);
        // A report that stopped after the first batch would lose the later files. Comparing the
        // paths in order also catches a batch that is read twice.
        srv.MoreData("NetFileEnum", 1);
    });
    Run("Open Files");
    EXPECT_THAT(Column(OpenFileRows(), 1), ElementsAre("D:\\Data\\budget.xls", "D:\\Data\\readme.txt", "\\PIPE\\srvsvc"));
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(OpenFilesReport, AccessDeniedConnectsOnceUnlessTheHostSaysNo)
{
    const char* item = "Open files information";
    // The number after GetOpenFilesInfo tells how far the report came: 1 is the first request for
    // the list, 2 the connection, 3 the request after connecting. The "n" case uses a server that
    // would take the logon, so its missing rows show that no connection was tried.
    RunAccessCases("Open Files", ThreeFiles,
                   {{"connected with the current logon", "Y", TakesTheLogon, 3, {}, nullptr},
                    {"not allowed to connect", "n", TakesTheLogon, 0, {{"5", item}}, "GetOpenFilesInfo-1"},
                    // Refused again after connecting: reported, never read as done.
                    {"refused twice", "Y", KeepsDenying, 0, {{"5", item}}, "GetOpenFilesInfo-3"},
                    {"the connection refused", "Y", RefusesTheLogon, 0, {{"1223", item}}, "GetOpenFilesInfo-2"},
                    {"unreachable", "Y", [](sim::NetworkBuilder& srv) { srv.Unreachable(); }, 0, {{"53", item}},
                     "GetOpenFilesInfo-1"}},
                   "tblOpenFiles");
}

TEST_F(OpenFilesReport, AnExceptionOfTheListIsReportedWithItsCode)
{
    InstallServer([](sim::NetworkBuilder& srv) { ThreeFiles(srv.Throws("NetFileEnum", 0xC0000005)); });
    Run("Open Files");
    EXPECT_THAT(OpenFileRows(), IsEmpty());
    // The error row carries 0 and a general text; the exception's own code is looked for in the
    // log, as lower-case hex.
    EXPECT_THAT(Errors(), ElementsAre(ElementsAre("0", "Open files information", "Unspecified error.")));
    EXPECT_EQ(LinesWith("Exception in GetOpenFilesInfo-1, Code(HEX) = c0000005").size(), 1u);
}

TEST_F(OpenFilesReport, HostRecordsetModeAndWithoutARecordset)
{
    InstallServer(ThreeFiles);
    HostMode("tblOpenFiles");
    Run("Open Files");
    CloseHostRecordsets();
    EXPECT_EQ(OpenFileRows().size(), 3u);
    EXPECT_THAT(Errors(), IsEmpty());

    ClearTables();
    Execute("delete from tblOpenFiles");
    // Called without a table, HostMode leaves rsSQLConnct alone, so the variant put below is what
    // the report finds there.
    HostMode();
    VARIANT byReference{};
    // The type promises a reference to a dispatch pointer while the zeroed variant holds none.
    // This leads to the "If - Not dispatch" line.
    byReference.vt = VT_BYREF | VT_DISPATCH;
    Put(OLESTR("rsSQLConnct"), byReference);
    Run("Open Files");
    CloseHostRecordsets();
    EXPECT_THAT(OpenFileRows(), IsEmpty());
    const std::vector<std::string> pattern = LinesWith("If - Not dispatch");
    // ASSERT ends the test here when no line was found, since pattern[0] below would otherwise
    // read past an empty vector.
    ASSERT_EQ(pattern.size(), 1u);
    EXPECT_THAT(pattern[0], HasSubstr("GetOpenFilesInfo1"));
    EXPECT_EQ(LinesWith("Exception in GetOpenFilesInfo-2, Code(HEX) = 80004003").size(), 1u);
}

TEST_F(OpenFilesReport, ARefusedRowAndATableThatDoesNotOpen)
{
    InstallServer(ThreeFiles);
    // The abort undoes the insert of the auditor's row alone, so two of the three files remain.
    Execute(R"(create trigger refuse before insert on tblOpenFiles when new."Accessed By" = 'auditor'
               begin select raise(abort, 'refused'); end)");
    Run("Open Files");
    EXPECT_EQ(OpenFileRows().size(), 2u);
    EXPECT_THAT(Errors(), ElementsAre(ElementsAre("0", "Open files information",
                                                  "Couldn't write D:\\Data\\readme.txt to tblOpenFiles")));

    ClearTables();
    // Dropping the table removes its trigger too, so the error comes from opening the table. Three
    // files are listed, yet one error is expected.
    Execute("drop table tblOpenFiles");
    Run("Open Files");
    EXPECT_THAT(Errors(), ElementsAre(ElementsAre("0", "Open files information", "Couldn't open tblOpenFiles")));
}

}  // namespace
