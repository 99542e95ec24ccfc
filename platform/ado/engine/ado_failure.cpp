/*
 * Both Fail overloads throw AdoFailure, the UTF-8 one after widening its text, and FailEngine
 * reports through them.
 */
#include "platform/ado/engine/ado_failure.h"

#include <sqlite3.h>

#include <string>

#include "platform/wtext.h"

namespace adosql {

void Fail(HRESULT hr, WString description) { throw AdoFailure(hr, std::move(description)); }

void Fail(HRESULT hr, std::string_view utf8Description) { throw AdoFailure(hr, FromUtf8(utf8Description)); }

void FailEngine(sqlite3* db, std::string_view doing)
{
    std::string text(doing);
    text += ": ";
    // SQLite's message needs a handle.
    text += db ? sqlite3_errmsg(db) : "out of memory";
    Fail(E_FAIL, text);
}

}  // namespace adosql
