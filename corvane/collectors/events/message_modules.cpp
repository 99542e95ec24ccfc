/*
 * Turns a registry value's list of message files into loaded modules and keeps them from one
 * record to the next. GatherDetails sets the file names and calls LoadMessageModule before
 * LoadCategoryModule, because the category step compares its files with the current message files.
 * When both name the same files, one set of modules serves for both, and m_bCategoryIsMessage
 * tells StoreEventRecord which set to read.
 */
#include "corvane/collectors/events/message_modules.h"

#include "corvane/collectors/events/event_info.h"
#include "platform/kernel.h"
#include "platform/wtext.h"

namespace corvane {

std::vector<WString> MessageModules::Split(const WString& paths)
{
    std::vector<WString> files;
    size_t start = 0;
    // With <= a list that ends in ";" gets one more, empty piece, which is dropped below; after
    // the last piece start is size + 1, which ends the loop.
    while (start <= paths.size()) {
        size_t end = paths.find(OLESTR(';'), start);
        if (end == WString::npos) end = paths.size();
        size_t first = start, last = end;
        while (first < last && (paths[first] == OLESTR(' ') || paths[first] == OLESTR('\t'))) ++first;
        while (last > first && (paths[last - 1] == OLESTR(' ') || paths[last - 1] == OLESTR('\t'))) --last;
        if (last > first) files.push_back(paths.substr(first, last - first));
        start = end + 1;
    }
    return files;
}

void MessageModules::Load(const WString& paths)
{
    m_modules.clear();
    for (const WString& file : Split(paths)) {
        platform::LibraryModule module(LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        if (module) m_modules.push_back(std::move(module));
    }
}

// ---- The current source's modules ----

void EventInfo::LoadMessageModule()
{
    // Renewed only when the source's files change; files that could not be
    // loaded are not tried again for every record of the same source.
    if (!m_strLoadedMessageFile.empty() && EqualsNoCase(m_strMessageFile, m_strLoadedMessageFile)) return;
    // The category was served by the modules about to be replaced, so that state is dropped and
    // LoadCategoryModule decides anew.
    if (m_bCategoryIsMessage) {
        m_bCategoryIsMessage = false;
        m_strLoadedCategoryFile.clear();
    }
    m_messageModules.Load(m_strMessageFile);
    m_strLoadedMessageFile = m_strMessageFile;
}

void EventInfo::LoadCategoryModule()
{
    if (EqualsNoCase(m_strCategoryFile, m_strMessageFile)) {
        // The message modules serve; an own category module is freed.
        m_categoryModules.Free();
        m_bCategoryIsMessage = true;
        m_strLoadedCategoryFile = m_strCategoryFile;
        return;
    }
    // While the message modules serve, m_categoryModules is empty, so a matching name alone would
    // not prove that a category module is loaded.
    if (!m_bCategoryIsMessage && !m_strLoadedCategoryFile.empty() &&
        EqualsNoCase(m_strCategoryFile, m_strLoadedCategoryFile))
        return;
    m_bCategoryIsMessage = false;
    m_categoryModules.Load(m_strCategoryFile);
    m_strLoadedCategoryFile = m_strCategoryFile;
}

}  // namespace corvane
