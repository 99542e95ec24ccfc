// The positions automation callers give collections' Item and Delete: any
// integer VARIANT type, or a double holding a whole number (what a script
// passes for a literal that went through arithmetic).
#pragma once

#include "platform/oleauto.h"

namespace adosql {

// False when `index` (not by reference) is no position; the position may
// still be out of the collection's range.
bool PositionOf(const VARIANT& index, LONG& position);

}  // namespace adosql
