// What the four store operations share: the answer after a write, and the
// security rows of one object.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/resource_rows.h"
#include "corvane/framework/error_message.h"

namespace corvane {

int ResourceInfo::AfterWrite(RowOutcome outcome, const WalkTable& table, const WString& openTrace, const WString& area,
                             const WString& object)
{
    if (outcome == RowOutcome::Written) return 1;
    WString text;
    if (outcome == RowOutcome::TableNotOpen) {
        m_errorLog.WriteLine(openTrace);
        text = OLESTR("Couldn't open ") + table.Name();
    } else {
        text = OLESTR("Couldn't write ") + object + OLESTR(" to ") + table.Name();
    }
    // Nothing more of this share could be written: the walk stops here,
    // and the report says so rather than reading as complete.
    m_bKeepGoing = 0;
    SetErrorMessage(*this, 0, text, area, 0, WString());
    return 0;
}

int ResourceInfo::StoreSecurity(WalkTable WalkTables::*table, const SecurityColumns& columns, const WCHAR* operation,
                                const WString& area, const WString& name, const WString& path,
                                const ObjectPermissions& lists)
{
    // Nothing to write is no failure, in either output mode.
    if (m_bKeepGoing && lists.count == 0) return 1;
    return GuardedStore(operation, area, [&] {
        TablesInUse tables(m_pTables);
        WalkTable& target = (*tables).*table;
        const RowOutcome outcome = WriteSecurityRows(target, m_strDbName, columns,
                                                     {m_strServerName, m_strCurrentShareName, name, path}, lists);
        return AfterWrite(outcome, target, OLESTR("Couldn't open DB in ") + WString(operation), area, name);
    });
}

}  // namespace corvane
