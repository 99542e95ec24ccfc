#include "application_cls.h"

namespace corvane {

ApplicationCls::ApplicationCls() { m_errorLog.SetCollectorName(OLESTR("ApplicationCls")); }

int ApplicationCls::GetApplicationDetails(LPCWSTR serverName, LPCWSTR applicationType, LPCWSTR dbName)
{
    return RunPreparation([&] { StoreServerReport(TextOf(serverName), applicationType, dbName); });
}

}  // namespace corvane
