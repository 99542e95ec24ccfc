// A small automation object for the invoke tests, served by the runtime's
// generic dispatch, with the shapes Corvane's members do not all show yet:
// out and in/out parameters, a by-reference setter the object reads later,
// an enumeration, a failing member and an array result.
#pragma once

#include "com_ptr.h"

namespace host_test {

// A new test object, or an empty pointer when the runtime refuses it.
host::ComPtr<IDispatch> CreateTestObject();

}  // namespace host_test
