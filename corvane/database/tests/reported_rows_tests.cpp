// Rows whose failure is reported in the collector's error rows and log: a
// table that did not open, a row the database refused, as every collector
// reports them.
#include <gtest/gtest.h>

#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/database/tests/report_database_fixture.h"
#include "corvane/framework/base_info.h"
#include "corvane/framework/error_message.h"

using namespace corvane;
using corvane_test::ReportDatabase;
using corvane_test::Rows;

namespace {

// The expected rows below list their values in this column order, with the error number as text
// because Query turns every value into a string.
const char kErrorRows[] = "select Src, ReportName, ErrorNumber, ErrorItemName, ErrorMessage from tblError";

class ReportedRows : public ReportDatabase {
protected:
    void SetUp() override
    {
        // The base goes first because it creates the database that DbName names and points the
        // error log at the test's own file.
        ReportDatabase::SetUp();
        collector_.m_errorLog.SetCollectorName(OLESTR("Checker"));
        collector_.m_strDbName = DbName();
        // The source carries the two leading backslashes here, while the error rows and log lines
        // expected below hold the bare SRV01.
        collector_.m_strSource = OLESTR("\\\\SRV01");
        collector_.m_strReportType = OLESTR("Services");
    }

    // One service's row into tblServices.
    bool WriteService(const char* name)
    {
        // The service name is passed twice: as the column value and as the row's name in the error
        // message, as in "Couldn't write Spooler to tblServices". The last argument, Services, is
        // the item name that the error row shows.
        ReportRow row;
        row.Text(OLESTR("Host Name"), OLESTR("SRV01")).Text(OLESTR("Service Name"), FromUtf8(name));
        return WriteReportedRow(collector_, OLESTR("tblServices"), row, FromUtf8(name), OLESTR("Services"));
    }

    CBaseInfo collector_;
};

TEST_F(ReportedRows, AStoredRowIsNoError)
{
    EXPECT_TRUE(WriteService("Spooler"));
    EXPECT_EQ(Query(R"(select "Host Name", "Service Name" from tblServices)"), (Rows{{"SRV01", "Spooler"}}));
    EXPECT_EQ(Query(kErrorRows), Rows{});
    EXPECT_EQ(collector_.m_bErrorFlag, 0);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ReportedRows, ARefusedRowIsReportedAsTheWalksReportTheirs)
{
    // The trigger aborts the insert for Spooler alone, so the table still opens and the failure
    // belongs to the row. Dnscache then shows that a refused row does not stop the next one.
    Execute(R"(create trigger refuse before insert on tblServices when new."Service Name" = 'Spooler'
               begin select raise(abort, 'refused'); end)");
    EXPECT_FALSE(WriteService("Spooler"));
    EXPECT_TRUE(WriteService("Dnscache"));
    EXPECT_EQ(Query(R"(select "Service Name" from tblServices)"), (Rows{{"Dnscache"}}));
    EXPECT_EQ(Query(kErrorRows),
              (Rows{{"SRV01", "Services", "0", "Services", "Couldn't write Spooler to tblServices"}}));
    // The flag is still 1 although the Dnscache row was stored after the failure: a later success
    // does not clear it.
    EXPECT_EQ(collector_.m_bErrorFlag, 1);
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    // Only the last line is compared, since the refused insert may log lines of its own first. Its
    // field is built from prefix, collector name and step, joined by hyphens and padded to 60
    // characters.
    EXPECT_EQ(lines.back(),
              ErrorLine("Services-Checker-Services", "SRV01", "0", "Couldn't write Spooler to tblServices"));
}

TEST_F(ReportedRows, ATableThatDidNotOpenIsReportedNotSkipped)
{
    // Dropping just this table leaves the database file and tblError usable, so the failure can
    // still be stored as an error row.
    Execute("drop table tblServices");
    EXPECT_FALSE(WriteService("Spooler"));
    EXPECT_EQ(Query(kErrorRows), (Rows{{"SRV01", "Services", "0", "Services", "Couldn't open tblServices"}}));
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Rs-Open"), std::string::npos) << lines[0];  // the open says why
    EXPECT_EQ(lines[1], ErrorLine("Services-Checker-Services", "SRV01", "0", "Couldn't open tblServices"));
}

// On a table kept open across rows: a table that never opened is reported
// once per row, never raised; a refused row leaves the rows around it.
TEST_F(ReportedRows, RowsOfATableKeptOpen)
{
    // Of the three keys written below only B is refused, in the middle, so there is a good row
    // both before and after it on the same open table.
    Execute(R"(create trigger refuse before insert on tblRegistryEnum when new."Sub Key" = 'B'
               begin select raise(abort, 'refused'); end)");
    {
        MyDatabase table;
        // The condition 1=2 matches no row, so the table is opened for adding without reading what
        // it holds.
        table.Open(DbName(), OLESTR("Select * from tblRegistryEnum where 1=2"), FALSE);
        ASSERT_TRUE(table.IsOpen());
        for (const char* key : {"A", "B", "C"}) {
            ReportRow row;
            row.Text(OLESTR("Sub Key"), FromUtf8(key));
            AddReportedRow(collector_, table, OLESTR("tblRegistryEnum"), row, FromUtf8(key), OLESTR("Keys"));
        }
        // Query reads through a connection of its own, so the table is closed before its rows are
        // looked for.
        table.Close();
    }
    EXPECT_EQ(Query(R"(select "Sub Key" from tblRegistryEnum)"), (Rows{{"A"}, {"C"}}));

    // This one is never given an Open call, so the row for D must come back as false and as an
    // error row, without an exception.
    MyDatabase never;
    ReportRow row;
    row.Text(OLESTR("Sub Key"), OLESTR("D"));
    EXPECT_FALSE(AddReportedRow(collector_, never, OLESTR("tblRegistryEnum"), row, OLESTR("D"), OLESTR("Keys")));
    // The message for a refused row names the row, B, while the one for an unopened table names
    // only the table, so D does not appear.
    EXPECT_EQ(Query("select ErrorItemName, ErrorMessage from tblError"),
              (Rows{{"Keys", "Couldn't write B to tblRegistryEnum"}, {"Keys", "Couldn't open tblRegistryEnum"}}));
}

}  // namespace
