/*
 * Holds the names of the logon rights and privileges that the simulated system recognises and
 * tests a given name against them. The answer is the same for every computer; whether a particular
 * computer's policy knows a right is a separate question that callers ask as well.
 */
#include "platform/sim/user_rights.h"

#include "platform/sim/names.h"

namespace sim {

namespace {

// Searched from front to back, so the order does not affect the result. A name left out here is
// refused by the enumeration of accounts by right, even if a computer's database describes holders
// for it.
constexpr const char16_t* kRights[] = {
    u"SeInteractiveLogonRight",
    u"SeNetworkLogonRight",
    u"SeBatchLogonRight",
    u"SeServiceLogonRight",
    u"SeDenyInteractiveLogonRight",
    u"SeDenyNetworkLogonRight",
    u"SeDenyBatchLogonRight",
    u"SeDenyServiceLogonRight",
    u"SeRemoteInteractiveLogonRight",
    u"SeDenyRemoteInteractiveLogonRight",
    u"SeTcbPrivilege",
    u"SeMachineAccountPrivilege",
    u"SeBackupPrivilege",
    u"SeChangeNotifyPrivilege",
    u"SeCreatePagefilePrivilege",
    u"SeCreateTokenPrivilege",
    u"SeSystemtimePrivilege",
    u"SeCreatePermanentPrivilege",
    u"SeDebugPrivilege",
    u"SeRemoteShutdownPrivilege",
    u"SeAuditPrivilege",
    u"SeIncreaseQuotaPrivilege",
    u"SeIncreaseBasePriorityPrivilege",
    u"SeLoadDriverPrivilege",
    u"SeLockMemoryPrivilege",
    u"SeSecurityPrivilege",
    u"SeSystemEnvironmentPrivilege",
    u"SeProfileSingleProcessPrivilege",
    u"SeSystemProfilePrivilege",
    u"SeAssignPrimaryTokenPrivilege",
    u"SeRestorePrivilege",
    u"SeShutdownPrivilege",
    u"SeTakeOwnershipPrivilege",
    u"SeUndockPrivilege",
    u"SeSyncAgentPrivilege",
    u"SeEnableDelegationPrivilege",
    u"SeManageVolumePrivilege",
    u"SeImpersonatePrivilege",
    u"SeCreateGlobalPrivilege",
};

}  // namespace

bool IsUserRight(std::u16string_view name)
{
    for (const char16_t* right : kRights)
        if (SameName(right, name)) return true;
    return false;
}

}  // namespace sim
