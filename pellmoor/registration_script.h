// The registration script of Pellmoor (pellmoor.rgs), embedded in the module.
#pragma once

#include "platform/wintypes.h"

namespace pellmoor {
extern const WCHAR* const kRegistrationScript;
}
