// The replication report end to end: GetResourceDetails "Replication"
// called by name on a Corvane object created by ProgID, over small networks,
// checked in tblReplications, tblError, tblStatus and the error log.
#include <gmock/gmock.h>

#include "corvane/framework/testing/cancel_on_status.h"
#include "resource_type_report_fixture.h"

namespace {

using corvane_test::Rows;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Checks the "Replication" report, which writes a computer's export directories and then its
// import directories to tblReplications. InstallReplicator builds the shared network with DC01 as
// the replicating computer, and a test may add computers before it is installed. Run then names
// the computer to report on, and ReplicationRows reads the result back in the order written. A
// failure in the exports keeps the imports from being collected, while failing imports leave the
// exports in place. The last test also runs the "Data Sources" and "Scheduled Tasks" reports.
class ReplicationReport : public corvane_test::ResourceTypeReport {
protected:
    // Ordering by rowid returns the rows as they were inserted, which the checks of exports before
    // imports rely on. Column takes a position in this list: 1 is the type and 2 the path. An
    // unset column reads as "NULL", which differs from an empty text.
    Rows ReplicationRows() const
    {
        return Query(R"(select "Host Name", "Type", "Path", "Integrity", "Extent", "Master", "Last Update", "Locks",)"
                     R"( "Lock Time" from tblReplications order by rowid)");
    }
};

// 2013-04-09 08:00 and 2013-04-10 06:30 UTC.
constexpr const char* kLockTime = "1365494400";
// Both times are text because they are pasted into the JSON of the directories. The expected rows
// show the same hours, 08:00 and 06:30, so no time zone shift is allowed for.
constexpr const char* kUpdate = "1365575400";

// The callback works on the same builder just before Install. Each one passed in this file begins
// with Computer, so what follows describes the new computer and DC01 keeps its three exports and
// three imports.
void InstallReplicator(const std::function<void(sim::NetworkBuilder&)>& more = {})
{
    sim::NetworkBuilder network;
    // Scripts is both exported and imported, so a path alone does not identify a row. Odd has
    // values that are neither file nor tree, and Orphan has locks but no master.
    network.Domain("CORP")
        .Computer("ADMINWS", {.major = 6, .minor = 1})
        .Computer("DC01", {.major = 4, .minor = 0})
        .ReplicationExport("Scripts", std::string(R"({"integrity": "tree", "extent": "tree", "lockCount": 2, "lockTime": )") +
                                          kLockTime + "}")
        .ReplicationExport("Policies", R"({"integrity": "file", "extent": "file"})")
        .ReplicationExport("Odd", R"({"integrity": 0, "extent": 7})")
        .ReplicationImport("Scripts", std::string(R"({"master": "DC01", "lastUpdate": )") + kUpdate +
                                          R"(, "lockCount": 1, "lockTime": )" + kLockTime + "}")
        .ReplicationImport("Unlocked", R"({"master": "DC01"})")
        .ReplicationImport("Orphan", R"({"lockCount": 3})");
    if (more) more(network);
    network.Install();
}

TEST_F(ReplicationReport, ExportRowsThenImportRowsWithTheirFormats)
{
    InstallReplicator();
    Run("DC01", "replication");
    // Exports leave master and last update unset, imports leave integrity and extent unset. A
    // missing lock time differs as well: an unlocked export gets "Invalid Time", an unlocked
    // import gets NULL. Orphan's three locks are not written, because it has no master.
    EXPECT_THAT(ReplicationRows(),
                ElementsAre(ElementsAre("\\\\DC01", "Export", "Scripts", "Tree", "Tree", "NULL", "NULL", "2.0",
                                        "04/09/2013 08:00"),
                            ElementsAre("\\\\DC01", "Export", "Policies", "File", "File", "NULL", "NULL", "0.0",
                                        "Invalid Time"),
                            // An integrity of neither kind is left unset; such an extent is empty.
                            ElementsAre("\\\\DC01", "Export", "Odd", "NULL", "", "NULL", "NULL", "0.0", "Invalid Time"),
                            ElementsAre("\\\\DC01", "Import", "Scripts", "NULL", "NULL", "DC01", "04/10/2013 06:30",
                                        "1.0", "04/09/2013 08:00"),
                            // No lock: no lock time; never updated: "Invalid Time".
                            ElementsAre("\\\\DC01", "Import", "Unlocked", "NULL", "NULL", "DC01", "Invalid Time", "0.0",
                                        "NULL"),
                            // Without a master only the first three columns.
                            ElementsAre("\\\\DC01", "Import", "Orphan", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL")));
    // The text "2.0" could also come from a column stored as text, so the database is asked for
    // the storage type itself.
    EXPECT_EQ(Query(R"(select typeof("Locks") from tblReplications limit 1)")[0][0], "real");
    EXPECT_THAT(ErrorRows(), IsEmpty());
    EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("\\\\DC01", "replication", "D")));
}

TEST_F(ReplicationReport, AComputerWithoutReplicationAndListsInBatches)
{
    InstallReplicator([](sim::NetworkBuilder& network) {
        network.Computer("PLAIN")
            .Computer("BATCHED")
            .ReplicationExport("A")
            .ReplicationExport("B")
            .ReplicationExport("C")
            .ReplicationImport("D", R"({"master": "DC01"})")
            .ReplicationImport("E", R"({"master": "DC01"})")
            .MoreData("NetReplExportDirEnum", 1)
            .MoreData("NetReplImportDirEnum", 1);
    });
    Run("PLAIN", "Replication");
    EXPECT_THAT(ReplicationRows(), IsEmpty());
    // The tables are not emptied between the two runs. PLAIN left no directories, so the five rows
    // all belong to BATCHED, while tblStatus holds one "D" from each run.
    Run("BATCHED", "Replication");
    EXPECT_THAT(Column(ReplicationRows(), 2), ElementsAre("A", "B", "C", "D", "E"));
    EXPECT_THAT(ErrorRows(), IsEmpty());
    EXPECT_THAT(Column(StatusRows(), 2), ElementsAre("D", "D"));
}

TEST_F(ReplicationReport, FailuresOfTheLists)
{
    struct Case {
        const char* name;
        std::function<void(sim::NetworkBuilder&)> computer;
        const char* interactive;
        std::vector<std::string> steps;  // of the error rows, in order
        size_t rows;
    };
    // The expected step shows where the report gave up: WriteReplExportInfo-1 at the first request
    // for the exports, -2 at the connection, -3 at the request after connecting. The imports have
    // a single step without a number, as they are not retried.
    const Case cases[] = {
        // Unreachable: the export list fails and the imports are not asked for.
        {"unreachable", [](sim::NetworkBuilder& n) { n.Computer("SRV").Unreachable(); }, "Y", {"WriteReplExportInfo-1"}, 0},
        // Denied until connected, and the current logon is accepted: everything.
        {"connects",
         [](sim::NetworkBuilder& n) {
             // The single export X is the proof that the list was asked for again once the
             // connection stood.
             n.Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").AcceptsCurrentLogon().ReplicationExport("X");
         },
         "Y", {}, 1},
        // Denied, and bstrInteractive "N": no connection is tried.
        {"no reconnect",
         [](sim::NetworkBuilder& n) { n.Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").ReplicationExport("X"); },
         "N", {"WriteReplExportInfo-1"}, 0},
        // Denied, and the connection is refused.
        {"connection refused",
         [](sim::NetworkBuilder& n) { n.Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").ReplicationExport("X"); },
         "Y", {"WriteReplExportInfo-2"}, 0},
        // Connected, but still denied.
        {"still denied",
         [](sim::NetworkBuilder& n) {
             // The logon is accepted here, so the failure comes from the second request and not
             // from the connection, which separates this case from "connection refused".
             n.Computer("SRV").DeniesUntilConnected("CORP\\admin", "pw").AcceptsCurrentLogon().KeepsDenying();
         },
         "Y", {"WriteReplExportInfo-3"}, 0},
        // The imports fail: no retry, the exports are kept.
        {"import fails",
         [](sim::NetworkBuilder& n) { n.Computer("SRV").ReplicationExport("X").FailsWith("NetReplImportDirEnum", 2114); },
         "Y", {"WriteReplImportInfo"}, 1},
        // A later batch that fails keeps the rows before it, and says so.
        {"batch fails",
         [](sim::NetworkBuilder& n) {
             // SRV exports X and Y, and the failure comes when one of them has been delivered. One
             // row stays, and the error is expected beside it so that the short list does not pass
             // for a full one.
             n.Computer("SRV").ReplicationExport("X").ReplicationExport("Y").MoreData("NetReplExportDirEnum", 1, 1);
             n.FailsWith("NetReplExportDirEnum", 1722, 0);
         },
         "Y", {"WriteReplExportInfo-1"}, 1},
    };
    for (const Case& c : cases) {
        InstallReplicator(c.computer);
        PutText(OLESTR("bstrInteractive"), FromUtf8(c.interactive));
        // Emptying the tables before the run makes the counts below belong to this case alone,
        // whatever the previous one left.
        ClearReportTables();
        Run("SRV", "Replication");
        // Each also accepts an empty column, so "connects", which expects no error, passes here.
        // The number of errors is settled by the next comparison.
        EXPECT_THAT(Column(ErrorRows(), 0), testing::Each("SRV")) << c.name;
        const Rows errors = Query("select ErrorItemName from tblError order by rowid");
        // The expected column is the item name repeated once per step: one step gives one
        // "Replication Information", no steps give an empty vector.
        EXPECT_EQ(Column(errors, 0), std::vector<std::string>(c.steps.size(), "Replication Information")) << c.name;
        size_t found = 0;
        // A step counts once however many log lines mention it, so found can reach but not exceed
        // the number of steps.
        for (const std::string& step : c.steps) found += LinesWith(step).size() ? 1 : 0;
        EXPECT_EQ(found, c.steps.size()) << c.name;
        EXPECT_EQ(ReplicationRows().size(), c.rows) << c.name;
        EXPECT_THAT(Column(StatusRows(), 2), ElementsAre("D")) << c.name;
        sim::ResetNetwork();
    }
}

TEST_F(ReplicationReport, AnExceptionAndARefusedRowAreReported)
{
    // FAULTY is added beside DC01, so the second half of the test can report on DC01 without
    // installing another network.
    InstallReplicator([](sim::NetworkBuilder& network) {
        network.Computer("FAULTY").Throws("NetReplExportDirEnum", 0xC0000005);
    });
    Run("FAULTY", "Replication");
    EXPECT_THAT(ErrorRows(), ElementsAre(ElementsAre("FAULTY", "Replication", "0", "Replication Information",
                                                     "Unspecified error.")));
    // The exception's line says WriteReplExportInto-1, while failure codes are logged under
    // WriteReplExportInfo-1. The search goes by the exact text, so the two spellings are not
    // interchangeable.
    EXPECT_THAT(LinesWith("Exception in WriteReplExportInto-1, Code(HEX) = c0000005"), testing::SizeIs(1));

    ClearReportTables();
    Execute(R"(create trigger refuse before insert on tblReplications when new."Path" = 'Policies'
               begin select raise(abort, 'refused'); end)");
    Run("DC01", "Replication");
    // Policies is the second export. Odd and the three imports after it are still written, and
    // Scripts appears twice, once for each direction.
    EXPECT_THAT(Column(ReplicationRows(), 2), ElementsAre("Scripts", "Odd", "Scripts", "Unlocked", "Orphan"));
    EXPECT_THAT(ErrorRows(), ElementsAre(ElementsAre("DC01", "Replication", "0", "Replication Information",
                                                     HasSubstr("Couldn't write Policies to tblReplications"))));
}

TEST_F(ReplicationReport, ATableThatCannotBeOpenedIsReportedOnce)
{
    InstallReplicator();
    Execute("drop table tblReplications");
    Run("DC01", "Replication");
    // The export rows find no table, which ends the run's imports too.
    const Rows errors = ErrorRows();
    // The vector must hold a row before errors[0] is read, so a wrong count ends the test here.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ElementsAre("DC01", "Replication", "0", "Replication Information",
                                       HasSubstr("Couldn't open tblReplications")));
    EXPECT_THAT(Column(StatusRows(), 2), ElementsAre("D"));
}

}  // namespace

namespace {

// Cancel pressed as the import directories are asked for: none is written.
TEST_F(ReplicationReport, CancelStopsTheImportRows)
{
    InstallReplicator();
    // The cancel is tied to the status text shown before the imports are collected, so the text
    // must match what the report displays; otherwise the run would finish with "D".
    corvane_test::CancelOnStatus cancel(OLESTR("Collecting import replication details"));
    winui::Display* previous = winui::SetDisplay(&cancel);
    Run("DC01", "Replication");
    // The display set above is a local object, so the previous one must be back in place before
    // the test returns and the pointer dangles.
    winui::SetDisplay(previous);
    // The three exports were written before the cancel and are kept. The status "C" below tells
    // such a run from a finished one.
    EXPECT_THAT(Column(ReplicationRows(), 1), ElementsAre("Export", "Export", "Export"));
    EXPECT_THAT(Column(StatusRows(), 2), ElementsAre("C"));
}

// The three reports always write to the database file, whatever IsMDB says.
TEST_F(ReplicationReport, EveryReportOfThisKindWritesToTheFileInHostRecordsetModeToo)
{
    InstallReplicator([](sim::NetworkBuilder& network) {
        network.Computer("APP").DataSource("system", "Ledger", "SQL Server").Task("Backup");
    });
    // IsMDB 0 selects host recordsets in the reports that honour it. None is put in place here, so
    // rows found by the queries below must have gone to the file directly.
    PutNumber(OLESTR("IsMDB"), 0);
    Run("DC01", "Replication");
    Run("APP", "Data Sources");
    Run("APP", "Scheduled Tasks");
    // The six rows are DC01's three exports and three imports.
    EXPECT_EQ(ReplicationRows().size(), 6u);
    EXPECT_EQ(Query(R"(select "DSN Name" from tblDSN)"), (Rows{{"Ledger"}}));
    // The task was added as "Backup"; the report is expected to list it with the .job extension.
    EXPECT_EQ(Query(R"(select "Task Name" from tblScheduledTasks)"), (Rows{{"Backup.job"}}));
}

}  // namespace
