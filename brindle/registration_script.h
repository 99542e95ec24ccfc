// The registration script of Brindle (brindle.rgs), embedded in the module.
#pragma once

#include "platform/wintypes.h"

namespace brindle {
extern const WCHAR* const kRegistrationScript;
}
