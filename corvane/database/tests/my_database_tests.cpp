// MyDatabase against a real report database: what each operation stores,
// answers and logs, on an open table and on one that never opened.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "corvane/database/my_database.h"
#include "corvane/database/tests/report_database_fixture.h"
#include "platform/com_error.h"

using namespace corvane;
using corvane_test::ReportDatabase;

namespace {

// Returns a VARIANT that owns a freshly allocated BSTR. SysAllocString copies the characters, so
// the temporary WString may die at the end of the statement. The tests pass the result to Set,
// which clears it on success and on failure, so they never free it themselves.
VARIANT Text(const char* text)
{
    VARIANT value{};
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(FromUtf8(text).c_str());
    return value;
}

// VT_I4 holds its number inside the VARIANT and owns nothing, so it needs no VariantClear even
// where Set is not reached.
VARIANT Integer(LONG number)
{
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

// rfind with start position 0 can match at the very beginning and nowhere else, so this compares a
// prefix and does not search. It serves log lines whose tail, such as an error code, the tests
// leave open.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

class MyDatabaseTest : public ReportDatabase {
protected:
    // Runs SQL over its own SQLite connection, beside the class under test. GoogleTest's ASSERT
    // macros need a function returning void, and a failure here leaves this helper but not the
    // test that called it.
    void Execute(const std::string& sql)
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &handle), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
        // The handle is gone before the test opens its MyDatabase, so the two connections do not
        // meet on the file.
        sqlite3_close(handle);
    }
};

TEST_F(MyDatabaseTest, WritesRowsColumnByColumnAndReadsThemBack)
{
    {
        MyDatabase database;
        // The condition 1=2 matches no row: the recordset knows the table's columns but starts
        // empty, which is enough for adding rows.
        database.Open(DbName(), OLESTR("select * from tblError where 1=2"), FALSE);
        ASSERT_TRUE(database.IsOpen());
        // Two rows through one open recordset: the second round needs AddNew to work after an
        // Update and sets the same columns again, which is the case the class keeps its looked-up
        // Fields for.
        for (LONG code : {5, 53}) {
            EXPECT_EQ(database.AddNew(), 1);
            // The values are built anew in each round because Set leaves them empty.
            VARIANT src = Text("PC01"), number = Integer(code), item = Text("Users");
            EXPECT_EQ(database.Set(OLESTR("Src"), src), 1);
            EXPECT_EQ(src.vt, VT_EMPTY) << "Set consumes its value";
            EXPECT_EQ(database.Set(OLESTR("errornumber"), number), 1) << "column names ignore letter case";
            EXPECT_EQ(database.Set(OLESTR("ErrorItemName"), item), 1);
            EXPECT_EQ(database.Update(), 1);
        }
        database.Close();
        EXPECT_FALSE(database.IsOpen());
    }
    // typeof shows that the VT_I4 value arrived as an integer and not as text. ReportName was
    // never set, so it stays null, which Query shows as NULL.
    EXPECT_EQ(
        Query("select Src, ReportName, ErrorNumber, typeof(ErrorNumber), ErrorItemName from tblError"),
        (corvane_test::Rows{{"PC01", "NULL", "5", "integer", "Users"}, {"PC01", "NULL", "53", "integer", "Users"}}));

    MyDatabase reader;
    reader.Open(DbName(), OLESTR("Select * from tblError"), FALSE);
    ASSERT_FALSE(reader.IsEOF());
    VARIANT value{};
    EXPECT_EQ(reader.Get(OLESTR("ErrorNumber"), &value), 0);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 5);
    // The answer 1 does not mean that the VARIANT is untouched: it held VT_I4 with 5 from the call
    // before and now holds VT_NULL. A caller has to go by the return value before using the
    // content.
    EXPECT_EQ(reader.Get(OLESTR("ReportName"), &value), 1) << "a null value is not delivered";
    EXPECT_EQ(value.vt, VT_NULL);
    // Of the two rows the first is current after opening. One MoveNext reaches the row with 53,
    // the second goes past the end, where Get has no current row and answers 1.
    reader.MoveNext();
    reader.MoveNext();
    EXPECT_TRUE(reader.IsEOF());
    EXPECT_EQ(reader.Get(OLESTR("ErrorNumber"), &value), 1);
    reader.Close();
    // Null values and reading past the end are ordinary answers, so neither leaves a line in the
    // error log.
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(MyDatabaseTest, AMissingFileIsNotCreatedAndLeavesAnObjectThatNeverOpened)
{
    const std::string missing = (Dir() / "missing.mdb").string();
    MyDatabase database;
    database.Open(FromUtf8(missing), OLESTR("Select * from tblStatus where 1=2"), FALSE);
    EXPECT_FALSE(database.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(missing));
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    // The expected line is cut to its first 92 characters, so whatever the real line holds after
    // them is not compared. The failing call is looked for separately, as the text after a tab.
    EXPECT_TRUE(StartsWith(lines[0], ErrorLine("-MyDatabase-Open", missing, "", "").substr(0, 92))) << lines[0];
    EXPECT_NE(lines[0].find("\tCn-Open"), std::string::npos) << lines[0];

    database.Close();
    EXPECT_EQ(LogLines().size(), 1u) << "Close on an object that never opened writes nothing";

    EXPECT_EQ(database.AddNew(), 0);
    VARIANT value = Text("PC01");
    // Set returns 0 here but still consumes the value, so the BSTR needs no clearing afterwards.
    EXPECT_EQ(database.Set(OLESTR("Src"), value), 0);
    VARIANT out{};
    EXPECT_EQ(database.Get(OLESTR("Src"), &out), 1);
    // An object that never opened counts as being at its end, so a loop that tests IsEOF before
    // reading does not run at all.
    EXPECT_TRUE(database.IsEOF());
    try {
        database.Update();
        // Reached only when Update returns normally. The other calls above answer with a plain
        // result, whereas Update has to raise so that the calling step learns of the failure.
        ADD_FAILURE() << "Update on an object that never opened must raise";
    } catch (const comrt::ComError& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
    lines = LogLines();
    // One line from the open, one from AddNew, four from Set (the exception and a three-line dump)
    // and one from Update make 7. Get and IsEOF add none.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], ErrorLine("--AddNew", "", "0", "Exception in AddNew, Code(HEX) = 80004003"));
    EXPECT_EQ(lines[2], ErrorLine("--Set", "", "0", "Exception in MyDatabase::Set, Code(HEX) = 80004003"));
    EXPECT_EQ(lines[3], "***\tBegin Database Error Dump. ***");
    EXPECT_EQ(lines[4], "Unable to insert into the field 'Src' the value : 'PC01");
    EXPECT_EQ(lines[5], "***\tEnd Database Error Dump. ***");
    EXPECT_EQ(lines[6], ErrorLine("--Update", "", "0", "Exception in Update, Code(HEX) = 80004003"));
}

TEST_F(MyDatabaseTest, ARefusedValueIsDumpedAndTheRowGoesOnWithoutIt)
{
    MyDatabase database;
    database.Open(DbName(), OLESTR("select * from tblError where 1=2"), FALSE);
    ASSERT_TRUE(database.IsOpen());
    ASSERT_EQ(database.AddNew(), 1);
    // The text cannot be turned into a number, so the refusal comes from Set and not later from
    // Update.
    VARIANT notANumber = Text("five"), src = Text("PC01");
    EXPECT_EQ(database.Set(OLESTR("ErrorNumber"), notANumber), 0);
    EXPECT_EQ(notANumber.vt, VT_EMPTY);
    EXPECT_EQ(database.Set(OLESTR("Src"), src), 1);
    // Here the column is at fault and not the value: the table has no column of that name.
    VARIANT unknown = Integer(1);
    EXPECT_EQ(database.Set(OLESTR("No Such Column"), unknown), 0);
    // A failed Set does not spoil the pending row. Update stores what was accepted, so Src is kept
    // and ErrorNumber stays null.
    EXPECT_EQ(database.Update(), 1);
    database.Close();

    EXPECT_EQ(Query("select Src, ErrorNumber from tblError"), (corvane_test::Rows{{"PC01", "NULL"}}));
    auto lines = LogLines();
    // The refused text gives four lines, the exception and the three-line dump, and the refused
    // number gives one, together 5.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(StartsWith(lines[0], ErrorLine("--Set", "", "0", "Exception in MyDatabase::Set, Code(HEX) = ")))
        << lines[0];
    EXPECT_EQ(lines[1], "***\tBegin Database Error Dump. ***");
    EXPECT_EQ(lines[2], "Unable to insert into the field 'ErrorNumber' the value : 'five");
    EXPECT_EQ(lines[3], "***\tEnd Database Error Dump. ***");
    // A refused number is logged without the dump.
    EXPECT_TRUE(StartsWith(lines[4], ErrorLine("--Set", "", "0", "Exception in MyDatabase::Set, Code(HEX) = ")));
}

TEST_F(MyDatabaseTest, AFailedUpdateOrAnUnfinishedRowIsCancelled)
{
    // NOT NULL on Name lets Set accept a Note on its own and moves the refusal to the moment the
    // row is stored.
    Execute(R"(CREATE TABLE "tblCheck" ("Name" TEXT NOT NULL, "Note" TEXT) STRICT)");
    MyDatabase database;
    database.Open(DbName(), OLESTR("Select * from tblCheck where 1=2"), FALSE);
    ASSERT_TRUE(database.IsOpen());

    ASSERT_EQ(database.AddNew(), 1);
    VARIANT note = Text("no name");
    database.Set(OLESTR("Note"), note);
    // On an open object a refused Update answers 0 instead of raising. It logs two lines, the
    // exception and the cancellation.
    EXPECT_EQ(database.Update(), 0);

    // Beginning another row succeeds only because the refused one was cancelled and is no longer
    // pending.
    ASSERT_EQ(database.AddNew(), 1);
    VARIANT name = Text("unfinished");
    database.Set(OLESTR("Name"), name);
    // Close finds a row begun but not stored and drops it, although its Name would satisfy the
    // table. That adds the third log line, under Close's own name.
    database.Close();

    EXPECT_TRUE(Query("select * from tblCheck").empty());
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(StartsWith(lines[0], ErrorLine("--Update", "", "0", "Exception in Update, Code(HEX) = "))) << lines[0];
    EXPECT_EQ(lines[1], ErrorLine("--Update", "", "0", "Updation cancelled"));
    EXPECT_EQ(lines[2], ErrorLine("-MyDatabase-Close", "", "0", "Updation cancelled"));
}

TEST_F(MyDatabaseTest, TheVersionLineAndTheFilter)
{
    // Both rows share the domain, so the filter has to apply its second condition as well to tell
    // them apart.
    Execute(R"(INSERT INTO tblTrust ("Domain Name", "Domain Names") VALUES ('corp', 'O''Brien'), ('corp', 'LAB'))");
    MyDatabase database;
    database.Open(DbName(), OLESTR("Select * from tblTrust"), TRUE);
    ASSERT_TRUE(database.IsOpen());
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(StartsWith(lines[0], "C " + std::string("-MyDatabase-ADO Version"))) << lines[0];
    EXPECT_NE(lines[0].find("SQLite"), std::string::npos) << "the item is the provider's version text";

    // Setting the filter makes the first matching row current, so Get follows without a MoveNext.
    // The doubled quote in the criteria stands for one quote in the value. One row matches, so a
    // single MoveNext reaches the end.
    database.SetFilter(OLESTR("[Domain Name] = 'corp' AND [Domain Names] = 'O''Brien'"));
    VARIANT value{};
    ASSERT_EQ(database.Get(OLESTR("Domain Names"), &value), 0);
    EXPECT_EQ(ToUtf8(value.bstrVal), "O'Brien");
    // The delivered text belongs to the caller, who has to clear it.
    VariantClear(&value);
    database.MoveNext();
    EXPECT_TRUE(database.IsEOF());
}

// A query opened with values binds them to its placeholders in order, as
// values (quotes included, an empty text too), and the report tables match
// them in any letter case.
TEST_F(MyDatabaseTest, ValuesAreBoundToThePlaceholdersInOrder)
{
    // Two rows differ in the letter case of the domain and two share the profile Q'1, so a single
    // host comes back only if both placeholders are matched.
    Execute(R"(INSERT INTO tblProfileComputerList VALUES ('corp', 'Q''1', 'PC01'), ('CORP', '', 'PC02'),)"
            R"( ('Lab', 'Q''1', 'PC03'))");
    struct Case {
        const char* what;
        std::vector<WString> values;
        std::vector<std::string> hosts;
    };
    // CORP with q'1 leaves PC01: PC02 has an empty profile and PC03 another domain. Swapped, q'1
    // is compared with the domain and nothing matches. Pasted into the SQL text, the value x' or
    // 'a'='a would make the condition true for all three rows; bound, it is just a profile name
    // that no row has.
    const Case cases[] = {
        {"other letter case", {OLESTR("CORP"), OLESTR("q'1")}, {"PC01"}},
        {"an empty text", {OLESTR("Corp"), OLESTR("")}, {"PC02"}},
        {"values in the other order", {OLESTR("q'1"), OLESTR("corp")}, {}},
        {"a quote cannot widen the selection", {OLESTR("lab"), OLESTR("x' or 'a'='a")}, {}},
        {"quotes are part of the value", {OLESTR("LAB"), OLESTR("Q'1")}, {"PC03"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MyDatabase database;
        database.Open(DbName(),
                      OLESTR("Select * from tblProfileComputerList where [Domain Name] = ? and [Profile Name] = ?"),
                      c.values, FALSE);
        ASSERT_TRUE(database.IsOpen());
        std::vector<std::string> hosts;
        // IsEOF is asked before the first Get, so a selection without rows leaves hosts empty.
        for (; !database.IsEOF(); database.MoveNext()) {
            VARIANT value{};
            ASSERT_EQ(database.Get(OLESTR("Host Name"), &value), 0);
            hosts.push_back(ToUtf8(value.bstrVal));
            VariantClear(&value);
        }
        EXPECT_EQ(hosts, c.hosts);
        database.Close();
    }
    // Two of the cases select nothing, and that is not logged as an error.
    EXPECT_TRUE(LogLines().empty());
}
