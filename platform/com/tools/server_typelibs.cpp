#include "platform/com/tools/server_typelibs.h"

#include "brindle/brindle_typelib.h"
#include "corvane/server/corvane_typelib.h"
#include "pellmoor/pellmoor_typelib.h"

namespace comrt_tools {

// A server library is one line here (and its description sources in
// CMakeLists.txt beside this file).
const std::vector<ServerTypeLib>& ServerTypeLibs()
{
    static const std::vector<ServerTypeLib> libraries = {
        {"corvane", &corvane::CorvaneTypeLib},
        {"pellmoor", &pellmoor::PellmoorTypeLib},
        {"brindle", &brindle::BrindleTypeLib},
    };
    return libraries;
}

}  // namespace comrt_tools
