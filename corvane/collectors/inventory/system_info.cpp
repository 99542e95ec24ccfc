#include "system_info.h"

namespace corvane {

SystemInfo::SystemInfo() { m_errorLog.SetCollectorName(OLESTR("SystemInfo")); }

int SystemInfo::GetSystemDetails(LPCWSTR serverName, LPCWSTR resourceType, LPCWSTR dbName)
{
    return RunPreparation([&] { StoreServerReport(TextOf(serverName), resourceType, dbName); });
}

}  // namespace corvane
