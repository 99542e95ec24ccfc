// Opening sources, moving through rows, field lookup and the error
// information of failures.
#include "platform/ado/tests/ado_fixture.h"

namespace ado_test {
namespace {

class RecordsetSource : public AdoTest {
protected:
    // Returns a recordset that has a connection but is not open, for tests that check the opening
    // itself. The checks are EXPECT because a fatal googletest assertion can only be used in a
    // function that returns void.
    ComPtr<_Recordset> NewRecordset()
    {
        ComPtr<_Recordset> recordset;
        EXPECT_EQ(CoCreateInstance(CLSID_Recordset, nullptr, CLSCTX_ALL, IID__Recordset, recordset.PutVoid()), S_OK);
        // Each call connects anew and replaces the member, so m_connection belongs to the
        // recordset made last.
        m_connection = Connect();
        EXPECT_EQ(recordset->putref_ActiveConnection(m_connection.Get()), S_OK);
        return recordset;
    }
    ComPtr<_Connection> m_connection;
};

TEST_F(RecordsetSource, OnlyOneSelectStatementOpens)
{
    struct Case {
        const char* query;
        bool opens;
        const char* description;  // part of the refusal's description
    };
    // Table names match in any case, bracketed and quoted names are accepted, and one closing
    // semicolon is allowed, but a second statement after it is not. Statements that write or
    // change settings are refused even when they stand alone. The tables hold no rows in this
    // test, so the accepted queries without a condition end at once too.
    const Case cases[] = {
        {"Select * from tblServers where 1=2", true, ""},
        {"select * from tblError where 1=2", true, ""},
        {"SELECT * FROM TBLSERVERS", true, ""},
        {"Select * from [tblSaved Logs] where 1=2", true, ""},
        {"Select * from tblServers;", true, ""},
        {"Select \"Server Name\" from tblServers order by 1", true, ""},
        {"Select * from tblMissing where 1=2", false, "no such table: tblMissing"},
        {"Select * from tblServers where and", false, "syntax error"},
        {"Insert into tblServers values ('a', 'b', 'c')", false, "Only one SELECT statement"},
        {"Select * from tblServers; Delete from tblServers", false, "Only one SELECT statement"},
        {"Delete from tblServers", false, "Only one SELECT statement"},
        {"PRAGMA journal_mode=DELETE", false, "Only one SELECT statement"},
        {"", false, "Only one SELECT statement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        ComPtr<_Recordset> recordset = NewRecordset();
        const HRESULT hr = TryOpen(recordset.Get(), c.query);
        if (c.opens) {
            EXPECT_EQ(hr, S_OK) << TakeError().description;
            EXPECT_EQ(State(recordset.Get()), adStateOpen);
            EXPECT_TRUE(AtEOF(recordset.Get()));
        } else {
            // Each refusal has the same code, E_FAIL, so only the description tells a missing
            // table from a syntax error or a forbidden statement.
            EXPECT_EQ(hr, E_FAIL);
            const ErrorText error = TakeError();
            EXPECT_NE(error.description.find(c.description), std::string::npos) << error.description;
            EXPECT_EQ(error.iid, IID__Recordset);
            EXPECT_EQ(error.source, "ADODB.Recordset");
            // A failed Open must not leave the recordset half open, or State would claim a row
            // source that does not exist.
            EXPECT_EQ(State(recordset.Get()), adStateClosed);
        }
    }
}

TEST_F(RecordsetSource, OpeningNeedsAnOpenConnectionOfThisComponent)
{
    ComPtr<_Recordset> recordset;
    ASSERT_EQ(CoCreateInstance(CLSID_Recordset, nullptr, CLSCTX_ALL, IID__Recordset, recordset.PutVoid()), S_OK);
    // No connection has been set at all here, whereas the next attempt uses one that exists but
    // was never opened. Both give the same error.
    EXPECT_EQ(TryOpen(recordset.Get(), "Select * from tblServers"), adErrInvalidConnection);

    ComPtr<_Connection> closed;
    ASSERT_EQ(CoCreateInstance(CLSID_Connection, nullptr, CLSCTX_ALL, IID__Connection, closed.PutVoid()), S_OK);
    // Setting a closed connection succeeds; its state matters only when the recordset opens.
    ASSERT_EQ(recordset->putref_ActiveConnection(closed.Get()), S_OK);
    EXPECT_EQ(TryOpen(recordset.Get(), "Select * from tblServers"), adErrInvalidConnection);

    // A connection string opens a connection of the recordset's own.
    EXPECT_EQ(recordset->Open(Var(u"Select * from tblServers").Get(), Var(FromUtf8(m_database)).Get(),
                              adOpenForwardOnly, adLockPessimistic, -1),
              S_OK)
        << TakeError().description;
}

TEST_F(RecordsetSource, RowsAreReadInOrderWithBofAndEof)
{
    ComPtr<_Recordset> writer = OpenQuery("Select * from tblServers where 1=2");
    for (const char16_t* name : {u"A", u"B", u"C"}) AddRow(writer.Get(), {{"Server Name", Var(name)}});
    ASSERT_EQ(writer->Close(), S_OK);

    ComPtr<_Recordset> reader = OpenQuery("Select * from tblServers");
    // Starts with the opposite of the expected answer, so the check below fails if get_BOF returns
    // S_OK without writing a result.
    VARIANT_BOOL bof = VARIANT_TRUE;
    ASSERT_EQ(reader->get_BOF(&bof), S_OK);
    EXPECT_EQ(bof, VARIANT_FALSE);
    std::string seen;
    // The reader already stands on the first row after opening. Moving there again is allowed and
    // must not skip or repeat a row, which is why the text read has to be exactly "ABC".
    ASSERT_EQ(reader->MoveFirst(), S_OK);
    while (!AtEOF(reader.Get())) {
        seen += Value(reader.Get(), "Server Name").Text();
        ASSERT_EQ(reader->MoveNext(), S_OK);
    }
    EXPECT_EQ(seen, "ABC");
    // The loop ended at EOF, and moving on from there is an error, not a silent stay. Callers
    // therefore have to test EOF before they move.
    EXPECT_EQ(reader->MoveNext(), adErrNoCurrentRecord);
    ErrorText error = TakeError();
    EXPECT_EQ(error.iid, IID__Recordset);
    EXPECT_NE(error.description.find("BOF or EOF"), std::string::npos);

    ComPtr<_Recordset> empty = OpenQuery("Select * from tblServers where 1=2");
    ASSERT_EQ(empty->get_BOF(&bof), S_OK);
    EXPECT_EQ(bof, VARIANT_TRUE);
    // With no rows there is no first one to go to, so MoveFirst fails here although it succeeds on
    // a recordset with rows.
    EXPECT_EQ(empty->MoveFirst(), adErrNoCurrentRecord);
    Var value;
    ComPtr<Fields> fields;
    // The columns are known even without a row: the field can be fetched by name, and only reading
    // its value fails. The error then carries the field's interface, since the recordset was not
    // the object called.
    ASSERT_EQ(empty->get_Fields(fields.Put()), S_OK);
    ComPtr<Field> field;
    ASSERT_EQ(fields->get_Item(Var(u"Server Name").Get(), field.Put()), S_OK);
    EXPECT_EQ(field->get_Value(value.Put()), adErrNoCurrentRecord);
    EXPECT_EQ(TakeError().iid, IID_Field);
}

TEST_F(RecordsetSource, FieldsAreFoundByNameInAnyCaseAndByPosition)
{
    ComPtr<_Recordset> recordset = OpenQuery("Select * from tblServers where 1=2");
    ComPtr<Fields> fields;
    ASSERT_EQ(recordset->get_Fields(fields.Put()), S_OK);
    LONG count = 0;
    ASSERT_EQ(fields->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);

    ComPtr<Field> exact, folded, byPosition;
    ASSERT_EQ(fields->get_Item(Var(u"Server Name").Get(), exact.Put()), S_OK);
    ASSERT_EQ(fields->get_Item(Var(u"SERVER name").Get(), folded.Put()), S_OK);
    // Positions count from 0, so 1 is the second of the three columns.
    ASSERT_EQ(fields->get_Item(Var::I4(1).Get(), byPosition.Put()), S_OK);
    // Lookups by exact name, by name in another case and by position must meet in one object, so
    // callers may compare or keep the pointer.
    EXPECT_EQ(exact.Get(), folded.Get());  // one Field object per column
    EXPECT_EQ(exact.Get(), byPosition.Get());
    BSTR name = nullptr;
    ASSERT_EQ(folded->get_Name(&name), S_OK);
    EXPECT_EQ(ToUtf8(name), "Server Name");
    SysFreeString(name);

    // A name has to match in full: neither the beginning "Server" nor the spelling without the
    // space finds "Server Name". Of the positions, 3 is one past the last of three columns and -1
    // lies before the first.
    for (const Var& unknown : {Var(u"Server"), Var(u"ServerName"), Var::I4(3), Var::I4(-1)}) {
        ComPtr<Field> field;
        EXPECT_EQ(fields->get_Item(unknown.Get(), field.Put()), adErrItemNotFound);
        const ErrorText error = TakeError();
        EXPECT_EQ(error.iid, IID_Fields);
        EXPECT_EQ(error.source, "ADODB.Fields");
        EXPECT_NE(error.description.find("Item cannot be found"), std::string::npos);
    }
}

TEST_F(RecordsetSource, ClosingEndsTheFieldsAndAllowsReopening)
{
    ComPtr<_Recordset> recordset = OpenQuery("Select * from tblServers where 1=2");
    ComPtr<Fields> fields;
    ASSERT_EQ(recordset->get_Fields(fields.Put()), S_OK);
    ComPtr<Field> field;
    ASSERT_EQ(fields->get_Item(Var(u"Comment").Get(), field.Put()), S_OK);
    ASSERT_EQ(recordset->Close(), S_OK);
    EXPECT_EQ(State(recordset.Get()), adStateClosed);
    // Closing twice is an error, so code that may already have closed a recordset has to look at
    // its State first.
    EXPECT_EQ(recordset->Close(), adErrObjectClosed);
    // The field was fetched while the recordset was open, and the pointer held here keeps the
    // object alive. Its calls must notice the closed recordset and refuse, not reach for a row
    // that is gone.
    EXPECT_EQ(field->put_Value(Var(u"x").Get()), adErrObjectClosed);
    VARIANT_BOOL atEnd;
    EXPECT_EQ(recordset->get_EOF(&atEnd), adErrObjectClosed);

    // The same object opens again on another table. The fields are fetched anew, and five columns
    // instead of three show that they describe tblError and not the table opened before.
    ASSERT_EQ(TryOpen(recordset.Get(), "Select * from tblError where 1=2"), S_OK);
    ASSERT_EQ(recordset->get_Fields(fields.Put()), S_OK);
    LONG count = 0;
    ASSERT_EQ(fields->get_Count(&count), S_OK);
    EXPECT_EQ(count, 5);
}

TEST_F(RecordsetSource, OtherSelectionsAreReadOnly)
{
    ComPtr<_Recordset> writer = OpenQuery("Select * from tblServers where 1=2");
    // One row in tblServers gives the loop something to read and to attempt a change on.
    AddRow(writer.Get(), {{"Domain Name", Var(u"D")}, {"Server Name", Var(u"S")}});
    ASSERT_EQ(writer->Close(), S_OK);

    // None of these is the plain content of one table: the first picks a column, the second joins
    // two tables and the third combines two selections. They can be read but not written.
    for (const char* query : {"Select \"Server Name\" from tblServers", "Select s.* from tblServers s join tblError e",
                              "Select * from tblServers union select * from tblServers"}) {
        SCOPED_TRACE(query);
        ComPtr<_Recordset> reader = OpenQuery(query);
        EXPECT_EQ(reader->AddNew(Var::Missing().Get(), Var::Missing().Get()), adErrFeatureNotAvailable);
        // The join pairs the one server with the rows of tblError, which is empty, so it yields no
        // row and the field checks would have nothing to stand on.
        if (!AtEOF(reader.Get())) {
            EXPECT_EQ(Value(reader.Get(), "Server Name").Text(), "S");
            // Reading the field works while writing it is refused at the put, without waiting for
            // an Update.
            EXPECT_EQ(TryPut(reader.Get(), "Server Name", Var(u"T")), adErrFeatureNotAvailable);
        }
    }
    // A pessimistic lock is what makes a table source writable.
    ComPtr<_Recordset> readOnly = OpenQuery("Select * from tblServers where 1=2");
    ASSERT_EQ(readOnly->Close(), S_OK);
    // The text is the plain table source again, so the read-only lock is the one thing left that
    // can cause the refusal below.
    ASSERT_EQ(TryOpen(readOnly.Get(), "Select * from tblServers", adLockReadOnly), S_OK);
    EXPECT_EQ(readOnly->AddNew(Var::Missing().Get(), Var::Missing().Get()), adErrFeatureNotAvailable);
}

}  // namespace
}  // namespace ado_test
