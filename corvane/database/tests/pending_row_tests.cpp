// PendingRow against a real report database: a row stored column by column
// on a table kept open across rows, and what it leaves when the database
// refuses a save part-way.
#include <gtest/gtest.h>

#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/database/tests/report_database_fixture.h"
#include "platform/com_error.h"

using namespace corvane;
using corvane_test::ReportDatabase;
using corvane_test::Rows;

namespace {

const char kCreate[] = R"(CREATE TABLE "tblCheck" ("Name" TEXT, "Version" TEXT, "Path" TEXT))";
const WCHAR kQuery[] = OLESTR("Select * from tblCheck where 1=2");

class PendingRowTest : public ReportDatabase {
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        Execute(kCreate);
    }

    // One application row as the installed-application lists store it:
    // the name saved, then each further column saved on its own.
    static bool StoreApplication(MyDatabase& table, const char* name, const char* version, const char* path)
    {
        PendingRow row(table);
        row.SaveText(OLESTR("Name"), FromUtf8(name));
        row.SaveText(OLESTR("Version"), FromUtf8(version));
        row.SaveText(OLESTR("Path"), FromUtf8(path));
        return row.Stored();
    }
};

TEST_F(PendingRowTest, EachSaveKeepsTheColumnsSetSoFar)
{
    MyDatabase table;
    table.Open(DbName(), kQuery, FALSE);
    ASSERT_TRUE(table.IsOpen());
    PendingRow row(table);
    EXPECT_FALSE(row.Stored());  // begun, nothing saved yet
    EXPECT_FALSE(row.Failed());
    row.Text(OLESTR("Name"), OLESTR("7-Zip"));
    EXPECT_TRUE(row.SaveText(OLESTR("Version"), OLESTR("23.01")));
    ReportRow path;
    path.Text(OLESTR("Path"), OLESTR("C:\\Program Files\\7-Zip"));
    EXPECT_TRUE(row.SaveColumns(path));
    EXPECT_TRUE(row.Stored());
    table.Close();
    EXPECT_EQ(Query("select * from tblCheck"), (Rows{{"7-Zip", "23.01", "C:\\Program Files\\7-Zip"}}));
    EXPECT_TRUE(LogLines().empty());
}

// The insert of KeePass's row is refused: its later columns must not land
// in 7-Zip's row, which the refused save made current again.
TEST_F(PendingRowTest, ARefusedRowLeavesThePreviousRowAsItWas)
{
    Execute(R"(create trigger refuse before insert on tblCheck when new."Name" = 'KeePass'
               begin select raise(abort, 'refused'); end)");
    MyDatabase table;
    table.Open(DbName(), kQuery, FALSE);
    ASSERT_TRUE(table.IsOpen());
    EXPECT_TRUE(StoreApplication(table, "7-Zip", "23.01", "C:\\7-Zip"));
    EXPECT_FALSE(StoreApplication(table, "KeePass", "2.55", "C:\\KeePass"));
    EXPECT_TRUE(StoreApplication(table, "Notepad++", "8.6", "C:\\Notepad++"));
    table.Close();
    EXPECT_EQ(Query("select * from tblCheck"),
              (Rows{{"7-Zip", "23.01", "C:\\7-Zip"}, {"Notepad++", "8.6", "C:\\Notepad++"}}));
}

TEST_F(PendingRowTest, NothingMoreIsSetOrSavedAfterARefusedSave)
{
    Execute(R"(create trigger refuse before update on tblCheck when new."Version" = 'bad'
               begin select raise(abort, 'refused'); end)");
    MyDatabase table;
    table.Open(DbName(), kQuery, FALSE);
    ASSERT_TRUE(table.IsOpen());
    PendingRow row(table);
    EXPECT_TRUE(row.SaveText(OLESTR("Name"), OLESTR("Tool")));
    EXPECT_FALSE(row.SaveText(OLESTR("Version"), OLESTR("bad")));
    EXPECT_TRUE(row.Failed());
    EXPECT_FALSE(row.Stored());
    EXPECT_FALSE(row.SaveText(OLESTR("Path"), OLESTR("C:\\Tool")));
    table.Close();
    // The row keeps what was saved before the refusal, nothing after it.
    EXPECT_EQ(Query("select * from tblCheck"), (Rows{{"Tool", "NULL", "NULL"}}));
}

// An open table that takes no new rows (a view): AddNew fails, and the row
// sets nothing, so nothing goes into the row that is current.
TEST_F(PendingRowTest, ARowThatCannotBeBegunOnAnOpenTableSetsNothing)
{
    Execute(R"(create view vCheck as select * from tblCheck)");
    MyDatabase table;
    table.Open(DbName(), OLESTR("Select * from vCheck"), FALSE);
    ASSERT_TRUE(table.IsOpen());
    PendingRow row(table);
    EXPECT_TRUE(row.Failed());
    EXPECT_FALSE(row.SaveText(OLESTR("Name"), OLESTR("Tool")));
    table.Close();
    EXPECT_TRUE(Query("select * from tblCheck").empty());
    // No Set was tried: the log holds no Set failure.
    for (const std::string& line : LogLines()) EXPECT_EQ(line.find("--Set"), std::string::npos) << line;
}

// As AddDatabaseRow: the steps run and log, and the first save raises to
// the calling step, whose handler records the failure.
TEST_F(PendingRowTest, OnATableThatNeverOpenedTheFirstSaveRaises)
{
    Execute("drop table tblCheck");
    MyDatabase table;
    table.Open(DbName(), kQuery, FALSE);
    ASSERT_FALSE(table.IsOpen());
    PendingRow row(table);
    EXPECT_FALSE(row.Failed());
    row.Text(OLESTR("Name"), OLESTR("Tool"));
    try {
        row.Save();
        ADD_FAILURE() << "no exception";
    } catch (const comrt::ComError& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
}

}  // namespace
