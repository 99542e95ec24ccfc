// MyDatabase: one report table of a database file, opened through ADO for
// one step and closed again.  Every operation catches its own failures and
// writes them to the error log, except where a failure must reach the
// calling step (errors raised by the provider while opening, and Update on
// an object that never opened, which raises E_POINTER).
#pragma once

#include <utility>
#include <vector>

#include "platform/ado.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"

namespace corvane {

class MyDatabase {
public:
    MyDatabase() = default;
    MyDatabase(const MyDatabase&) = delete;
    MyDatabase& operator=(const MyDatabase&) = delete;
    virtual ~MyDatabase();

    // Connects to the database file and opens the query.  With `logVersion`
    // non-zero the provider's version text is logged first.
    void Open(const WString& dbName, const WString& query, BOOL logVersion);
    // The same with the query's ? placeholders bound to `values` in order
    // (texts), so no value can change what the query selects.
    void Open(const WString& dbName, const WString& query, const std::vector<WString>& values, BOOL logVersion);
    bool IsOpen() const { return m_pRecordset && m_pConnection; }

    // 1 when a new row was begun, else 0.
    int AddNew();
    // Sets a column of the pending row; 1 when stored, else 0.  The value is
    // consumed (cleared) in every case.
    int Set(const WString& column, VARIANT& value);
    // Stores the pending row; 1 when stored, else 0.
    int Update();
    // 0: value delivered; 1: nothing delivered (not open, no current row,
    // null value); negative: COM could not be started.
    int Get(const WString& column, VARIANT* value);
    void MoveNext();
    bool IsEOF();
    void SetFilter(const WString& criteria);
    void Close();

private:
    // The Field of a column of the open recordset, looked up once per open:
    // a table written row after row sets the same columns each time.
    Field* FieldFor(const WString& column);
    void ForgetFields()
    {
        m_fields.clear();
        m_openHere = false;
    }

    comrt::ComPtr<_Recordset> m_pRecordset;
    comrt::ComPtr<_Connection> m_pConnection;
    std::vector<std::pair<WString, comrt::ComPtr<Field>>> m_fields;
    // The recordset this object opened and has not closed: nothing else
    // holds it, so it is still open and Set need not ask for every column.
    bool m_openHere = false;
};

}  // namespace corvane
