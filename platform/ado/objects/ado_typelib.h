// The type library of the component: the seven dual interfaces with their
// dispids and parameters, the enumerations and the three classes, so the
// objects answer late-bound calls.
#pragma once

#include "platform/typelib.h"

namespace adosql {

const comrt::TypeLibDesc& AdoTypeLib();
const comrt::InterfaceDesc& ConnectionInterface();
const comrt::InterfaceDesc& RecordsetInterface();
const comrt::InterfaceDesc& FieldsInterface();
const comrt::InterfaceDesc& FieldInterface();
const comrt::InterfaceDesc& CommandInterface();
const comrt::InterfaceDesc& ParametersInterface();
const comrt::InterfaceDesc& ParameterInterface();

}  // namespace adosql
