#include "policy_cls.h"

namespace corvane {

CPolicyCls::CPolicyCls() { m_errorLog.SetCollectorName(OLESTR("CPolicyCls")); }

int CPolicyCls::GetPolicyDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName)
{
    return RunPreparation([&] { StoreServerReport(TextOf(serverName), reportType, dbName); });
}

}  // namespace corvane
