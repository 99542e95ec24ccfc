#include "registry_enum.h"

namespace corvane {

int CRegistryEnum::EnumRegistryKey(LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName, LPCWSTR)
{
    return RunPreparation([&] { StoreServerReport(PrefixedServerName(serverName), regPath, dbName); });
}

}  // namespace corvane
