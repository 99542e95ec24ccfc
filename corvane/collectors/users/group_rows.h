// The rows both group steps write: one tblAllGroups row per group, and the
// tblGroups rows of its members (or its placeholder).  A row the database
// refuses is reported ("Couldn't write <item> to <table>") and the step
// goes on; a table that does not open fails its first row at Update, which
// ends the step through its handler.
#pragma once

#include "corvane/database/my_database.h"
#include "corvane/framework/base_info.h"
#include "platform/wintypes.h"

namespace corvane {

class ReportRow;

// One tblAllGroups row ("Server Name", "Group Name", "Description" unless
// `comment` is null), in a table opened and closed for it.
void StoreGroupRow(CBaseInfo& collector, const WString& group, LPCWSTR comment);

// A group's member rows go into one table, opened before the first of them.
class MemberRows {
public:
    // `step` names the member step in the report of members that cannot be
    // read.
    MemberRows(CBaseInfo& collector, const WString& step) : m_collector(collector), m_step(step) {}
    ~MemberRows() { m_table.Close(); }
    MemberRows(const MemberRows&) = delete;
    MemberRows& operator=(const MemberRows&) = delete;

    // One member's row; `item` names it in the report of a refused row.
    void Add(const ReportRow& row, const WString& item);
    // The placeholder row of `group`, whose members could not be read
    // (`status`): written, and the failure reported with the group as its
    // item, so "None" does not read as a group without members.
    void Placeholder(const ReportRow& row, DWORD status, const WString& group);

private:
    MyDatabase& Table();

    CBaseInfo& m_collector;
    WString m_step;
    MyDatabase m_table;
    bool m_opened = false;
};

}  // namespace corvane
