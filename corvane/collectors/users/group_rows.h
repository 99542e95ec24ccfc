// The rows both group steps write: one tblAllGroups row per group, and the
// tblGroups rows of its members (or its placeholder).
#pragma once

#include "corvane/database/my_database.h"
#include "platform/wintypes.h"

namespace corvane {

// One tblAllGroups row ("Server Name", "Group Name", "Description" unless
// `comment` is null), in a table opened and closed for it.
void StoreGroupRow(const WString& dbName, const WString& serverName, const WString& group, LPCWSTR comment);

// A group's member rows go into one table, opened before the first of them.
class MemberRows {
public:
    explicit MemberRows(const WString& dbName) : m_dbName(dbName) {}
    ~MemberRows() { m_table.Close(); }
    MyDatabase& Table();

private:
    const WString& m_dbName;
    MyDatabase m_table;
    bool m_opened = false;
};

}  // namespace corvane
