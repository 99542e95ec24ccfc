// One stored value of a row as the engine holds it: null, a 64-bit integer,
// a double, a text (UTF-16, as callers hand it in and read it back) or bytes.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "platform/wintypes.h"

namespace adosql {

using Blob = std::vector<uint8_t>;
using Cell = std::variant<std::monostate, int64_t, double, WString, Blob>;

inline bool IsNull(const Cell& cell) { return std::holds_alternative<std::monostate>(cell); }

// What a column accepts, from its declared type (STRICT tables: INTEGER,
// REAL, TEXT; other declarations by SQLite's affinity rules).
enum class ColumnKind { Text, Integer, Real, Any };

}  // namespace adosql
