#include "event_logs.h"

#include "platform/sim/names.h"

namespace sim {

namespace {

const EventLog* Find(const std::vector<EventLog>& logs, std::u16string_view name)
{
    for (const EventLog& log : logs)
        if (SameName(log.name, name)) return &log;
    return nullptr;
}

}  // namespace

const EventLog* EventLogSet::FindLog(std::u16string_view name) const { return Find(logs, name); }

const EventLog* EventLogSet::FindSaved(std::u16string_view path) const { return Find(savedLogs, path); }

const EventLog& EmptyLog(std::u16string_view name)
{
    static const std::vector<EventLog> standard = [] {
        std::vector<EventLog> logs(3);
        logs[0].name = u"Application";
        logs[1].name = u"System";
        logs[2].name = u"Security";
        return logs;
    }();
    const EventLog* log = Find(standard, name);
    // An unknown name gets the empty Application log; the returned reference stays valid because
    // the list is static.
    return log ? *log : standard[0];
}

}  // namespace sim
