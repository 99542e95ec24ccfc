/*
 * Checks operation names against one fixed table and renders that same table as text for messages.
 * Both functions read the table directly, so a name added to it is accepted and listed without
 * further changes. The text is built on the first request and then kept for later ones.
 */
#include "operations.h"

#include <string>

namespace sim {

namespace {

// An entry has to be spelt exactly like the string the simulated call passes when it asks for a
// fault, for example "RegOpenKeyExW" in the registry code.
constexpr std::string_view kOperations[] = {
    // network management
    "NetServerEnum",
    "NetServerGetInfo",
    "NetWkstaGetInfo",
    "NetGetDCName",
    "NetUserEnum",
    "NetUserGetInfo",
    "NetUserModalsGet",
    "NetLocalGroupEnum",
    "NetGroupEnum",
    "NetLocalGroupGetMembers",
    "NetGroupGetUsers",
    "NetShareEnum",
    "NetShareGetInfo",
    "NetSessionEnum",
    "NetFileEnum",
    "NetReplExportDirEnum",
    "NetReplImportDirEnum",
    // connections
    "WNetAddConnection3W",
    "WNetAddConnection2W",
    // security
    "LsaOpenPolicy",
    "LsaEnumerateTrustedDomains",
    "LsaEnumerateAccountsWithUserRight",
    "LsaQueryInformationPolicy",
    "LookupAccountSidW",
    "LookupAccountNameW",
    "GetNamedSecurityInfoW",
    // registry
    "RegConnectRegistryW",
    "RegOpenKeyExW",
    "RegQueryInfoKeyW",
    "RegEnumKeyExW",
    "RegEnumValueW",
    "RegQueryValueExW",
    "RegGetKeySecurity",
    // other families
    "OpenSCManagerW",
    "OpenServiceW",
    "EnumServicesStatusW",
    "QueryServiceConfigW",
    "RasEnumConnectionsW",
    "OpenEventLogW",
    "OpenBackupEventLogW",
    "GetNumberOfEventLogRecords",
    "ReadEventLogW",
    "LoadLibraryExW",
    "EnumPrintersW",
    "FindFirstFileW",
    "FindNextFileW",
    "gethostbyname",
    // the Task Scheduler
    "ITaskScheduler",
    "ITaskScheduler::SetTargetComputer",
    "ITaskScheduler::Enum",
    "ITaskScheduler::Activate",
    "IEnumWorkItems::Next",
    "ITaskScheduler::NewWorkItem",
    "ITaskScheduler::AddWorkItem",
    "ITaskScheduler::Delete",
    "IPersistFile::Save",
    "ITask::Run",
    "ITask::Terminate",
};

}  // namespace

// Compares whole names, case included: "ITaskScheduler" matches its own entry and not
// "ITaskScheduler::Enum", and "regopenkeyexw" matches nothing.
bool IsKnownOperation(std::string_view name)
{
    for (std::string_view known : kOperations)
        if (known == name) return true;
    return false;
}

const char* KnownOperationList()
{
    // Being static, the string outlives the call, so the pointer returned below stays valid for
    // callers.
    static const std::string list = [] {
        std::string text;
        for (std::string_view known : kOperations) {
            // Text is empty only before the first name, so no separator leads or trails the list.
            if (!text.empty()) text += ", ";
            text += known;
        }
        return text;
    }();
    return list.c_str();
}

}  // namespace sim
