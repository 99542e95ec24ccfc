// The registration script of Corvane (corvane.rgs), embedded in the module.
#pragma once

#include "platform/wintypes.h"

namespace corvane {
extern const WCHAR* const kRegistrationScript;
}
