// EventInfo: the records of an event log, or of a saved log file, of one
// computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class EventInfo : public CBaseInfo {
public:
    EventInfo();

    // Preparation of GetEventDetails; always 1.
    int GetEventDetails(LPCWSTR serverName, LPCWSTR eventType, LPCWSTR dbName, LPCWSTR eventLogFile);

    WString m_strEventLogFile;  // the saved log file, when the report reads one
};

}  // namespace corvane
