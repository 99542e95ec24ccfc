// Sessions on one database file: when rows become visible to other
// connections, nested tables, a crash with a session open, and use from
// several threads.
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/ado/tests/ado_fixture.h"

namespace ado_test {
namespace {

using ado_testing::QueryRows;

class Session : public AdoTest {
protected:
    // Counts rows by querying the database file apart from the recordsets under test, so it sees
    // only what has been committed. An empty path means the fixture's own database. The table name
    // is quoted, which lets it contain spaces.
    size_t Count(const std::string& table, const std::string& path = std::string())
    {
        return QueryRows(path.empty() ? m_database : path, "SELECT * FROM \"" + table + "\"").size();
    }
};

TEST_F(Session, RowsAreCommittedWhenTheirTableCloses)
{
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
    AddRow(rs.Get(), {{"Server Name", Var(u"SRV1")}});
    AddRow(rs.Get(), {{"Server Name", Var(u"SRV2")}});
    EXPECT_EQ(Count("tblServers"), 0u);  // another connection sees nothing of an open session
    // A second connection of this process shares the session's file.
    ComPtr<_Recordset> same = OpenQuery("Select * from tblServers");
    EXPECT_FALSE(AtEOF(same.Get()));
    ASSERT_EQ(rs->Close(), S_OK);
    // The second recordset is still open at this point, so an open reader does not hold back the
    // commit made by closing the writer.
    EXPECT_EQ(Count("tblServers"), 2u);
}

TEST_F(Session, ANestedTableCommitsEverythingWrittenSoFar)
{
    ComPtr<_Recordset> outer = OpenQuery("Select * from tblServers where 1=2");
    AddRow(outer.Get(), {{"Server Name", Var(u"BEFORE")}});
    {
        // An error row written while a report table is open.
        ComPtr<_Recordset> inner = OpenQuery("select * from tblError where 1=2");
        AddRow(inner.Get(), {{"ErrorNumber", Var::I4(5)}, {"ErrorMessage", Var(u"Access is denied.")}});
        ASSERT_EQ(inner->Close(), S_OK);
    }
    // Closing the inner table commits the transaction it shares with the outer one. BEFORE is
    // therefore on file as well, although its own recordset is still open.
    EXPECT_EQ(Count("tblError"), 1u);
    EXPECT_EQ(Count("tblServers"), 1u);
    AddRow(outer.Get(), {{"Server Name", Var(u"AFTER")}});  // continues in a fresh transaction
    // Still 1: AFTER belongs to the new transaction and becomes visible only when the outer table
    // closes.
    EXPECT_EQ(Count("tblServers"), 1u);
    ASSERT_EQ(outer->Close(), S_OK);
    EXPECT_EQ(Count("tblServers"), 2u);
}

TEST_F(Session, ClosingTheConnectionClosesItsRecordsetsAndCommits)
{
    ComPtr<_Connection> connection = Connect();
    ComPtr<_Recordset> rs;
    ASSERT_EQ(CoCreateInstance(CLSID_Recordset, nullptr, CLSCTX_ALL, IID__Recordset, rs.PutVoid()), S_OK);
    ASSERT_EQ(rs->putref_ActiveConnection(connection.Get()), S_OK);
    ASSERT_EQ(TryOpen(rs.Get(), "Select * from tblServers where 1=2"), S_OK);
    AddRow(rs.Get(), {{"Server Name", Var(u"SRV1")}});
    // Begins a second row that never gets its Update. Closing the connection commits SRV1, which
    // was finished, and drops this row, so PENDING must not appear in the file.
    ASSERT_EQ(rs->AddNew(Var::Missing().Get(), Var::Missing().Get()), S_OK);
    Put(rs.Get(), "Server Name", Var(u"PENDING"));
    ASSERT_EQ(connection->Close(), S_OK);
    EXPECT_EQ(State(rs.Get()), adStateClosed);
    EXPECT_EQ(QueryRows(m_database, "SELECT \"Server Name\" FROM tblServers"),
              (std::vector<ado_testing::Row>{{"SRV1"}}));
}

TEST_F(Session, ACrashLeavesAConsistentFileWithoutTheUnclosedRows)
{
    // The test opens no recordset before the fork, because an SQLite connection must not be
    // carried into a child process. The child plays the crashing program and the parent inspects
    // what it leaves behind.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Rows of a closed table, then rows of a table that is never closed.
        bool ok = true;
        {
            ComPtr<_Recordset> closed = OpenQuery("Select * from tblError where 1=2");
            for (LONG i = 0; i < 50; ++i) AddRow(closed.Get(), {{"ErrorNumber", Var::I4(i)}});
            // The result is kept in a flag because a check that fails in the child is unknown to
            // the parent; only the exit status crosses over.
            ok = ok && closed->Close() == S_OK;
        }
        // This recordset must stay open until the end. The child leaves through _exit, which runs
        // no destructors, so nothing gets the chance to close the table and commit its 5000 rows.
        ComPtr<_Recordset> open = OpenQuery("Select * from tblServers where 1=2");
        for (int i = 0; i < 5000; ++i) AddRow(open.Get(), {{"Server Name", Var(u"UNCLOSED")}, {"Comment", Var(u"x")}});
        ::_exit(ok && !::testing::Test::HasFailure() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells an orderly _exit from a death by signal, for which the exit status below would have no
    // meaning.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // SQLite answers this check with the single row "ok" when it finds the file sound.
    EXPECT_EQ(QueryRows(m_database, "PRAGMA integrity_check"), (std::vector<ado_testing::Row>{{"ok"}}));
    EXPECT_EQ(Count("tblError"), 50u);
    EXPECT_EQ(Count("tblServers"), 0u);
    // And the component opens it again.
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
    AddRow(rs.Get(), {{"Server Name", Var(u"AFTER")}});
    ASSERT_EQ(rs->Close(), S_OK);
    EXPECT_EQ(Count("tblServers"), 1u);
}

TEST_F(Session, ObjectsAreUsedFromAnotherThread)
{
    // The host's thread opens the table, a collection thread writes into it.
    ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
    // COM is initialised for each thread that uses it. The lambda holds rs by reference, so the
    // thread has to be joined before rs is closed or goes out of scope.
    std::thread collector([&] {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        for (int i = 0; i < 20; ++i) AddRow(rs.Get(), {{"Server Name", Var(u"FROM THREAD")}});
        CoUninitialize();
    });
    collector.join();
    ASSERT_EQ(rs->Close(), S_OK);
    EXPECT_EQ(Count("tblServers"), 20u);
}

TEST_F(Session, ThreadsWritingOneFileAtOnceLoseNothing)
{
    // A fatal assertion in here ends only the thread it occurs in, not the test. The rows that
    // thread did not write then show up in the counts after the joins.
    auto writer = [&](const char* query, int rows) {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        for (int i = 0; i < rows; ++i) {
            // The open-add-close pattern, one row per open.
            ComPtr<_Recordset> rs = OpenQuery(query);
            AddRow(rs.Get(), {{"Src", Var(u"thread")}, {"ErrorNumber", Var::I4(i)}});
            ASSERT_EQ(rs->Close(), S_OK);
        }
        CoUninitialize();
    };
    // Keeps one table open for all 300 rows while the other two threads open and close theirs, so
    // commits from those threads fall into the middle of this session.
    auto bulk = [&] {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
        for (int i = 0; i < 300; ++i) AddRow(rs.Get(), {{"Server Name", Var(u"BULK")}});
        ASSERT_EQ(rs->Close(), S_OK);
        CoUninitialize();
    };
    std::thread a(writer, "select * from tblError where 1=2", 100);
    std::thread b(writer, "Select * from tblError where 1=2", 100);
    std::thread c(bulk);
    a.join();
    b.join();
    c.join();
    // Two writers with 100 opens each give 200 rows; the bulk thread adds its 300 to the other
    // table.
    EXPECT_EQ(Count("tblError"), 200u);
    EXPECT_EQ(Count("tblServers"), 300u);
}

}  // namespace
}  // namespace ado_test
