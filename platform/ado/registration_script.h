// The registration script of the component (adosql.rgs), embedded in the
// module.
#pragma once

#include "platform/wintypes.h"

namespace adosql {
extern const WCHAR* const kRegistrationScript;
}
