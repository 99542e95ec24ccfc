#include "service_info.h"

namespace corvane {

ServiceInfo::ServiceInfo() { m_errorLog.SetCollectorName(OLESTR("ServiceInfo")); }

int ServiceInfo::GetServiceDetails(LPCWSTR serverName, LPCWSTR serviceType, LPCWSTR dbName)
{
    return RunPreparation([&] { StoreServerReport(TextOf(serverName), serviceType, dbName); });
}

}  // namespace corvane
