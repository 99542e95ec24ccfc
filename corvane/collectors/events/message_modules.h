// The message files of one registry value, loaded as data files: the value
// may name several files separated by ";", which are loaded in order; a file
// that cannot be loaded is left out, so a description is looked for in the
// others.
#pragma once

#include <vector>

#include "platform/handles.h"
#include "platform/wintypes.h"

namespace corvane {

class MessageModules {
public:
    // Frees what was loaded, then loads every file of `paths` (";" between
    // them) with LOAD_LIBRARY_AS_DATAFILE.
    void Load(const WString& paths);
    void Free() { m_modules.clear(); }
    bool Empty() const { return m_modules.empty(); }
    const std::vector<platform::LibraryModule>& Modules() const { return m_modules; }

    // The files of a list, blanks around each taken off, empty ones left out.
    static std::vector<WString> Split(const WString& paths);

private:
    std::vector<platform::LibraryModule> m_modules;
};

}  // namespace corvane
