// The tables of the folder and file walks.  Each is kept open across the
// rows of one share (see corvane/database/walk_table.h).
#pragma once

#include <memory>

#include "corvane/database/walk_table.h"

namespace corvane {

// The four tables of the walks.
class WalkTables {
public:
    WalkTables();
    WalkTable folders;
    WalkTable folderSecurity;
    WalkTable files;
    WalkTable fileSecurity;
};

// The walk's tables when a walk is under way, otherwise tables of the
// caller's own for this one call.
class TablesInUse {
public:
    explicit TablesInUse(const std::unique_ptr<WalkTables>& walk)
        : m_own(walk ? nullptr : std::make_unique<WalkTables>()), m_tables(walk ? walk.get() : m_own.get())
    {
    }
    WalkTables* operator->() const { return m_tables; }
    WalkTables& operator*() const { return *m_tables; }

private:
    std::unique_ptr<WalkTables> m_own;
    WalkTables* m_tables;
};

}  // namespace corvane
