#include "report_row.h"

#include <new>

#include "corvane/database/my_database.h"
#include "platform/com_error.h"

namespace corvane {

ReportRow::~ReportRow()
{
    for (Column& column : m_columns) VariantClear(&column.value);
}

void ReportRow::MakeRoom()
{
    // Doubling, not one more each time: a row's columns are not moved again
    // with every column added.
    if (m_columns.size() == m_columns.capacity()) m_columns.reserve(m_columns.empty() ? 8 : 2 * m_columns.size());
}

ReportRow& ReportRow::Add(const WString& column, const VARIANT& value)
{
    // Room and name first, so nothing can throw once the value is owned here.
    MakeRoom();
    Column entry{column, value};
    m_columns.push_back(std::move(entry));
    return *this;
}

ReportRow& ReportRow::Text(const WString& column, const WString& value)
{
    MakeRoom();
    Column entry{column, {}};
    entry.value.vt = VT_BSTR;
    entry.value.bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    if (!entry.value.bstrVal) throw std::bad_alloc();
    m_columns.push_back(std::move(entry));
    return *this;
}

ReportRow& ReportRow::Integer(const WString& column, LONG value)
{
    VARIANT number{};
    number.vt = VT_I4;
    number.lVal = value;
    return Add(column, number);
}

ReportRow& ReportRow::Real(const WString& column, double value)
{
    VARIANT number{};
    number.vt = VT_R8;
    number.dblVal = value;
    return Add(column, number);
}

void WriteDatabaseRow(const WString& dbName, const WString& query, const ReportRow& row)
{
    MyDatabase database;
    database.Open(dbName, query, FALSE);
    if (database.IsOpen()) AddDatabaseRow(database, row);
    database.Close();
}

bool AddDatabaseRow(MyDatabase& database, const ReportRow& row)
{
    // A row that could not be begun on an open table is not set: the values
    // would go into the current row, which is another's.  On a table that
    // never opened every step runs, each says so in the log, and Update
    // raises E_POINTER to the calling step, whose handler records the
    // failure.
    if (!database.AddNew() && database.IsOpen()) return false;
    SetColumns(database, row);
    return database.Update() == 1;
}

void SetColumns(MyDatabase& database, const ReportRow& row)
{
    for (const ReportRow::Column& column : row.Columns()) {
        // Set consumes its value, so it gets a copy.  VariantCopy leaves its
        // source as it is, but the SDK declares it without const.
        VARIANT value;
        VariantInit(&value);
        comrt::ThrowIfFailed(VariantCopy(&value, const_cast<VARIANT*>(&column.value)), IID_NULL);
        database.Set(column.name, value);
    }
}

bool AddDatabaseRow(MyDatabase& database, ReportRow&& row)
{
    if (!database.AddNew() && database.IsOpen()) return false;
    for (ReportRow::Column& column : row.Columns()) database.Set(column.name, column.value);  // Set clears it
    return database.Update() == 1;
}

PendingRow::PendingRow(MyDatabase& database)
    : m_database(database), m_state(database.AddNew() || !database.IsOpen() ? State::Begun : State::Failed)
{
}

PendingRow& PendingRow::Text(const WString& column, const WString& text)
{
    if (m_state != State::Failed) SetTextColumn(m_database, column, text);
    return *this;
}

PendingRow& PendingRow::Columns(const ReportRow& row)
{
    if (m_state != State::Failed) SetColumns(m_database, row);
    return *this;
}

bool PendingRow::Save()
{
    if (m_state == State::Failed) return false;
    // A refused save cancels the pending values; a new row that was never
    // stored is gone with them and the current row is another's again, so
    // nothing more may be set.
    m_state = m_database.Update() == 1 ? State::Saved : State::Failed;
    return m_state == State::Saved;
}

bool PendingRow::SaveText(const WString& column, const WString& text) { return Text(column, text).Save(); }

bool PendingRow::SaveColumns(const ReportRow& row) { return Columns(row).Save(); }

int SetTextColumn(MyDatabase& database, const WString& column, const WString& text)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!value.bstrVal) throw std::bad_alloc();
    return database.Set(column, value);
}

int UpdateTextColumn(MyDatabase& database, const WString& column, const WString& text)
{
    SetTextColumn(database, column, text);
    return database.Update();
}

}  // namespace corvane
