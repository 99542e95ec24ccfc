/*
 * Turns VARIANT arguments into copies the caller owns, as a single value or as a list. Both
 * functions look through one VT_BYREF | VT_VARIANT level themselves and leave other scalar
 * references to VariantCopyInd. A copy that fails is thrown as adErrInvalidArgument.
 */
#include "platform/ado/objects/variant_list.h"

#include "platform/ado.h"
#include "platform/ado/engine/ado_failure.h"

namespace adosql {

OwnedVariant CopyOfValue(const VARIANT& given)
{
    const VARIANT* v = given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal ? given.pvarVal : &given;
    OwnedVariant copy;
    if (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND) return copy;
    if (FAILED(VariantCopyInd(copy.Put(), const_cast<VARIANT*>(v)))) Fail(adErrInvalidArgument, "A value cannot be read.");
    return copy;
}

std::vector<OwnedVariant> ListedValues(const VARIANT& given)
{
    const VARIANT* v = given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal ? given.pvarVal : &given;
    std::vector<OwnedVariant> values;
    // A plain value becomes a list of one. Unlike in CopyOfValue, the missing-argument marker
    // stays VT_ERROR here.
    if (!(v->vt & VT_ARRAY)) {
        values.emplace_back();
        if (FAILED(VariantCopyInd(values.back().Put(), const_cast<VARIANT*>(v)))) Fail(adErrInvalidArgument, "A value cannot be read.");
        return values;
    }
    SAFEARRAY* array = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
    VARTYPE type = VT_EMPTY;
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &type)) || type != VT_VARIANT)
        Fail(adErrInvalidArgument, "Lists of values are given as one-dimensional arrays of VARIANTs.");
    // Bounds are inclusive and need not start at 0: bounds 1 and 3 give three values, while an
    // empty array, upper one below lower, gives an empty list.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        values.emplace_back();
        if (FAILED(SafeArrayGetElement(array, &i, values.back().Put())))
            Fail(adErrInvalidArgument, "A listed value cannot be read.");
    }
    return values;
}

}  // namespace adosql
