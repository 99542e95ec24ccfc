// One dispatched call.  Families whose calls answer a status: the backend's
// entry when a backend offers the family, ERROR_NOT_SUPPORTED when it
// leaves the entry null, else the simulated network's own.  Families whose
// calls answer a handle or BOOL: a null entry is the simulated network's.
#pragma once

#include "platform/winerror.h"

namespace sim::backend {

template <auto Entry, typename Table, typename Simulated, typename... Args>
auto Dispatch(const Table* backend, Simulated simulated, Args... args) -> decltype(simulated(args...))
{
    if (!backend) return simulated(args...);
    const auto call = backend->*Entry;
    return call ? call(args...) : static_cast<decltype(simulated(args...))>(ERROR_NOT_SUPPORTED);
}

template <auto Entry, typename Table, typename Simulated, typename... Args>
auto DispatchOrSimulate(const Table* backend, Simulated simulated, Args... args) -> decltype(simulated(args...))
{
    const auto call = backend ? backend->*Entry : nullptr;
    return call ? call(args...) : simulated(args...);
}

}  // namespace sim::backend
