// What a Parameter's settings mean when its command runs: which types and
// directions ADO defines, what Parameters.Append demands of a parameter,
// and the value bound to its ? placeholder.
#pragma once

#include "platform/ado.h"
#include "platform/ado/engine/cell.h"
#include "platform/ado/objects/variant_list.h"

namespace adosql {

struct ParameterSettings {
    WString name;
    DataTypeEnum type = adEmpty;
    ParameterDirectionEnum direction = adParamInput;
    ADO_LONGPTR size = 0;
    OwnedVariant value;  // VT_EMPTY until one is given
};

// Each throws AdoFailure(adErrInvalidArgument) for a value outside ADO's
// enumeration or a negative size, as ADO refuses them when they are set.
DataTypeEnum CheckedType(LONG type);
ParameterDirectionEnum CheckedDirection(LONG direction);
ADO_LONGPTR CheckedSize(ADO_LONGPTR size);

// What Append demands: a type (not adEmpty) and, for a type of character or
// byte strings, a size.  Throws AdoFailure(adErrInvalidParamInfo).
void CheckDefinition(const ParameterSettings& parameter);

// The value bound for the parameter at `position` (zero-based), converted
// to its type.  Throws AdoFailure: DB_E_PARAMNOTOPTIONAL for a parameter
// without a value, adErrFeatureNotAvailable for an output or return-value
// parameter (a SELECT takes input values only), adErrDataConversion for a
// value its type cannot hold or a text longer than its size.
Cell BoundValue(const ParameterSettings& parameter, size_t position);

}  // namespace adosql
