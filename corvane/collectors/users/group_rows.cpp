#include "group_rows.h"

#include "corvane/database/report_row.h"

namespace corvane {

void StoreGroupRow(const WString& dbName, const WString& serverName, const WString& group, LPCWSTR comment)
{
    MyDatabase table;
    table.Open(dbName, OLESTR("Select * from tblAllGroups where 1=2"), FALSE);
    ReportRow row;
    row.Text(OLESTR("Server Name"), serverName).Text(OLESTR("Group Name"), group);
    if (comment) row.Text(OLESTR("Description"), comment);
    AddDatabaseRow(table, row);
    table.Close();
}

MyDatabase& MemberRows::Table()
{
    if (!m_opened) {
        m_table.Open(m_dbName, OLESTR("Select * from tblGroups where 1=2"), FALSE);
        m_opened = true;
    }
    return m_table;
}

}  // namespace corvane
