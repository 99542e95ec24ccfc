// What a connection string names: the database file, and the provider when
// the string gives one.  Either the whole string is the file path, or it is
// "Key=Value;..." with keys ADO knows (Provider, Data Source, User ID,
// Password, Mode, Persist Security Info, Jet OLEDB:...); a path that merely
// contains '=' or ';' stays a path.
#pragma once

#include <optional>

#include "platform/wintypes.h"

namespace adosql {

struct ConnectionTarget {
    std::optional<WString> provider;
    WString dataSource;
};

ConnectionTarget ParseConnectionString(const WString& text);

// The providers this component serves: Jet 4.0 (any letter case) and none.
bool IsServedProvider(const WString& provider);

inline constexpr char16_t kJetProvider[] = u"Microsoft.JET.OLEDB.4.0";

}  // namespace adosql
