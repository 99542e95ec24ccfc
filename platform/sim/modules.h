// A module loaded as a data file: its path and the message tables it holds.
#pragma once

#include <memory>

#include "kernel/message_resources.h"

namespace sim {

struct LoadedModule {
    WString path;
    std::shared_ptr<const MessageResources> resources;
};

// The message tables of a loaded module; null for an unknown handle.
std::shared_ptr<const MessageResources> ModuleMessages(HMODULE module);

}  // namespace sim
