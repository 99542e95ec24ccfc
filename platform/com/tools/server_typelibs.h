// The server type libraries typelib-idl knows, by the name it is called with.
#pragma once

#include <vector>

#include "platform/typelib.h"

namespace comrt_tools {

struct ServerTypeLib {
    const char* name;                            // "corvane", as typelib-idl takes it
    const comrt::TypeLibDesc& (*description)();  // the server's own description
};

const std::vector<ServerTypeLib>& ServerTypeLibs();

}  // namespace comrt_tools
