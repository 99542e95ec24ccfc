/*
 * Turns the Parameters argument of a command's Execute into the cells to bind, following one level
 * of VARIANT reference; an omitted or empty argument gives an empty list.
 */
#include "platform/ado/engine/value_conversion.h"
#include "platform/ado/objects/error_report.h"
#include "platform/ado/objects/internal_interfaces.h"
#include "platform/ado/objects/variant_list.h"

namespace adosql {

std::vector<Cell> ArgumentValues(const VARIANT& given)
{
    const VARIANT* v = given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal ? given.pvarVal : &given;
    if (IsMissing(*v) || v->vt == VT_EMPTY) return {};
    std::vector<Cell> values;
    for (const OwnedVariant& value : ListedValues(*v)) values.push_back(ToParameterValue(value.Get()));
    return values;
}

}  // namespace adosql
