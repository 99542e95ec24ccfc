// Security identifiers as values: parsed from and written as "S-1-5-..."
// texts, and laid out as the SID records the security calls hand out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/security.h"

namespace sim {

struct Sid {
    uint8_t count = 0;
    uint8_t authority[6] = {};
    uint32_t sub[SID_MAX_SUB_AUTHORITIES] = {};

    static std::optional<Sid> Parse(std::string_view text);
    static std::optional<Sid> Parse(const WString& text);
    // From a SID record (null when it is not a valid one).
    static std::optional<Sid> FromRecord(PSID sid);

    std::string ToString() const;
    DWORD Length() const { return 8 + 4u * count; }
    // Writes the record; `out` has room for Length() bytes.
    void WriteRecord(void* out) const;
    // This SID with one more subauthority.
    Sid WithRid(uint32_t rid) const;
    // This SID without its last subauthority (the domain of an account).
    Sid Domain() const;
    uint32_t Rid() const { return count ? sub[count - 1] : 0; }
    bool operator==(const Sid& other) const;
};

// A domain's SID derived from its name, stable across runs:
// S-1-5-21-a-b-c with a, b, c from a hash of the upper-case name.
Sid DerivedDomainSid(const WString& name);

}  // namespace sim
