/*
 * Sends the rows of one enumeration step to a table or to the host's recordset. The constructor
 * settles which from isMDB, and Add keeps to that choice for each row. The destructor closes the
 * target, also when an exception ends the step.
 */
#include "enumeration_rows.h"

#include "corvane/database/host_recordset.h"
#include "corvane/framework/error_message.h"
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

EnumerationRows::EnumerationRows(CBaseInfo& collector, const WString& table, const WString& area)
    : m_collector(collector), m_tableName(table), m_area(area), m_databaseFile(Settings().isMDB != 0)
{
    // The condition 1=2 matches no row, so the open table starts empty and serves only for adding.
    if (m_databaseFile)
        m_table.Open(collector.m_strDbName, OLESTR("Select * from ") + table + OLESTR(" where 1=2"), FALSE);
    else
        m_recordset = FindHostRecordset(Settings().rsSQLConnct, SecurityItems());
}

void EnumerationRows::Add(const ReportRow& row, const WString& item)
{
    if (m_databaseFile) {
        // On a table that did not open every step of the row logs its
        // failure and Update raises.
        if (!AddDatabaseRow(m_table, row)) ReportRefusedRow(m_collector, item, m_tableName, m_area);
        return;
    }
    // A missing recordset raises here, at the first row, so a step that finds nothing to add ends
    // without this error.
    if (!m_recordset) comrt::RaiseComError(E_POINTER, IID__Recordset);
    AddRowToRecordset(m_recordset.Get(), row);
}

void EnumerationRows::Close()
{
    if (m_databaseFile && m_table.IsOpen()) m_table.Close();
    m_recordset.Reset();
}

}  // namespace corvane
