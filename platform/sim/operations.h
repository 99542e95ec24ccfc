// The names faults are injected under: the calls that address a computer.
// A description naming any other operation is refused, so a misspelt name
// cannot leave a fault silently unused.
#pragma once

#include <string_view>

namespace sim {

bool IsKnownOperation(std::string_view name);
// "NetServerEnum, NetServerGetInfo, ..." for messages.
const char* KnownOperationList();

}  // namespace sim
