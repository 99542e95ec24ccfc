// The form in which lists of names travel to automation clients: a
// one-dimensional array of VARIANTs (lower bound 0), each holding a text.
#pragma once

#include <vector>

#include "platform/oleauto.h"

namespace pellmoor {

// Makes the array of `names` in their order and puts it into `out`, whose
// earlier value is cleared.  E_OUTOFMEMORY, with `out` unchanged, when the
// array or one of its texts cannot be made.  A null name becomes an empty
// text.
HRESULT PutNameArray(const std::vector<const WCHAR*>& names, VARIANT* out);

// Puts the 32-bit integer `count` into `out`, whose earlier value is cleared.
void PutCount(LONG count, VARIANT* out);

}  // namespace pellmoor
