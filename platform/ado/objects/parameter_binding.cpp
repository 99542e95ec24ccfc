/*
 * Checks the settings of a command parameter and turns its value into the Cell that is bound to a
 * placeholder. One table, kTypeRules, drives this: it gives each accepted data type a column kind,
 * an integer range and whether a size is needed. The Checked functions test one setting at a time,
 * CheckDefinition tests type and size together, and BoundValue repeats that test before it
 * converts. Every refusal leaves through Fail, so a function that returns has accepted its input.
 */
#include "platform/ado/objects/parameter_binding.h"

#include <limits>

#include "platform/ado/engine/ado_failure.h"
#include "platform/ado/engine/value_conversion.h"
#include "platform/wtext.h"

namespace adosql {

namespace {

const char kWrongArguments[] =
    "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.";

constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// How each of ADO's data types binds.  Types the engine has no own form for
// (dates, GUIDs, bytes, ...) bind their value as given.
struct TypeRule {
    DataTypeEnum type;
    ColumnKind kind;
    bool sized;  // a character or byte string: Append wants a size
    IntegerRange range;
};

// Fills the range column of rows whose kind is not Integer; each Integer row states real bounds.
constexpr IntegerRange kNoRange{0, 0};

// adEmpty has no row, which is how CheckDefinition comes to refuse a parameter whose type was
// never set. adUnsignedBigInt stops at the int64_t maximum because an integer Cell holds an
// int64_t. A type added here is accepted at once by CheckedType and BoundValue.
constexpr TypeRule kTypeRules[] = {
    {adBSTR, ColumnKind::Text, false, kNoRange},
    {adChar, ColumnKind::Text, true, kNoRange},
    {adWChar, ColumnKind::Text, true, kNoRange},
    {adVarChar, ColumnKind::Text, true, kNoRange},
    {adVarWChar, ColumnKind::Text, true, kNoRange},
    {adLongVarChar, ColumnKind::Text, true, kNoRange},
    {adLongVarWChar, ColumnKind::Text, true, kNoRange},
    {adTinyInt, ColumnKind::Integer, false, {-128, 127}},
    {adSmallInt, ColumnKind::Integer, false, {-32768, 32767}},
    {adInteger, ColumnKind::Integer, false, {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}},
    {adBigInt, ColumnKind::Integer, false, {kInt64Min, kInt64Max}},
    {adUnsignedTinyInt, ColumnKind::Integer, false, {0, 255}},
    {adUnsignedSmallInt, ColumnKind::Integer, false, {0, 65535}},
    {adUnsignedInt, ColumnKind::Integer, false, {0, std::numeric_limits<uint32_t>::max()}},
    {adUnsignedBigInt, ColumnKind::Integer, false, {0, kInt64Max}},
    {adBoolean, ColumnKind::Integer, false, {kInt64Min, kInt64Max}},
    {adSingle, ColumnKind::Real, false, kNoRange},
    {adDouble, ColumnKind::Real, false, kNoRange},
    {adCurrency, ColumnKind::Real, false, kNoRange},
    {adDecimal, ColumnKind::Real, false, kNoRange},
    {adNumeric, ColumnKind::Real, false, kNoRange},
    {adVarNumeric, ColumnKind::Real, false, kNoRange},
    {adVariant, ColumnKind::Any, false, kNoRange},
    {adDate, ColumnKind::Any, false, kNoRange},
    {adDBDate, ColumnKind::Any, false, kNoRange},
    {adDBTime, ColumnKind::Any, false, kNoRange},
    {adDBTimeStamp, ColumnKind::Any, false, kNoRange},
    {adFileTime, ColumnKind::Any, false, kNoRange},
    {adGUID, ColumnKind::Any, false, kNoRange},
    {adBinary, ColumnKind::Any, true, kNoRange},
    {adVarBinary, ColumnKind::Any, true, kNoRange},
    {adLongVarBinary, ColumnKind::Any, true, kNoRange},
    {adError, ColumnKind::Any, false, kNoRange},
    {adUserDefined, ColumnKind::Any, false, kNoRange},
    {adIDispatch, ColumnKind::Any, false, kNoRange},
    {adIUnknown, ColumnKind::Any, false, kNoRange},
    {adChapter, ColumnKind::Any, false, kNoRange},
    {adPropVariant, ColumnKind::Any, false, kNoRange},
};

// Takes a plain LONG so that callers can pass numbers outside the enumeration; those give null.
// The result points into the constant table and needs no release.
const TypeRule* RuleOf(LONG type)
{
    for (const TypeRule& rule : kTypeRules)
        if (rule.type == type) return &rule;
    return nullptr;
}

// Messages count from one: position 0 with the name id gives "Parameter 1 'id'", and an unnamed
// one just "Parameter 1".
WString Described(const ParameterSettings& parameter, size_t position)
{
    WString text = u"Parameter " + FromUtf8(std::to_string(position + 1));
    if (!parameter.name.empty()) text += u" '" + parameter.name + u"'";
    return text;
}

}  // namespace

DataTypeEnum CheckedType(LONG type)
{
    // adEmpty is let through although it has no rule, so a type can be set back to "none";
    // CheckDefinition refuses it later.
    if (type != adEmpty && !RuleOf(type)) Fail(adErrInvalidArgument, kWrongArguments);
    return static_cast<DataTypeEnum>(type);
}

ParameterDirectionEnum CheckedDirection(LONG direction)
{
    // Two comparisons are enough because ADO's direction values run without gaps from
    // adParamUnknown (0) to adParamReturnValue (4): -1 and 5 are refused.
    if (direction < adParamUnknown || direction > adParamReturnValue) Fail(adErrInvalidArgument, kWrongArguments);
    return static_cast<ParameterDirectionEnum>(direction);
}

ADO_LONGPTR CheckedSize(ADO_LONGPTR size)
{
    // Zero passes, as it is the default and types without a size never need another value.
    if (size < 0) Fail(adErrInvalidArgument, kWrongArguments);
    return size;
}

void CheckDefinition(const ParameterSettings& parameter)
{
    const TypeRule* rule = RuleOf(parameter.type);
    // adVarChar with size 0 fails here, while adInteger with size 0 passes because its row is not
    // sized.
    if (!rule || (rule->sized && parameter.size <= 0))
        Fail(adErrInvalidParamInfo,
             "Parameter object is improperly defined. Inconsistent or incomplete information was provided.");
}

Cell BoundValue(const ParameterSettings& parameter, size_t position)
{
    // Input, input/output and unknown directions pass this test.
    if (parameter.direction == adParamOutput || parameter.direction == adParamReturnValue)
        Fail(adErrFeatureNotAvailable, u"Object or provider is not capable of performing requested operation. (" +
                                           Described(parameter, position) +
                                           u" is an output parameter; a selection takes input values only.)");
    const VARIANT& value = parameter.value.Get();
    // Only VT_EMPTY counts as not given; a VT_NULL value goes on to the conversion.
    if (value.vt == VT_EMPTY) Fail(DB_E_PARAMNOTOPTIONAL, "No value given for one or more required parameters.");
    CheckDefinition(parameter);  // its type or size may have changed since Append
    // The pointer cannot be null here, since CheckDefinition has just thrown for a type without a
    // rule.
    const TypeRule& rule = *RuleOf(parameter.type);
    Cell cell = ToTypedValue(value, rule.kind, rule.range, Described(parameter, position));
    // Booleans are stored as VARIANT_TRUE and VARIANT_FALSE would be: 1 or 5 becomes -1, and 0
    // stays 0. The wide range in the adBoolean row lets such numbers get this far.
    if (auto* number = std::get_if<int64_t>(&cell); number && parameter.type == adBoolean) *number = *number ? -1 : 0;
    auto* text = std::get_if<WString>(&cell);
    // With size 3, "abc" passes and "abcd" fails. The length counts UTF-16 units, so a character
    // outside the basic plane counts as two. The cast cannot wrap, because CheckDefinition made
    // sure that the size of a sized type is positive. Sized binary types have kind Any and are not
    // measured here.
    if (text && rule.kind == ColumnKind::Text && rule.sized && text->size() > static_cast<size_t>(parameter.size))
        Fail(adErrDataConversion, u"Application uses a value of the wrong type for the current operation. (" +
                                      Described(parameter, position) + u": the text is longer than its size, " +
                                      FromUtf8(std::to_string(parameter.size)) + u")");
    return cell;
}

}  // namespace adosql
