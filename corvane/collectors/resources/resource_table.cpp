/*
 * Sends report rows to a database file or to the host's recordset, as Settings().isMDB says at
 * each call. In recordset mode TakeRecordset has to come before the first Write, and again after
 * Close, which drops the pointer.
 */
#include "corvane/collectors/resources/resource_table.h"

#include "corvane/framework/error_message.h"
#include "corvane/server/module_settings.h"
#include "platform/com_error.h"

namespace corvane {

// The condition 1=2 matches no row, so the query yields the table's columns without its existing
// data.
ResourceTable::ResourceTable(CBaseInfo& collector, const WCHAR* table, const WCHAR* patternBase, const WString& area)
    : m_collector(collector),
      m_file(WString(table), OLESTR("Select * from ") + WString(table) + OLESTR(" where 1=2")),
      m_items(PatternItems::Numbered(patternBase)),
      m_area(area)
{
}

void ResourceTable::TakeRecordset()
{
    if (Settings().isMDB) return;
    m_recordset = FindHostRecordset(Settings().rsSQLConnct, m_items);
    if (!m_recordset) comrt::RaiseComError(E_POINTER, IID__Recordset);
}

bool ResourceTable::Write(ReportRow& row, const WString& item)
{
    if (!Settings().isMDB) {
        if (!m_recordset) comrt::RaiseComError(E_POINTER, IID__Recordset);
        AddRowToRecordset(m_recordset.Get(), row);
        return true;
    }
    switch (m_file.Write(m_collector.m_strDbName, row)) {
        case RowOutcome::Written:
            return true;
        case RowOutcome::Refused:
            ReportRefusedRow(m_collector, item, m_file.Name(), m_area);
            return true;
        default:
            ReportTableNotOpen(m_collector, m_file.Name(), m_area);
            // False tells the caller to stop: GetSessionInfo, for one, returns at once.
            return false;
    }
}

void ResourceTable::Close()
{
    m_file.Close();
    m_recordset.Reset();
}

}  // namespace corvane
