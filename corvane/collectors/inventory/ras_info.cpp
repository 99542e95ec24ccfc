#include "ras_info.h"

namespace corvane {

// Logs without a collector name.
RasInfo::RasInfo() = default;

int RasInfo::GetRasInfo(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName)
{
    return RunPreparation([&] { StoreServerReport(PrefixedServerName(serverName), reportType, dbName); });
}

}  // namespace corvane
