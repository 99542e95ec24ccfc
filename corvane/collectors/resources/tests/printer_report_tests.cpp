// The printers report ("Printers") end to end through COM: the printers of
// a print server in tblPrinter, the list's two calls, its failures, both
// output modes and rows the database refuses.
#include <gmock/gmock.h>

#include "resource_lists_fixture.h"

namespace {

using corvane_test::Rows;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Drives the "Printers" report over a simulated print server SRV and checks tblPrinter, tblError,
// tblStatus and the log. The network is installed first, then the output mode or a database
// obstacle is set up, and Run comes last before the queries. Failures are recognised by a code in
// the error row and by the step named in the log. The loops over cases reset tables and network
// after each pass, while the log keeps growing.
class PrinterReport : public corvane_test::ResourceLists {};

// HP4250 shared with comment and location, Plotter not shared and without
// them, Label shared on a network port with a status.
void ThreePrinters(sim::NetworkBuilder& srv)
{
    // PrinterRows selects host, printer, port, share and driver. Comment, location and status are
    // set here but do not appear in the expected rows.
    srv.Printer("HP LaserJet 4250", {.share = "HPLJ4250",
                                     .port = "IP_10.10.0.50",
                                     .driver = "HP LaserJet 4250 PCL6",
                                     .comment = "Second floor",
                                     .location = "Room 214"})
        .Printer("Plotter", {.port = "LPT1:", .driver = "HP DesignJet 500"})
        .Printer("Label", {.share = "Label$", .port = "USB001", .driver = "Zebra ZP 450", .status = 0x10});
}

TEST_F(PrinterReport, NoneOneAndManyPrinters)
{
    struct Case {
        const char* what;
        std::function<void(sim::NetworkBuilder&)> printers;
        Rows rows;
    };
    // The printer name is expected with the server in front, so "Laser" on SRV becomes
    // \\SRV\Laser. That case gives nothing but a name: its port, empty share and driver are the
    // builder's defaults.
    const Case cases[] = {
        {"none", [](sim::NetworkBuilder&) {}, {}},
        {"one", [](sim::NetworkBuilder& srv) { srv.Printer("Laser"); },
         {{"\\\\SRV", "\\\\SRV\\Laser", "LPT1:", "", "Generic / Text Only"}}},
        {"many", ThreePrinters,
         {{"\\\\SRV", "\\\\SRV\\HP LaserJet 4250", "IP_10.10.0.50", "HPLJ4250", "HP LaserJet 4250 PCL6"},
          {"\\\\SRV", "\\\\SRV\\Plotter", "LPT1:", "", "HP DesignJet 500"},
          {"\\\\SRV", "\\\\SRV\\Label", "USB001", "Label$", "Zebra ZP 450"}}},
    };
    for (const Case& c : cases) {
        InstallServer(c.printers);
        Run("printers");  // the report type in any letter case
        EXPECT_EQ(PrinterRows(), c.rows) << c.what;
        EXPECT_THAT(Errors(), IsEmpty()) << c.what;
        // The status row repeats the report type as the caller wrote it, here in lower case, so it
        // must match the text passed to Run.
        EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("\\\\SRV", "printers", "D"))) << c.what;
        ClearTables();
        Execute("delete from tblPrinter");
        sim::ResetNetwork();
    }
    // No printer opens no table: the log holds nothing.
    EXPECT_THAT(LogLines(), IsEmpty());
}

TEST_F(PrinterReport, AListThatCannotBeHadIsReportedOnce)
{
    struct Case {
        const char* what;
        std::function<void(sim::NetworkBuilder&)> srv;
        const char* code;
    };
    const Case cases[] = {
        {"unreachable", [](sim::NetworkBuilder& srv) { srv.Unreachable(); }, "123"},
        // The printers are not asked again after connecting.
        {"denied", [](sim::NetworkBuilder& srv) { srv.DeniesUntilConnected("CORP\\admin", "pw").AcceptsCurrentLogon(); },
         "5"},
        {"the spooler does not answer", [](sim::NetworkBuilder& srv) { srv.FailsWith("EnumPrintersW", 1722); },
         "1722"},
    };
    // The loop variable has to be a reference into the array, because &c - cases gives the
    // position of the case. For "denied" that is 1, so two GetPrinterInfo-1 lines are expected by
    // then. A copy would make the subtraction meaningless.
    for (const Case& c : cases) {
        InstallServer([&](sim::NetworkBuilder& srv) {
            // The printers are there in each case, so an empty tblPrinter comes from the failing
            // list and not from a server without printers.
            ThreePrinters(srv);
            c.srv(srv);
        });
        Run("Printers");
        EXPECT_THAT(PrinterRows(), IsEmpty()) << c.what;
        EXPECT_THAT(Errors(), ElementsAre(ElementsAre(c.code, "Printer Information", testing::_))) << c.what;
        // The log goes on across the cases: one line more each.
        EXPECT_EQ(LinesWith("GetPrinterInfo-1").size(), static_cast<size_t>(&c - cases + 1)) << c.what;
        EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("\\\\SRV", "Printers", "D"))) << c.what;
        ClearTables();
        Execute("delete from tblPrinter");
        sim::ResetNetwork();
    }
}

TEST_F(PrinterReport, AnExceptionOfTheListIsReportedWithItsCode)
{
    InstallServer([](sim::NetworkBuilder& srv) { ThreePrinters(srv.Throws("EnumPrintersW", 0xC0000005)); });
    Run("Printers");
    EXPECT_THAT(PrinterRows(), IsEmpty());
    EXPECT_THAT(Errors(), ElementsAre(ElementsAre("0", "Printer Information", "Unspecified error.")));
    // The exception is logged under step 2, whereas a list that fails with a code is logged under
    // GetPrinterInfo-1.
    EXPECT_EQ(LinesWith("Exception in GetPrinterInfo-2, Code(HEX) = c0000005").size(), 1u);
}

TEST_F(PrinterReport, HostRecordsetModeTakesRsSQLConnctOnce)
{
    InstallServer(ThreePrinters);
    // The host's recordset is opened with "where 1=2", which matches no row, so it serves for
    // adding rows only.
    HostMode("tblPrinter");
    Run("Printers");
    CloseHostRecordsets();
    EXPECT_EQ(PrinterRows().size(), 3u);
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("\\\\SRV", "Printers", "D")));
}

TEST_F(PrinterReport, HostRecordsetModeWithoutARecordsetWritesNothingAndSaysWhy)
{
    InstallServer(ThreePrinters);
    // No table is named, so rsSQLConnct is never set. The report then takes the "Else - Not
    // dispatch" path, unlike a variant that is marked as a dispatch reference but is empty.
    HostMode();
    Run("Printers");
    CloseHostRecordsets();
    EXPECT_THAT(PrinterRows(), IsEmpty());
    const std::vector<std::string> pattern = LinesWith("Else - Not dispatch");
    ASSERT_EQ(pattern.size(), 1u);  // taken once for the step
    EXPECT_THAT(pattern[0], HasSubstr("OpenSQL3"));
    EXPECT_THAT(pattern[0], HasSubstr("GetPrinterInfo4"));
    EXPECT_EQ(LinesWith("Exception in GetPrinterInfo-2, Code(HEX) = 80004003").size(), 1u);
    // The error row still arrives because HostMode put rsErrorInfo in place; rsSQLConnct is the
    // one recordset lacking.
    EXPECT_THAT(Errors(), ElementsAre(ElementsAre("0", "Printer Information", "Unspecified error.")));
}

TEST_F(PrinterReport, ARefusedRowIsReportedAndTheOthersWritten)
{
    InstallServer(ThreePrinters);
    // Only Plotter uses LPT1:, and it stands between the other two. Label appearing in the table
    // shows that the report goes on after a refused row.
    Execute(R"(create trigger refuse before insert on tblPrinter when new."Port Name" = 'LPT1:'
               begin select raise(abort, 'refused'); end)");
    Run("Printers");
    EXPECT_THAT(Column(PrinterRows(), 1), ElementsAre("\\\\SRV\\HP LaserJet 4250", "\\\\SRV\\Label"));
    EXPECT_THAT(Errors(), ElementsAre(ElementsAre("0", "Printer Information", "Couldn't write \\\\SRV\\Plotter to tblPrinter")));
}

TEST_F(PrinterReport, ATableThatDoesNotOpenIsReportedOnce)
{
    InstallServer(ThreePrinters);
    Execute("drop table tblPrinter");
    Run("Printers");
    // With three printers to write, a report that tried to open the table for each would leave
    // three errors. The status row below still ends in "D".
    EXPECT_THAT(Errors(), ElementsAre(ElementsAre("0", "Printer Information", "Couldn't open tblPrinter")));
    EXPECT_THAT(StatusRows(), ElementsAre(ElementsAre("\\\\SRV", "Printers", "D")));
}

}  // namespace
