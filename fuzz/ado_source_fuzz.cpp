// The texts the ADO provider takes from its callers besides filters: a
// connection string, and a recordset source, opened for writing on a small
// report database and read row by row, with criteria after a NUL byte
// applied as the recordset's Filter.  Anything is either served or refused
// with AdoFailure; and since only one SELECT statement may be opened, no
// text may change the database (no row written, no schema changed).
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "platform/ado.h"
#include "platform/ado/engine/ado_failure.h"
#include "platform/ado/engine/cursor.h"
#include "platform/ado/objects/connection_string.h"
#include "platform/oleauto.h"
#include "platform/wtext.h"

namespace {

// Four shapes of source: an ordinary table, a STRICT one, one WITHOUT ROWID and a view. NULLs, a
// blob and names that differ in case alone (CORP, corp) give the cursor and the filter varied
// values to read.
const char kSchema[] = R"sql(
CREATE TABLE "tblServers" ("Domain Name" TEXT, "Server Name" TEXT, "Comment" TEXT);
INSERT INTO "tblServers" VALUES ('CORP', 'SRV1', 'O''Brien'), ('corp', 'SRV2', NULL), ('LAB', 'WS10', '10');
CREATE TABLE "tblOpenFiles" ("Path" TEXT, "Locks" REAL, "Opens" INTEGER, "Data" BLOB) STRICT;
INSERT INTO "tblOpenFiles" VALUES ('a', 1.5, 3, x'0102'), ('b', NULL, -1, NULL);
CREATE TABLE "tblKeys" ("Name" TEXT PRIMARY KEY, "Value" TEXT) WITHOUT ROWID;
INSERT INTO "tblKeys" VALUES ('k', 'v');
CREATE VIEW "vwServers" AS SELECT "Server Name" FROM "tblServers";
)sql";

// SQLite raises this number whenever the schema changes, so comparing two readings is enough to
// notice a CREATE, DROP or ALTER. Answers -1 when it cannot be read.
int64_t SchemaVersion(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    int64_t version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    // Runs on every path; finalizing a null statement, as a failed prepare leaves it, does
    // nothing.
    sqlite3_finalize(statement);
    return version;
}

// A query that runs on and on is its writer's, as it would be with Jet; the
// harness stops it (and very long values) rather than waiting for it.
int StopLongQueries(void* steps)
{
    // A nonzero answer makes SQLite interrupt the running statement. The handler is called about
    // every 100 virtual machine instructions, so the limit comes to roughly two million
    // instructions for one input.
    return ++*static_cast<int*>(steps) > 20000;
}

// The progress handler keeps the address of steps, so the object must stay where it was built;
// Database() holds it as a static for that reason.
struct ReportDatabase {
    std::string folder;
    adosql::DatabaseLease lease;
    int64_t schema = -1;
    int steps = 0;

    ReportDatabase()
    {
        // A writable array, because mkdtemp puts the name it chose over the X's.
        char name[] = "/tmp/ado-source-fuzz-XXXXXX";
        if (!mkdtemp(name)) fuzz::Broken("cannot make a folder for the database");
        folder = name;
        const std::string path = folder + "/report.mdb";
        sqlite3* db = nullptr;
        char* error = nullptr;
        // The tables are filled through a connection of their own, closed before the lease is
        // taken. SQLite counts changed rows per connection, so these inserts do not show in the
        // leased connection's total, which must stay 0.
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || sqlite3_exec(db, kSchema, nullptr, nullptr, &error) != SQLITE_OK)
            fuzz::Broken(std::string("cannot make the database: ") + (error ? error : sqlite3_errmsg(db)));
        sqlite3_close(db);
        lease = adosql::AcquireDatabase(path);
        // Caps a single text, blob or row at 1 MiB (1,048,576 bytes), so a query that builds huge
        // values fails instead of using up memory.
        sqlite3_limit(lease->Handle(), SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_progress_handler(lease->Handle(), 100, StopLongQueries, &steps);
        // The baseline that each input's schema is compared with.
        schema = SchemaVersion(lease->Handle());
    }
    ~ReportDatabase()
    {
        // The lease goes first, so the database is let go before its folder is deleted. The
        // error_code overload keeps a failed removal from throwing out of the destructor.
        lease.Reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

ReportDatabase& Database()
{
    // Built on the first input and shared by all later ones, which saves making a database per
    // input; it relies on no input changing it.
    static ReportDatabase database;
    return database;
}

void ReadEveryValue(adosql::Cursor& cursor)
{
    const int columns = static_cast<int>(cursor.Columns().columns.size());
    // Both ends at once is how an empty recordset shows itself; there is no first row to move to.
    if (cursor.AtBOF() && cursor.AtEOF()) return;
    for (cursor.MoveFirst(); !cursor.AtEOF(); cursor.MoveNext()) {
        for (int i = 0; i < columns; ++i) {
            VARIANT value;
            // GetValue gets an initialized VARIANT, and clearing it after each cell frees any
            // string or array it was given.
            VariantInit(&value);
            cursor.GetValue(i, &value);
            VariantClear(&value);
        }
    }
}

void Open(ReportDatabase& database, const std::string& sql, const WString& criteria)
{
    const int placeholders = adosql::PlaceholderCount(*database.lease, sql);
    std::vector<adosql::Cell> parameters;
    // Alternates text and integer values: three placeholders get 'SRV1', 1 and 'SRV1'.
    for (int i = 0; i < placeholders; ++i) parameters.push_back(i % 2 ? adosql::Cell(int64_t{i}) : adosql::Cell(WString(u"SRV1")));
    adosql::Cursor cursor(database.lease, sql, parameters, {adOpenStatic, adLockOptimistic});
    ReadEveryValue(cursor);
    if (!criteria.empty()) {
        VARIANT filter;
        filter.vt = VT_BSTR;
        // Allocated by length, so NUL characters inside the criteria stay part of the filter text.
        filter.bstrVal = SysAllocStringLen(criteria.data(), static_cast<UINT>(criteria.size()));
        // Caught here rather than by the caller, so a refused filter still reaches the
        // VariantClear and Close below.
        try {
            cursor.SetFilter(filter);
            ReadEveryValue(cursor);
        } catch (const adosql::AdoFailure&) {
        }
        VariantClear(&filter);
    }
    cursor.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::Text(data, size);
    // The whole input, NUL bytes and all, is first taken as a connection string. The call stands
    // outside the try, so an AdoFailure thrown by the parser would end the run.
    const adosql::ConnectionTarget target = adosql::ParseConnectionString(FromUtf8(text));
    if (target.provider) adosql::IsServedProvider(*target.provider);

    ReportDatabase& database = Database();
    const size_t nul = text.find('\0');
    // Without a NUL, nul is npos and substr takes the whole text. "select * from
    // tblOpenFiles\0Opens >= 3" splits into the query and the criteria.
    const std::string sql(text.substr(0, nul));
    const WString criteria = nul == std::string_view::npos ? WString() : FromUtf8(text.substr(nul + 1));
    // Each input starts with a full allowance of steps; otherwise the count would run on from one
    // input to the next.
    database.steps = 0;
    try {
        Open(database, sql, criteria);
    } catch (const adosql::AdoFailure&) {
    }
    // Checked after refusals too, since a source could have done something before it failed.
    sqlite3* db = database.lease->Handle();
    if (sqlite3_total_changes64(db) != 0) fuzz::Broken("a recordset source changed rows: " + sql);
    if (SchemaVersion(db) != database.schema) fuzz::Broken("a recordset source changed the schema: " + sql);
    // SQLite turns autocommit off while a transaction is open.
    if (!sqlite3_get_autocommit(db)) fuzz::Broken("a recordset source left a transaction open: " + sql);
    return 0;
}

namespace fuzz {

std::vector<Seed> Seeds()
{
    using namespace std::string_literals;
    // The s suffix matters where a seed holds a NUL: it keeps the literal's full length, while a
    // plain literal would be cut at the NUL and lose its criteria.
    return {
        {"table.sql", "Select * from tblServers where 1=2"},
        {"where.sql", "select * from [tblServers] where [Server Name] = ? order by \"Comment\" limit 5"s},
        {"filter.sql", "select * from tblOpenFiles\0Opens >= 3 OR Path LIKE 'b*'"s},
        {"join.sql", "SELECT s.\"Server Name\", k.Value FROM tblServers s, tblKeys k WHERE s.Comment <> :c; ;"},
        {"view.sql", "select * from vwServers -- comment\n\0[Server Name] = 'SRV1'"s},
        {"compound.sql", "select * from tblServers union select 'a', 'b', 'c' /* c */"},
        {"connection.txt", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source='C:\\Reports\\a=b;c.mdb';Persist Security Info=False"},
    };
}

}  // namespace fuzz
