// Creation by class and ProgID from the class registry, and late-bound
// calls through IDispatch.
#include <filesystem>

#include "platform/ado/tests/ado_fixture.h"
#include "platform/com/server_modules.h"

namespace ado_test {
namespace {

class Activation : public AdoTest {};

// Takes each ProgID, plain and versioned, through the whole path: it must resolve to the expected
// class, the class must be created directly with its own interface, and the object must report
// error information for that interface.
TEST_F(Activation, EveryClassIsCreatedByItsProgIdsAndClsid)
{
    struct Case {
        const char16_t* progId;
        CLSID clsid;
        IID iid;
    };
    const Case cases[] = {
        {u"ADODB.Connection", CLSID_Connection, IID__Connection},
        {u"ADODB.Connection.6.0", CLSID_Connection, IID__Connection},
        {u"ADODB.Recordset", CLSID_Recordset, IID__Recordset},
        {u"ADODB.Recordset.6.0", CLSID_Recordset, IID__Recordset},
        {u"ADODB.Command", CLSID_Command, IID__Command},
        {u"ADODB.Command.6.0", CLSID_Command, IID__Command},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.progId));
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(c.progId, &clsid), S_OK);
        EXPECT_EQ(clsid, c.clsid);
        ComPtr<IUnknown> object;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, c.iid, object.PutVoid()), S_OK);
        ComPtr<ISupportErrorInfo> support;
        ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, support.PutVoid()), S_OK);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(c.iid), S_OK);
    }
}

// Description from the latest DISP_E_EXCEPTION that Call saw. Nothing clears it, so it is
// meaningful only right after such a failure.
std::string g_lastException;
// Only records the text and does not fail the test, which lets a test expect DISP_E_EXCEPTION from
// Call.
#define ADD_FAILURE_IF_UNEXPECTED(text) (g_lastException = (text))

// Calls a member by name with positional arguments (given in order).
HRESULT Call(IDispatch* object, const char16_t* name, WORD flags, std::vector<Var> args, Var* result = nullptr)
{
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    std::vector<VARIANT> reversed;
    // IDispatch takes arguments last first: for Open(source, connection, cursor, lock) the lock is
    // element 0. These are shallow copies still owned by args, so they must not be cleared here.
    for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(it->Get());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must name its new value with DISPID_PROPERTYPUT. Named arguments come first
    // in the array, and the reversal has put the last of args, the new value, there.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    // Gives Invoke a result slot even when the caller wants none, and frees whatever is returned
    // in it.
    Var ignored;
    EXCEPINFO info{};
    hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result ? result->Put() : ignored.Put(),
                        &info, nullptr);
    if (hr == DISP_E_EXCEPTION) ADD_FAILURE_IF_UNEXPECTED(ToUtf8(info.bstrDescription));
    // The caller of Invoke owns these strings. The structure starts zeroed and SysFreeString
    // accepts null, so this also holds after a successful call.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    return hr;
}

// Wraps an interface pointer as an argument. The Var releases it when cleared, so it needs a
// reference of its own besides the caller's.
Var Dispatch(IDispatch* object)
{
    Var v;
    VARIANT* slot = v.Put();
    slot->vt = VT_DISPATCH;
    slot->pdispVal = object;
    object->AddRef();
    return v;
}

// Opens, adds, updates and closes using member names only, then checks the file through a separate
// SQLite connection, so the row must really have been written.
TEST_F(Activation, LateBoundCallsWriteAndReadARow)
{
    ComPtr<IDispatch> connection, recordset;
    ASSERT_EQ(CoCreateInstance(CLSID_Connection, nullptr, CLSCTX_ALL, IID_IDispatch, connection.PutVoid()), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_Recordset, nullptr, CLSCTX_ALL, IID_IDispatch, recordset.PutVoid()), S_OK);

    ASSERT_EQ(Call(connection.Get(), u"Open", DISPATCH_METHOD, {Var(FromUtf8(m_database))}), S_OK);
    // The condition 1=2 matches no row, so the recordset opens empty with the table's columns and
    // serves only for adding.
    ASSERT_EQ(Call(recordset.Get(), u"Open", DISPATCH_METHOD,
                   {Var(u"Select * from tblServers where 1=2"), Dispatch(connection.Get()), Var::I4(adOpenForwardOnly),
                    Var::I4(adLockPessimistic)}),
              S_OK)
        << g_lastException;
    ASSERT_EQ(Call(recordset.Get(), u"AddNew", DISPATCH_METHOD, {}), S_OK);
    Var fields, field;
    ASSERT_EQ(Call(recordset.Get(), u"Fields", DISPATCH_PROPERTYGET, {}, &fields), S_OK);
    ASSERT_EQ(fields.Type(), VT_DISPATCH);
    // The column is declared "Server Name"; the lower-case name must find it too.
    ASSERT_EQ(Call(fields.Get().pdispVal, u"Item", DISPATCH_PROPERTYGET, {Var(u"server name")}, &field), S_OK);
    ASSERT_EQ(Call(field.Get().pdispVal, u"Value", DISPATCH_PROPERTYPUT, {Var(u"SRV1")}), S_OK);
    ASSERT_EQ(Call(recordset.Get(), u"Update", DISPATCH_METHOD, {}), S_OK);

    Var value;
    // Reads through the Field obtained before Update, which must still show the stored value of
    // the current row.
    ASSERT_EQ(Call(field.Get().pdispVal, u"Value", DISPATCH_PROPERTYGET, {}, &value), S_OK);
    EXPECT_EQ(value.Text(), "SRV1");
    ASSERT_EQ(Call(recordset.Get(), u"Close", DISPATCH_METHOD, {}), S_OK);
    EXPECT_EQ(ado_testing::QueryRows(m_database, "SELECT \"Server Name\" FROM tblServers").size(), 1u);

    // A failing member answers DISP_E_EXCEPTION.
    EXPECT_EQ(Call(recordset.Get(), u"MoveNext", DISPATCH_METHOD, {}), DISP_E_EXCEPTION);
}

// Checks that a module with no live objects lets go of its database files when unloaded, without
// losing the row, and can be loaded again. The "-wal" file beside the database shows whether a
// handle is still open.
TEST_F(Activation, UnloadingTheIdleModuleClosesItsDatabaseFiles)
{
    {
        // The inner scope drops the last reference to the recordset; a live object would keep the
        // module from being unloaded below.
        ComPtr<_Recordset> rs = OpenQuery("Select * from tblServers where 1=2");
        AddRow(rs.Get(), {{"Server Name", Var(u"SRV1")}});
        ASSERT_EQ(rs->Close(), S_OK);
    }
    // Closed but kept open for the next session on the file.
    EXPECT_TRUE(std::filesystem::exists(m_database + "-wal"));
    CoFreeUnusedLibraries();
    // The last handle on the file is gone: SQLite folded the journal back in.
    EXPECT_FALSE(std::filesystem::exists(m_database + "-wal"));
    // This query opens and closes its own handle, so it runs after the "-wal" checks, which it
    // could otherwise disturb.
    EXPECT_EQ(ado_testing::QueryRows(m_database, "SELECT \"Server Name\" FROM tblServers").size(), 1u);
    // The module loads again on demand.
    ComPtr<_Recordset> again = OpenQuery("Select * from tblServers");
    EXPECT_FALSE(AtEOF(again.Get()));
}

// Removes the classes from the fixture's own registry file, so other tests, each with a new
// registry, are not affected.
TEST_F(Activation, UnregisteringRemovesTheClasses)
{
    ASSERT_EQ(comrt::CallServerExport(ADOSQL_MODULE, "DllUnregisterServer"), S_OK);
    CLSID clsid{};
    for (const char16_t* progId : {u"ADODB.Connection", u"ADODB.Recordset.6.0", u"ADODB.Command"})
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), CO_E_CLASSSTRING) << ToUtf8(progId);
    // Creating by a known CLSID skips the ProgID lookup, so this shows that the class entry itself
    // is gone as well.
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_Recordset, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()),
              REGDB_E_CLASSNOTREG);
}

}  // namespace
}  // namespace ado_test
