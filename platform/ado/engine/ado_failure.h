// Failures inside the component travel as AdoFailure exceptions carrying the
// HRESULT and the description a caller will read; the COM objects turn them
// into a failed status and the thread's error information at their surface.
#pragma once

#include <exception>
#include <string_view>

#include "platform/wintypes.h"

struct sqlite3;

namespace adosql {

class AdoFailure : public std::exception {
public:
    AdoFailure(HRESULT hr, WString description) : m_hr(hr), m_description(std::move(description)) {}
    HRESULT Code() const noexcept { return m_hr; }
    const WString& Description() const noexcept { return m_description; }
    const char* what() const noexcept override { return "ADO failure"; }

private:
    HRESULT m_hr;
    WString m_description;
};

[[noreturn]] void Fail(HRESULT hr, WString description);
[[noreturn]] void Fail(HRESULT hr, std::string_view utf8Description);

// An engine failure (E_FAIL): what was being done and SQLite's own message.
[[noreturn]] void FailEngine(sqlite3* db, std::string_view doing);

}  // namespace adosql
