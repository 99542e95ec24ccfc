// Values between VARIANTs and the engine.  A put is checked against the
// column at once: a value the column cannot hold (text that is no number
// for an INTEGER or REAL column, a fraction or an out-of-range number for
// an INTEGER column, null for a NOT NULL column) is refused with
// DB_E_ERRORSOCCURRED, the way ADO refuses it at the Value put.
#pragma once

#include "platform/ado/engine/cell.h"
#include "platform/ado/engine/table_info.h"
#include "platform/oleauto.h"

namespace adosql {

// The value `value` (by reference or not) becomes in `column`.  Throws
// AdoFailure: DB_E_ERRORSOCCURRED for a value the column cannot hold,
// adErrInvalidArgument for a VARIANT type that is no plain value.
Cell ToColumnValue(const VARIANT& value, const ColumnInfo& column);

// A parameter value for a ? placeholder, bound as given: no column or type
// to check against.
Cell ToParameterValue(const VARIANT& value);

// The whole numbers a type holds.
struct IntegerRange {
    int64_t min;
    int64_t max;
};

// A value as a parameter of `kind` binds it: texts, numbers and booleans
// become text as in a TEXT column; whole numbers within `range` or numeric
// text become integers; numbers or numeric text become reals; Any keeps
// the value.  Null stays null.  Throws AdoFailure: adErrDataConversion for
// a value the kind cannot hold (the description names `what`),
// adErrInvalidArgument for a VARIANT type that is no plain value.
Cell ToTypedValue(const VARIANT& value, ColumnKind kind, const IntegerRange& range, const WString& what);

// Text as a VARIANT gives it, integers as VT_I4 (VT_R8 beyond its range),
// reals as VT_R8, null as VT_NULL, bytes as an array of VT_UI1.  Throws
// AdoFailure(E_OUTOFMEMORY).
void ToVariant(const Cell& cell, VARIANT* out);

// The text a number has in a text column or a comparison.
WString NumberText(int64_t value);
WString NumberText(double value);

// A whole number or a decimal number in `text` (blanks around it allowed).
bool ParseInteger(const WString& text, int64_t& value);
bool ParseReal(const WString& text, double& value);

}  // namespace adosql
