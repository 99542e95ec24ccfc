// A module loaded as a data file: its path and the message table it holds.
#pragma once

#include <memory>

#include "kernel/message_tables.h"

namespace sim {

struct LoadedModule {
    WString path;
    std::shared_ptr<const MessageTable> messages;
};

// The messages of a loaded module; null for an unknown handle.
std::shared_ptr<const MessageTable> ModuleMessages(HMODULE module);

}  // namespace sim
