/*
 * Turns an index VARIANT into a LONG position, refusing values that a LONG cannot hold exactly.
 */
#include "platform/ado/objects/collection_index.h"

namespace adosql {

bool PositionOf(const VARIANT& v, LONG& position)
{
    switch (v.vt) {
        case VT_I2:
            position = v.iVal;
            return true;
        case VT_I4:
            position = v.lVal;
            return true;
        case VT_UI1:
            position = v.bVal;
            return true;
        case VT_UI2:
            position = v.uiVal;
            return true;
        case VT_UI4:
            // 0x7FFFFFFF is the largest LONG; 4294967295 would otherwise wrap to -1.
            if (v.ulVal > 0x7FFFFFFF) return false;
            position = static_cast<LONG>(v.ulVal);
            return true;
        case VT_INT:
            position = v.intVal;
            return true;
        case VT_R8:
            // 2.0 survives the round trip and gives 2; 2.5 truncates to 2, compares unequal and is
            // refused.
            if (v.dblVal != static_cast<double>(static_cast<LONG>(v.dblVal))) return false;
            position = static_cast<LONG>(v.dblVal);
            return true;
        default:
            return false;
    }
}

}  // namespace adosql
