// The type library CorvaneLib: enumerations, the IMirelInfo interface with its
// dispids, parameter names and help strings, and the MirelInfo class.
#pragma once

#include "platform/typelib.h"

namespace corvane {

const comrt::TypeLibDesc& CorvaneTypeLib();
const comrt::InterfaceDesc& MirelInfoInterface();
const comrt::EnumDesc& ScanOptionEnum();
const comrt::EnumDesc& ObjectTypeEnum();

}  // namespace corvane
