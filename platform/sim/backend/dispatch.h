// One dispatched call: the backend's entry when a backend offers the family
// (ERROR_NOT_SUPPORTED when it leaves the entry null), else the simulated
// network's own.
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

}  // namespace sim::backend
