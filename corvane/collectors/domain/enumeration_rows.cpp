#include "enumeration_rows.h"

#include "corvane/database/host_recordset.h"
#include "corvane/server/module_settings.h"
#include "platform/com_error.h"

namespace corvane {

namespace {

PatternItems SecurityItems()
{
    PatternItems items = PatternItems::Same(OLESTR("GetSecurity-SharesInfo"));
    items.items[0] = OLESTR("GetSecurity");
    return items;
}

}  // namespace

EnumerationRows::EnumerationRows(const WString& dbName, const WString& query) : m_databaseFile(Settings().isMDB != 0)
{
    if (m_databaseFile)
        m_table.Open(dbName, query, FALSE);
    else
        m_recordset = FindHostRecordset(Settings().rsSQLConnct, SecurityItems());
}

void EnumerationRows::Add(const ReportRow& row)
{
    if (m_databaseFile) {
        // On a table that did not open every step of the row logs its
        // failure and Update raises.
        AddDatabaseRow(m_table, row);
        return;
    }
    if (!m_recordset) comrt::RaiseComError(E_POINTER, IID__Recordset);
    AddRowToRecordset(m_recordset.Get(), row);
}

void EnumerationRows::Close()
{
    if (m_databaseFile && m_table.IsOpen()) m_table.Close();
    m_recordset.Reset();
}

}  // namespace corvane
