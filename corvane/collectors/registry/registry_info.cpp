#include "registry_info.h"

namespace corvane {

int CRegistryInfo::GetRegistryInfo(LPCWSTR domainName, LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName,
                                   LPCWSTR regDisplayType)
{
    return RunPreparation([&] {
        m_strReportType = TextOf(regPath);
        m_strRegDisplayType = TextOf(regDisplayType);
        m_strDbName = TextOf(dbName);
        m_strDomainName = TextOf(domainName);
        if (serverName && *serverName) m_strServerName = serverName;
        m_strSource = m_strDomainName + OLESTR("\\") + TextOf(serverName);
    });
}

}  // namespace corvane
