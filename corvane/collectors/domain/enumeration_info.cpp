#include "enumeration_info.h"

namespace corvane {

int EnumerationInfo::EnumerateObjectsEx(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName, LPCWSTR userName,
                                        LPCWSTR password)
{
    return RunPreparation([&] {
        StoreServerReport(PrefixedServerName(serverName), reportType, dbName);
        m_pszUserName = userName;
        m_pszPassword = password;
    });
}

}  // namespace corvane
