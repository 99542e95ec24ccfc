/*
 * Writes group rows to tblAllGroups through WriteStepRow, while a group's member rows share one
 * tblGroups table that Table() opens for the first Add and hands out again afterwards. A
 * placeholder goes through the same Add as a real member, and its error report follows the write.
 */
#include "group_rows.h"

#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/step_row.h"

namespace corvane {

namespace {

const WString kUsersArea = OLESTR("Users");
const WString kMembersTable = OLESTR("tblGroups");

}  // namespace

void StoreGroupRow(CBaseInfo& collector, const WString& group, LPCWSTR comment)
{
    ReportRow row;
    row.Text(OLESTR("Server Name"), collector.m_strServerName).Text(OLESTR("Group Name"), group);
    if (comment) row.Text(OLESTR("Description"), comment);
    WriteStepRow(collector, OLESTR("tblAllGroups"), row, group, kUsersArea);
}

MyDatabase& MemberRows::Table()
{
    // The flag is set after Open returns, so an Open that throws leaves it false.
    if (!m_opened) {
        m_table.Open(m_collector.m_strDbName, OLESTR("Select * from tblGroups where 1=2"), FALSE);
        m_opened = true;
    }
    return m_table;
}

void MemberRows::Add(const ReportRow& row, const WString& item)
{
    if (!AddDatabaseRow(Table(), row)) ReportRefusedRow(m_collector, item, kMembersTable, kUsersArea);
}

void MemberRows::Placeholder(const ReportRow& row, DWORD status, const WString& group)
{
    Add(row, group);
    SetErrorMessage(m_collector, status, group, m_step, 0, WString());
}

}  // namespace corvane
