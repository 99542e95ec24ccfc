// create-db, run as the built corvane-host: the database it makes, and how
// it treats existing files and bad command lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/report_schema.h"
#include "host_process.h"

namespace host_test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Lets unique_ptr close the handle on each way out of a test, an ASSERT that returns early
// included. unique_ptr does not call it for a null handle.
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, SqliteCloser>;

// Read-only is the default, so a test that just inspects a database cannot change it. Neither this
// flag nor the SQLITE_OPEN_READWRITE that some tests pass includes SQLITE_OPEN_CREATE, so a
// missing file is an error and not a new, empty database.
Database Open(const std::string& path, int flags = SQLITE_OPEN_READONLY)
{
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // Ownership is taken before the result is checked, because SQLite usually hands back a handle
    // even when opening fails, and that one has to be closed too.
    Database db(raw);
    EXPECT_EQ(rc, SQLITE_OK) << path;
    return db;
}

// Runs `sql` and answers every row, its columns joined by '|'.
std::vector<std::string> Rows(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    // EXPECT lets the function go on after a failed prepare. The statement is then null, so the
    // loop is skipped, sqlite3_finalize does nothing and the caller gets no rows.
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // The text pointer is only good until the next step or finalize, so it is copied at
            // once. SQL NULL comes back as a null pointer and turns into an empty field: ('a',
            // NULL, 3) becomes "a||3", the same as with an empty string in the middle.
            const unsigned char* text = sqlite3_column_text(statement, i);
            row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
}

// A table's columns in order, each as "name TYPE".
std::vector<std::string> Columns(sqlite3* db, const std::string& table)
{
    std::string literal;
    for (char c : table) literal += c == '\'' ? std::string("''") : std::string(1, c);
    return Rows(db, "SELECT name || ' ' || type FROM pragma_table_info('" + literal + "') ORDER BY cid");
}

// Each table's columns in order as "name TYPE", and whether it is STRICT.
std::map<std::string, std::vector<std::string>> Layout(sqlite3* db)
{
    std::map<std::string, std::vector<std::string>> layout;
    // SQLite's own tables and any views are filtered out, so the size of the map is the number of
    // tables the schema itself defines.
    for (const std::string& row : Rows(db,
                                       "SELECT name, strict FROM pragma_table_list WHERE schema = 'main' AND "
                                       "type = 'table' AND name NOT LIKE 'sqlite%'")) {
        // The name ends at the first '|', which relies on no table name containing that character.
        // "tblError|1" gives the table tblError, and the "1" after the bar means STRICT.
        std::string table = row.substr(0, row.find('|'));
        std::vector<std::string>& columns = layout[table];
        // Strictness goes in ahead of the columns, so front() of an entry is the strictness and no
        // entry is empty.
        columns.push_back(row.substr(row.find('|') + 1) == "1" ? "STRICT" : "not strict");
        for (const std::string& column : Columns(db, table)) columns.push_back(column);
    }
    return layout;
}

// Reads in binary mode so that the comparison is byte for byte. A file that cannot be opened reads
// as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sorted because directory_iterator promises no order. It lists this one directory and does not
// descend into others.
std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The database gets a subdirectory apart from the class registry, so FilesIn(dbDir_) shows just
// what create-db left behind.
class CreateDb : public testing::Test {
protected:
    HostRun Host(const std::vector<std::string>& args) { return RunHost(args, dir_.File("class-registry.json")); }

    // The order of these three members matters, as they are initialized in the order of
    // declaration: MakeDbDir needs dir_, and db_ is built from dbDir_.
    TempDir dir_;
    std::string dbDir_ = MakeDbDir();
    std::string db_ = dbDir_ + "/report.db";

private:
    std::string MakeDbDir()
    {
        std::filesystem::create_directory(dir_.File("db"));
        return dir_.File("db");
    }
};

// The expected layout comes from running the host's own schema SQL in a database in memory, so a
// changed column needs no second list here. The number of tables is spelled out, in the message
// and in the size check, and has to follow the schema.
TEST_F(CreateDb, MakesEveryTableOfTheSchemaAsStrictTables)
{
    HostRun run = Host({"create-db", db_});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "created " + db_ + ": report database with 47 tables\n");
    EXPECT_THAT(FilesIn(dbDir_), ElementsAre("report.db"));  // no build file or journal left

    // Opened for writing because the schema is about to be created in it.
    Database expected = Open(":memory:", SQLITE_OPEN_READWRITE);
    ASSERT_EQ(sqlite3_exec(expected.get(), host::ReportSchemaSql(), nullptr, nullptr, nullptr), SQLITE_OK);
    Database made = Open(db_);
    auto layout = Layout(made.get());
    EXPECT_EQ(layout, Layout(expected.get()));
    EXPECT_EQ(layout.size(), 47u);
    // Checked apart from the comparison above, which would also hold if both databases had lost
    // STRICT in the same way.
    for (const auto& [table, columns] : layout) EXPECT_EQ(columns.front(), "STRICT") << table;
}

// The columns that the collectors set by name, in the order they set them.
TEST_F(CreateDb, KeyTablesHaveTheirColumnsInOrder)
{
    ASSERT_EQ(Host({"create-db", db_}).status, 0);
    Database made = Open(db_);
    const std::vector<std::pair<std::string, std::vector<std::string>>> expectations = {
        {"tblStatus", {"Src TEXT", "ReportName TEXT", "ReportStatus TEXT", "ReportDate TEXT"}},
        {"tblError", {"Src TEXT", "ReportName TEXT", "ErrorNumber INTEGER", "ErrorItemName TEXT", "ErrorMessage TEXT"}},
        {"tblShares",
         {"ServerName TEXT", "Share Name TEXT", "Share Path TEXT", "Host Name TEXT", "Shares Name TEXT",
          "Shares Path TEXT"}},
        {"tblFiles",
         {"Host Name TEXT", "Share Name TEXT", "Folder/File Name TEXT", "Folder/File Type TEXT",
          "Folder/File Path TEXT", "Owner TEXT", "SNo REAL"}},
        {"tblCurrent", {"Host Name TEXT", "Client TEXT", "User TEXT", "Opens REAL", "Time REAL", "Idle Time REAL"}},
        {"tblPasswordPolicy",
         {"Host Name TEXT", "Enforce password history (passwords remembered) INTEGER",
          "Maximum password age (days) INTEGER", "Minimum password age (days) INTEGER",
          "Minimum password length (characters) INTEGER"}},
        {"tblLockoutPolicy",
         {"Host Name TEXT", "Account lockout duration (minutes) TEXT",
          "Account lockout threshold (invalid logon attempts) INTEGER",
          "Reset Account Lockout Counter After (minutes) INTEGER"}},
        {"tblSaved Logs", {"Host Name TEXT", "Event Date TEXT", "Event Time TEXT", "Event ID TEXT"}},
        {"tblDomainSummaryHostsList", {"Domain Name TEXT", "Host Name TEXT"}},
        {"tblProfileComputerList", {"Domain Name TEXT", "Profile Name TEXT", "Host Name TEXT"}},
        {"tblDiskSecurity", {"Domain Name TEXT", "Server Name TEXT", "Host Name TEXT", "SecShareName TEXT"}},
        {"tblGroups", {"Host Name TEXT", "Member of TEXT", "Group Type TEXT"}},
    };
    // Only the leading columns are compared, so a table may go on with others.
    for (const auto& [table, leading] : expectations) {
        SCOPED_TRACE(table);
        std::vector<std::string> columns = Columns(made.get(), table);
        ASSERT_GE(columns.size(), leading.size());
        // The size check above has to come first: resize would pad a list that is too short with
        // empty strings.
        columns.resize(leading.size());
        EXPECT_EQ(columns, leading);
    }
}

TEST_F(CreateDb, RefusesAnExistingFileUnlessForced)
{
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the host starts.
    std::ofstream(db_) << "the user's own file";
    HostRun refused = Host({"create-db", db_});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "corvane-host: " + db_ + " already exists; give --force to replace it\n");
    EXPECT_EQ(ReadFile(db_), "the user's own file");

    HostRun forced = Host({"create-db", "--force", db_});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "replaced " + db_ + ": report database with 47 tables\n");
    EXPECT_THAT(FilesIn(dbDir_), ElementsAre("report.db"));
    Database made = Open(db_);
    // Finding the table shows that the text was replaced by a real database and not merely added
    // to.
    EXPECT_THAT(Rows(made.get(), "SELECT count(*) FROM sqlite_schema WHERE name = 'tblStatus'"), ElementsAre("1"));

    // --force may follow FILE, and replaces a report database just as well.
    EXPECT_EQ(Host({"create-db", db_, "--force"}).status, 0);
}

// A log left under the name would be played into the new database.
TEST_F(CreateDb, RefusesWhileALogOfAnEarlierDatabaseIsThere)
{
    // These are the names SQLite derives from the database's own for its logs. No report.db exists
    // here and --force is given, so the log alone can be the reason for the refusal.
    for (const char* suffix : {"-wal", "-journal"}) {
        SCOPED_TRACE(suffix);
        std::string log = db_ + suffix;
        std::ofstream(log) << "pages of an earlier database";
        HostRun run = Host({"create-db", "--force", db_});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("cannot create " + db_ + ": " + log + " exists"));
        // The log is still there, and no database was begun beside it.
        EXPECT_THAT(FilesIn(dbDir_), ElementsAre(std::filesystem::path(log).filename().string()));
        // Removed so that the next suffix is tried with its own log alone.
        std::filesystem::remove(log);
    }
}

TEST_F(CreateDb, BadCommandLinesAndPlacesSayWhatIsWrong)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 2 goes with a malformed command line, 1 with a well-formed one whose place cannot
    // take the file. The same directory therefore gives 2 when written with a trailing slash and 1
    // without it.
    const std::vector<Case> cases = {
        {{"create-db"}, 2, "create-db: missing FILE (the database file to create)"},
        {{"create-db", "--force"}, 2, "create-db: missing FILE"},
        {{"create-db", db_, db_ + "2"}, 2, "create-db: expected one FILE, got 2"},
        {{"create-db", "--forse", db_}, 2, "create-db: unknown option '--forse'"},
        {{"create-db", dbDir_ + "/"}, 2, "FILE must name a file, not a directory"},
        {{"create-db", dbDir_ + "/missing/report.db"},
         1,
         "cannot create " + dbDir_ + "/missing/report.db: the directory " + dbDir_ + "/missing does not exist"},
        {{"create-db", "--force", dbDir_}, 1, "cannot create " + dbDir_ + ": it is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        HostRun run = Host(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_EQ(run.out, "");
    }
    // Looked at after all the cases, since none may leave a file, not even those that name the
    // usable path db_ next to a mistake.
    EXPECT_THAT(FilesIn(dbDir_), testing::IsEmpty());

    HostRun help = Host({"create-db", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, testing::StartsWith("Usage: corvane-host create-db FILE [--force]\n"));
    EXPECT_THAT(Host({"--help"}).out, HasSubstr("\n  create-db FILE [--force]  "));
}

// The tables are STRICT, as the ADO engine expects: a value its column
// cannot hold is refused, while the values the collectors write fit.
TEST_F(CreateDb, TablesRefuseValuesTheirColumnsCannotHold)
{
    ASSERT_EQ(Host({"create-db", db_}).status, 0);
    Database made = Open(db_, SQLITE_OPEN_READWRITE);
    // 42.5 is refused because an INTEGER column takes no fraction. -2147024891 is 0x80070005 read
    // as a signed 32-bit number. 4294967295, the largest unsigned 32-bit value, fits a REAL column
    // exactly, and the integer 0 is converted to REAL.
    const std::vector<std::pair<std::string, int>> cases = {
        {"INSERT INTO tblError (ErrorNumber) VALUES ('Access is denied.')", SQLITE_CONSTRAINT_DATATYPE},
        {"INSERT INTO tblFiles (SNo) VALUES ('first')", SQLITE_CONSTRAINT_DATATYPE},
        {"INSERT INTO tblPasswordPolicy (\"Maximum password age (days)\") VALUES (42.5)", SQLITE_CONSTRAINT_DATATYPE},
        {"INSERT INTO tblError (ErrorNumber) VALUES (-2147024891)", SQLITE_OK},  // a code above 0x7FFFFFFF as VT_I4
        {"INSERT INTO tblFiles (SNo) VALUES (3.0)", SQLITE_OK},
        {"INSERT INTO tblCurrent (Opens, \"Idle Time\") VALUES (4294967295.0, 0)", SQLITE_OK},
        {"INSERT INTO tblStatus (Src, ReportName) VALUES ('SRV', 'Services')", SQLITE_OK},
    };
    for (const auto& [sql, expected] : cases) {
        SCOPED_TRACE(sql);
        int rc = sqlite3_exec(made.get(), sql.c_str(), nullptr, nullptr, nullptr);
        // sqlite3_exec answers just the general SQLITE_CONSTRAINT here, so the particular kind is
        // read from the handle. That is done after a failure only, as the handle's code means
        // nothing after a success.
        EXPECT_EQ(rc == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(made.get()), expected)
            << sqlite3_errmsg(made.get());
    }
}

// Text compares without regard to letter case, as in the Jet databases the
// reporting application keeps, so a selection by domain name finds rows the
// application stored in another case.
TEST_F(CreateDb, TextColumnsCompareWithoutLetterCase)
{
    ASSERT_EQ(Host({"create-db", db_}).status, 0);
    Database made = Open(db_, SQLITE_OPEN_READWRITE);
    ASSERT_EQ(sqlite3_exec(made.get(),
                           "INSERT INTO tblDomainSummaryHostsList VALUES ('CORP', 'PC01'), ('Corp', 'PC02'),"
                           " ('SALES', 'PC03')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The query names no collation, so the match of 'corp' with both CORP and Corp has to come
    // from the column's own definition.
    EXPECT_THAT(Rows(made.get(), "SELECT \"Host Name\" FROM tblDomainSummaryHostsList WHERE \"Domain Name\" = 'corp'"),
                ElementsAre("PC01", "PC02"));
}

}  // namespace
}  // namespace host_test
