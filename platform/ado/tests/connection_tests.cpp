// Opening connections: which files and providers are served, and what a
// refused open leaves behind.
#include <filesystem>
#include <fstream>

#include "platform/ado/tests/ado_fixture.h"

namespace ado_test {
namespace {

// Opens connections to good, missing and unusable files and checks the returned code, the error
// text and the state afterwards. Each test takes fresh connections from NewConnection, so a
// refused open cannot affect the next case. StateOf is read after an attempt to tell whether it
// left the connection open or closed.
class ConnectionOpen : public AdoTest {
protected:
    ComPtr<_Connection> NewConnection()
    {
        ComPtr<_Connection> connection;
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_EQ(CoCreateInstance(CLSID_Connection, nullptr, CLSCTX_ALL, IID__Connection, connection.PutVoid()), S_OK);
        return connection;
    }
    static LONG StateOf(_Connection* connection)
    {
        // Starting at -1, which is neither adStateClosed nor adStateOpen, keeps a get_State that
        // writes nothing from passing as a real state.
        LONG state = -1;
        EXPECT_EQ(connection->get_State(&state), S_OK);
        return state;
    }
};

TEST_F(ConnectionOpen, AMissingFileFailsAndIsNotCreated)
{
    const std::string missing = m_directory.File("missing.db");
    ComPtr<_Connection> connection = NewConnection();
    EXPECT_EQ(connection->Open(Text(missing), Text(u""), Text(u""), 0), E_FAIL);
    const ErrorText error = TakeError();
    EXPECT_EQ(error.source, "ADODB.Connection");
    EXPECT_EQ(error.iid, IID__Connection);
    EXPECT_NE(error.description.find(missing), std::string::npos) << error.description;
    EXPECT_EQ(StateOf(connection.Get()), adStateClosed);
    // SQLite creates a missing file by default when it opens one, so the test checks that the
    // refused open left none behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ConnectionOpen, AFileThatIsNoDatabaseFails)
{
    const std::string text = m_directory.File("notes.txt");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Open reads it. An empty file would not do, since SQLite accepts that as an empty
    // database.
    std::ofstream(text) << "not a database, just some text that is long enough to have a header";
    ComPtr<_Connection> connection = NewConnection();
    EXPECT_EQ(connection->Open(Text(text), Text(u""), Text(u""), 0), E_FAIL);
    EXPECT_NE(TakeError().description.find("not a database"), std::string::npos);
    EXPECT_EQ(StateOf(connection.Get()), adStateClosed);
}

TEST_F(ConnectionOpen, ProvidersAreCheckedAtOpen)
{
    struct Case {
        const char16_t* provider;
        HRESULT open;
    };
    // Letter case does not matter and an empty name is accepted, but the version counts: Jet 4.0
    // is served and 3.51 is refused.
    const Case cases[] = {
        {u"Microsoft.JET.OLEDB.4.0", S_OK},
        {u"microsoft.jet.oledb.4.0", S_OK},
        {u"", S_OK},
        {u"SQLOLEDB", adErrProviderNotFound},
        {u"Microsoft.Jet.OLEDB.3.51", adErrProviderNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.provider));
        ComPtr<_Connection> connection = NewConnection();
        // Setting the provider succeeds even for names that are not served; the refusal comes from
        // Open.
        ASSERT_EQ(connection->put_Provider(Text(c.provider)), S_OK);
        EXPECT_EQ(connection->Open(Text(m_database), Text(u""), Text(u""), 0), c.open);
        EXPECT_EQ(StateOf(connection.Get()), c.open == S_OK ? adStateOpen : adStateClosed);
        if (c.open != S_OK) {
            EXPECT_NE(TakeError().description.find("Provider cannot be found"), std::string::npos);
        }
    }
}

TEST_F(ConnectionOpen, ConnectionStringsNameTheFileAndProvider)
{
    struct Case {
        std::string text;
        HRESULT open;
    };
    // A text without any key, as in the first case, is taken as the file itself. The third case
    // mixes a lower-case key, spaces around key and value, a quoted path, a further setting and a
    // closing semicolon, and still opens.
    const Case cases[] = {
        {m_database, S_OK},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m_database, S_OK},
        {" data source = \"" + m_database + "\" ; Persist Security Info=False;", S_OK},
        {"Provider=SQLOLEDB;Data Source=" + m_database, adErrProviderNotFound},
        {"Provider=Microsoft.Jet.OLEDB.4.0", E_FAIL},  // no file named
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ComPtr<_Connection> connection = NewConnection();
        // gtest evaluates the streamed text only when the expectation fails, so TakeError is not
        // called for a case that passes.
        EXPECT_EQ(connection->Open(Text(c.text), Text(u""), Text(u""), 0), c.open) << TakeError().description;
    }
}

TEST_F(ConnectionOpen, StateFollowsOpenAndCloseAndVersionNamesTheEngine)
{
    ComPtr<_Connection> connection = NewConnection();
    BSTR version = nullptr;
    ASSERT_EQ(connection->get_Version(&version), S_OK);
    const std::string text = ToUtf8(version);
    // The caller owns the returned BSTR, so it is freed here, after its text has been copied.
    SysFreeString(version);
    EXPECT_NE(text.find("adosql"), std::string::npos) << text;
    EXPECT_NE(text.find("SQLite 3."), std::string::npos) << text;

    // Close is tried before any Open to show that it needs an open connection. Once open, both a
    // second Open and a change of provider are refused, and the connection can still be closed
    // normally.
    EXPECT_EQ(connection->Close(), adErrObjectClosed);
    ASSERT_EQ(connection->Open(Text(m_database), Text(u""), Text(u""), 0), S_OK);
    EXPECT_EQ(StateOf(connection.Get()), adStateOpen);
    EXPECT_EQ(connection->Open(Text(m_database), Text(u""), Text(u""), 0), adErrObjectOpen);
    EXPECT_EQ(connection->put_Provider(Text(u"Microsoft.JET.OLEDB.4.0")), adErrObjectOpen);
    ASSERT_EQ(connection->Close(), S_OK);
    EXPECT_EQ(StateOf(connection.Get()), adStateClosed);
}

}  // namespace
}  // namespace ado_test
