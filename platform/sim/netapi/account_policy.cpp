// The account policy of a computer's account database (NetUserModalsGet):
// level 0 the password policy, 1 the database's role, 2 the account domain,
// 3 the lockout policy.  A controller answers with its domain's.
#include "platform/sim/gate.h"
#include "platform/sim/records.h"
#include "platform/sim/security/security_policy.h"

namespace {

using namespace sim;

// A controller is its domain's primary or a backup; any other computer of
// a domain is a member, a workgroup's stands alone.
DWORD RoleOf(const Network& network, const Computer& computer)
{
    const Domain& domain = network.domains[computer.domain];
    if (computer.controller)
        return domain.primaryController == network.IndexOf(computer) ? UAS_ROLE_PRIMARY : UAS_ROLE_BACKUP;
    return domain.kind == DomainKind::Domain ? UAS_ROLE_MEMBER : UAS_ROLE_STANDALONE;
}

// The controller holding the domain's primary copy; empty in a workgroup or
// a domain without a primary controller.
WString PrimaryOf(const Network& network, const Computer& computer)
{
    const Domain& domain = network.domains[computer.domain];
    if (domain.kind != DomainKind::Domain || domain.primaryController < 0) return WString();
    return network.computers[static_cast<size_t>(domain.primaryController)].name;
}

}  // namespace

NET_API_STATUS NetUserModalsGet(LPCWSTR servername, DWORD level, LPBYTE* bufptr)
{
    if (!bufptr) return ERROR_INVALID_PARAMETER;
    *bufptr = nullptr;
    Target target;
    if (level > 3) return ERROR_INVALID_LEVEL;
    if (DWORD status = Reach(servername, "NetUserModalsGet", target)) return status;
    const Network& network = *target.network;
    const Computer& computer = *target.computer;
    const SecurityPolicy& policy = PolicyOf(network, computer);
    if (level == 0) {
        Records<USER_MODALS_INFO_0> records(1);
        records[0].usrmod0_min_passwd_len = policy.minPasswordLength;
        records[0].usrmod0_max_passwd_age = policy.maxPasswordAge;
        records[0].usrmod0_min_passwd_age = policy.minPasswordAge;
        records[0].usrmod0_force_logoff = policy.forceLogoff;
        records[0].usrmod0_password_hist_len = policy.passwordHistory;
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    } else if (level == 1) {
        Records<USER_MODALS_INFO_1> records(1);
        records[0].usrmod1_role = RoleOf(network, computer);
        records.Text(records[0].usrmod1_primary, PrimaryOf(network, computer));
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    } else if (level == 2) {
        const Domain& domain = network.domains[computer.domain];
        const WString& name = computer.controller ? domain.name : computer.name;
        Records<USER_MODALS_INFO_2> records(1);
        records.Text(records[0].usrmod2_domain_name, name);
        records.SidField(records[0].usrmod2_domain_id, computer.sid);
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    } else {
        Records<USER_MODALS_INFO_3> records(1);
        records[0].usrmod3_lockout_duration = policy.lockoutDuration;
        records[0].usrmod3_lockout_observation_window = policy.lockoutWindow;
        records[0].usrmod3_lockout_threshold = policy.lockoutThreshold;
        *bufptr = static_cast<LPBYTE>(records.Finish(BufferKind::Net));
    }
    return *bufptr ? NERR_Success : ERROR_NOT_ENOUGH_MEMORY;
}
