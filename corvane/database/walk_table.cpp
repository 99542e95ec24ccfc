/*
 * Sends each row either to the host's recordset or to a database table that is kept open between
 * rows. The route is chosen anew in every Write from the host setting and isMDB. Rows for the file
 * pass through Open, which reuses, renews or creates the connection; the destructor closes what is
 * left.
 */
#include "corvane/database/walk_table.h"

#include "corvane/server/module_settings.h"

namespace corvane {

WalkTable::WalkTable(const WCHAR* table, VARIANT& hostSetting, const WCHAR* patternItem)
    : WalkTable(table, hostSetting, PatternItems::Same(patternItem))
{
}

WalkTable::WalkTable(const WCHAR* table, VARIANT& hostSetting, PatternItems patternItems)
    : m_table(table),
      m_query(OLESTR("Select * from ") + m_table + OLESTR(" where 1=2")),
      m_hostSetting(&hostSetting),
      m_items(std::move(patternItems))
{
}

WalkTable::WalkTable(const WString& table, const WString& query)
    : m_table(table), m_query(query), m_hostSetting(nullptr), m_items(PatternItems::Same(OLESTR("")))
{
}

WalkTable::~WalkTable() { Close(); }

bool WalkTable::Open(const WString& dbName)
{
    // Rows 1 to 5000 share one open; row 5001 finds the count at kBatchRows, closes the table and
    // opens it again.
    if (m_database && m_rowsSinceOpen >= kBatchRows) Close();
    if (!m_database) {
        auto database = std::make_unique<MyDatabase>();
        database->Open(dbName, m_query, FALSE);
        if (!database->IsOpen()) {
            // Nothing is kept after a failed open, so the next row tries again.
            database->Close();
            return false;
        }
        m_database = std::move(database);
        m_rowsSinceOpen = 0;
    }
    return true;
}

RowOutcome WalkTable::Write(const WString& dbName, ReportRow& row)
{
    if (m_hostSetting && !Settings().isMDB) {
        WriteHostRow(*m_hostSetting, m_items, row);
        return RowOutcome::Written;
    }
    if (!Open(dbName)) return RowOutcome::TableNotOpen;
    // Counted before the insert, so refused rows use up the batch too.
    ++m_rowsSinceOpen;
    return AddDatabaseRow(*m_database, std::move(row)) ? RowOutcome::Written : RowOutcome::Refused;
}

void WalkTable::Close()
{
    if (!m_database) return;
    m_database->Close();
    m_database.reset();
}

}  // namespace corvane
