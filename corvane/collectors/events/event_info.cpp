#include "event_info.h"

namespace corvane {

EventInfo::EventInfo() { m_errorLog.SetCollectorName(OLESTR("EventInfo")); }

int EventInfo::GetEventDetails(LPCWSTR serverName, LPCWSTR eventType, LPCWSTR dbName, LPCWSTR eventLogFile)
{
    return RunPreparation([&] {
        StoreServerReport(TextOf(serverName), eventType, dbName);
        m_strEventLogFile = TextOf(eventLogFile);
    });
}

}  // namespace corvane
