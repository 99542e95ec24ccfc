// The way into a computer for every call that names one: the name is
// resolved (bare or "\\NAME", any case; null or empty: this computer), then
// the faults injected for the operation, the computer's reachability and
// its access rule decide whether the call goes on.
#pragma once

#include <cstdint>
#include <memory>

#include "installation.h"
#include "model.h"

namespace sim {

struct Target {
    std::shared_ptr<Installation> installation;
    std::shared_ptr<const Network> network;
    const Computer* computer = nullptr;
    bool local = false;
    // A MoreData fault: hand out at most this many entries, then answer ERROR_MORE_DATA.
    bool partial = false;
    uint32_t partialEntries = 0;

    uint32_t Index() const { return static_cast<uint32_t>(network->IndexOf(*computer)); }
};

// 0 when the call may go on; otherwise the status to answer: ERROR_BAD_NETPATH
// (unknown or unreachable), the access rule's denial, or an injected status.
// An injected exception is thrown from here.  With `allowPartial` a MoreData
// fault fills target.partial*; without, it answers ERROR_MORE_DATA.
DWORD Reach(const WCHAR* server, const char* operation, Target& target, bool allowPartial = false);
// As Reach, for a computer already resolved (`installation` known).
DWORD ReachComputer(const std::shared_ptr<Installation>& installation, const Computer& computer, const char* operation,
                    Target& target, bool allowPartial = false, bool checkAccess = true);
// Only the injected faults of `operation` (calls on a handle already open).
DWORD InjectedFault(const Computer& computer, const char* operation, Target* target = nullptr);

// Whether `name` (bare or "\\NAME") names the local computer; null or empty does.
bool IsLocalName(const Network& network, const WCHAR* name);

}  // namespace sim
