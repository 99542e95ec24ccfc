// How this component's objects recognise each other: a Recordset asks the
// connection or command it is given, and a Parameters collection the
// objects appended to it, for these interfaces, which only objects of this
// module answer (other modules' objects cannot serve an engine session of
// ours).
#pragma once

#include <memory>
#include <vector>

#include "platform/ado/engine/cell.h"
#include "platform/ado/engine/database_pool.h"
#include "platform/ado/objects/parameter_binding.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"

namespace adosql {

class Cursor;

inline constexpr IID IID_IAdoSqlConnection = {
    0x5B6E3C4A, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};
inline constexpr IID IID_IAdoSqlCommand = {
    0x5B6E3C4B, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};
inline constexpr IID IID_IAdoSqlParameter = {
    0x5B6E3C4C, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};

struct IAdoSqlConnection : IUnknown {
    // A share in the open connection's database; throws AdoFailure
    // (adErrInvalidConnection) when the connection is closed.
    virtual DatabaseLease Lease() = 0;
    // The cursor is closed (its pending edit dropped) when the connection
    // closes first.
    virtual void Track(const std::shared_ptr<Cursor>& cursor) = 0;
};

struct IAdoSqlCommand : IUnknown {
    virtual WString Text() = 0;
    // The values of the Parameters collection, in order, for the command's
    // placeholders.  Throws AdoFailure (see BoundValue).
    virtual std::vector<Cell> BoundValues() = 0;
    virtual comrt::ComPtr<IDispatch> Connection() = 0;
};

struct IAdoSqlParameter : IUnknown {
    // A copy of the parameter's settings as they are now.  Throws
    // AdoFailure when the value cannot be copied.
    virtual ParameterSettings Settings() = 0;
};

// The values a VARIANT argument gives for the placeholders (Execute's
// Parameters): nothing (missing or empty), the elements of a
// one-dimensional array, or one value.  Throws AdoFailure.
std::vector<Cell> ArgumentValues(const VARIANT& values);

}  // namespace adosql
