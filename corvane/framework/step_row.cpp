/*
 * Stores a single row by opening the table, adding the row and closing again. The "1=2" condition
 * selects no existing rows, and a refusal is reported only after the table is closed.
 */
#include "corvane/framework/step_row.h"

#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"

namespace corvane {

bool WriteStepRow(CBaseInfo& collector, const WString& table, const ReportRow& row, const WString& item,
                  const WString& area)
{
    MyDatabase database;
    database.Open(collector.m_strDbName, OLESTR("Select * from ") + table + OLESTR(" where 1=2"), FALSE);
    const bool stored = AddDatabaseRow(database, row);
    database.Close();
    if (!stored) ReportRefusedRow(collector, item, table, area);
    return stored;
}

}  // namespace corvane
