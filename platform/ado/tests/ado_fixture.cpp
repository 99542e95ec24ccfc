/*
 * Drives the ADO component through its COM interfaces on behalf of the test suites. Each test gets
 * a new database file, on which the helpers open connections and recordsets and reach fields by
 * column name. Helpers that return a value record a failure and carry on, so what they return may
 * be empty or unopened. Put and AddRow assert instead, which leaves only the helper itself and not
 * the calling test.
 */
#include "platform/ado/tests/ado_fixture.h"

namespace ado_test {

void AdoTest::SetUp()
{
    // Expects S_OK and not S_FALSE, so COM must not already be initialized on this thread;
    // TearDown makes the matching call.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_database = m_directory.File("report.db");
    ado_testing::CreateDatabase(m_database, kSchema);
}

void AdoTest::TearDown() { CoUninitialize(); }

ComPtr<_Connection> AdoTest::Connect(const std::string& path)
{
    ComPtr<_Connection> connection;
    EXPECT_EQ(CoCreateInstance(CLSID_Connection, nullptr, CLSCTX_ALL, IID__Connection, connection.PutVoid()), S_OK);
    EXPECT_EQ(connection->put_Provider(Text(u"Microsoft.JET.OLEDB.4.0")), S_OK);
    // An empty path stands for the test's own database. The temporary Text objects free their
    // strings once the whole statement has ended, after Open returns.
    EXPECT_EQ(connection->Open(Text(path.empty() ? m_database : path), Text(u""), Text(u""), 0), S_OK)
        << TakeError().description;
    return connection;
}

HRESULT AdoTest::TryOpen(_Recordset* recordset, const std::string& query, LockTypeEnum lock)
{
    // With the connection argument missing, the recordset uses the one assigned to it earlier.
    return recordset->Open(Var(FromUtf8(query)).Get(), Var::Missing().Get(), adOpenForwardOnly, lock, -1);
}

ComPtr<_Recordset> AdoTest::OpenQuery(const std::string& query, const std::string& path)
{
    // The local reference ends with this function, so the recordset must hold its own to stay
    // usable.
    ComPtr<_Connection> connection = Connect(path);
    ComPtr<_Recordset> recordset;
    EXPECT_EQ(CoCreateInstance(CLSID_Recordset, nullptr, CLSCTX_ALL, IID__Recordset, recordset.PutVoid()), S_OK);
    EXPECT_EQ(recordset->put_CursorLocation(adUseServer), S_OK);
    // Must come before TryOpen, which passes no connection.
    EXPECT_EQ(recordset->putref_ActiveConnection(connection.Get()), S_OK);
    EXPECT_EQ(TryOpen(recordset.Get(), query), S_OK) << query << ": " << TakeError().description;
    return recordset;
}

// Returns the first failing HRESULT, whether from getting the fields, finding the column or
// storing the value.
HRESULT AdoTest::TryPut(_Recordset* recordset, const std::string& column, const Var& value)
{
    ComPtr<Fields> fields;
    HRESULT hr = recordset->get_Fields(fields.Put());
    if (FAILED(hr)) return hr;
    ComPtr<Field> field;
    hr = fields->get_Item(Var(FromUtf8(column)).Get(), field.Put());
    if (FAILED(hr)) return hr;
    return field->put_Value(value.Get());
}

void AdoTest::Put(_Recordset* recordset, const std::string& column, const Var& value)
{
    ASSERT_EQ(TryPut(recordset, column, value), S_OK) << column << ": " << TakeError().description;
}

Var AdoTest::Value(_Recordset* recordset, const std::string& column)
{
    Var value;
    ComPtr<Fields> fields;
    EXPECT_EQ(recordset->get_Fields(fields.Put()), S_OK);
    ComPtr<Field> field;
    EXPECT_EQ(fields->get_Item(Var(FromUtf8(column)).Get(), field.Put()), S_OK) << column;
    // A failed lookup leaves the pointer null; the test has then failed already and the caller
    // gets VT_EMPTY.
    if (field) {
        EXPECT_EQ(field->get_Value(value.Put()), S_OK) << column << ": " << TakeError().description;
    }
    return value;
}

void AdoTest::AddRow(_Recordset* recordset, const std::vector<std::pair<std::string, Var>>& values)
{
    ASSERT_EQ(recordset->AddNew(Var::Missing().Get(), Var::Missing().Get()), S_OK) << TakeError().description;
    for (const auto& [column, value] : values) Put(recordset, column, value);
    ASSERT_EQ(recordset->Update(Var::Missing().Get(), Var::Missing().Get()), S_OK) << TakeError().description;
}

bool AdoTest::AtEOF(_Recordset* recordset)
{
    VARIANT_BOOL atEnd = VARIANT_FALSE;
    EXPECT_EQ(recordset->get_EOF(&atEnd), S_OK);
    // VARIANT_TRUE is -1, so the comparison is with VARIANT_FALSE and not with 1.
    return atEnd != VARIANT_FALSE;
}

LONG AdoTest::State(_Recordset* recordset)
{
    // Starts at -1 because 0 means closed, and a call that stored nothing would otherwise look
    // like a closed recordset.
    LONG state = -1;
    EXPECT_EQ(recordset->get_State(&state), S_OK);
    return state;
}

EditModeEnum AdoTest::EditMode(_Recordset* recordset)
{
    EditModeEnum mode = adEditNone;
    EXPECT_EQ(recordset->get_EditMode(&mode), S_OK);
    return mode;
}

}  // namespace ado_test
