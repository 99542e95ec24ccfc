/*
 * Decides whether a call on a computer goes on. Reach turns a name into a computer; ReachComputer
 * fills the Target, then asks in order about injected faults, the local computer, reachability and
 * the access rule. A status other than 0 ends the call, but the Target is already filled by then.
 */
#include "gate.h"

#include "names.h"
#include "platform/fault.h"
#include "platform/kernel.h"

namespace sim {

DWORD InjectedFault(const Computer& computer, const char* operation, Target* target)
{
    if (!computer.faults) return 0;
    for (const Fault& fault : *computer.faults) {
        if (fault.operation != operation) continue;
        uint32_t call = fault.calls->fetch_add(1);
        // fetch_add gives the count before this call: with limit 2, calls 0 and 1 take the fault
        // and later ones move on to the next. Limit 0 never runs out.
        if (fault.limit && call >= fault.limit) continue;
        switch (fault.kind) {
            case FaultKind::Exception:
                throw comrt::SystemFault(fault.value);
            case FaultKind::Status:
                return fault.value;
            case FaultKind::LastError:
                SetLastError(fault.value);
                // The call goes on, with just the last-error value changed.
                return 0;
            case FaultKind::MoreData:
                if (!target) return ERROR_MORE_DATA;
                target->partial = true;
                target->partialEntries = fault.entries;
                return 0;
        }
    }
    return 0;
}

DWORD ReachComputer(const std::shared_ptr<Installation>& installation, const Computer& computer, const char* operation,
                    Target& target, bool allowPartial, bool checkAccess)
{
    target.installation = installation;
    target.network = installation->network();
    target.computer = &computer;
    target.local = &computer == &target.network->Local();
    // Asked before the local shortcut below, so faults strike this computer too.
    if (DWORD status = InjectedFault(computer, operation, allowPartial ? &target : nullptr)) return status;
    if (target.local) return 0;
    if (!computer.reachable) return ERROR_BAD_NETPATH;
    if (checkAccess && computer.access && !computer.access->shareSecurityOnly) {
        // keepsDenying refuses even when the installation has been granted access.
        if (computer.access->keepsDenying || !installation->Granted(target.Index())) return computer.access->denial;
    }
    return 0;
}

DWORD Reach(const WCHAR* server, const char* operation, Target& target, bool allowPartial)
{
    auto installation = CurrentInstallation();
    const Network& network = *installation->network();
    std::u16string_view name = BareComputerName(server);
    const Computer* computer = name.empty() ? &network.Local() : network.FindComputer(name);
    if (!computer) {
        target.installation = installation;
        target.network = installation->network();
        return ERROR_BAD_NETPATH;
    }
    return ReachComputer(installation, *computer, operation, target, allowPartial);
}

bool IsLocalName(const Network& network, const WCHAR* name)
{
    std::u16string_view bare = BareComputerName(name);
    return bare.empty() || SameName(bare, network.Local().name);
}

}  // namespace sim
