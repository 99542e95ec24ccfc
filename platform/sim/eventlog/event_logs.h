// The event logs of a computer (its description's "eventLogs") and the
// saved log files it holds ("savedLogs"), as the event-log family reads
// them: each log's records are described inline (laid out as ReadEventLogW
// delivers them) or are those of a log file on this machine's disk.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evt_file.h"
#include "platform/wintypes.h"

namespace sim {

struct EventLog {
    WString name;                       // "Application"; for a saved log its path on the computer
    bool denied = false;                // the log's security refuses the reader: opening it answers ERROR_ACCESS_DENIED
    std::vector<std::string> records;   // oldest first
    std::vector<std::string> arriving;  // written while a reader reads: they join when it reaches the end
    // The records of a log file instead, with its layout when it was loaded.
    std::string file;
    EvtLayout layout;

    bool FromFile() const { return !file.empty(); }
};

struct EventLogSet {
    std::vector<EventLog> logs;       // in the order described
    std::vector<EventLog> savedLogs;  // by path on the computer

    // By name or path, letter case ignored; null when there is none.
    const EventLog* FindLog(std::u16string_view name) const;
    const EventLog* FindSaved(std::u16string_view path) const;
};

// The logs every computer has, empty unless described.
const EventLog& EmptyLog(std::u16string_view name);

}  // namespace sim
