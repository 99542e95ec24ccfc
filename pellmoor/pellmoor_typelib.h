// The type library PellmoorLib: the IScanProfileHelper interface with its
// dispids, parameter names and help strings, and the ScanProfileHelper class.
#pragma once

#include "platform/typelib.h"

namespace pellmoor {

const comrt::TypeLibDesc& PellmoorTypeLib();
const comrt::InterfaceDesc& ScanProfileHelperInterface();

}  // namespace pellmoor
