#include "user_info.h"

namespace corvane {

UserInfo::UserInfo() { m_errorLog.SetCollectorName(OLESTR("UserInfo")); }

int UserInfo::GetUserDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName, LPCWSTR domainName)
{
    return RunPreparation([&] {
        StoreServerReport(PrefixedServerName(serverName), reportType, dbName);
        m_strDomainName = TextOf(domainName);
    });
}

}  // namespace corvane
