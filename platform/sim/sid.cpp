/*
 * Converts security identifiers between three forms: the Sid value, its "S-1-..." text and the
 * binary record. Parse and FromRecord refuse malformed input with an empty result, so the other
 * methods can rely on a count within the array. The authority is kept as six bytes, highest first,
 * in the value as in the record. New SIDs are built from existing ones by adding or dropping the
 * last subauthority, and a domain's SID is made that way from its name.
 */
#include "sid.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/wtext.h"

namespace sim {

std::optional<Sid> Sid::Parse(std::string_view text)
{
    if (text.size() < 2 || (text[0] != 'S' && text[0] != 's') || text[1] != '-') return std::nullopt;
    text.remove_prefix(2);
    // Takes one number off the front of `text` and leaves the following dash for the caller. No
    // digits, a sign, an overflow or a value above the limit all fail.
    auto number = [&](uint64_t limit, uint64_t& value) {
        const char* begin = text.data();
        const char* end = begin + text.size();
        int base = 10;
        // Authorities of 2^32 and above are written in hexadecimal.
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            begin += 2;
            base = 16;
        }
        auto [next, error] = std::from_chars(begin, end, value, base);
        if (error != std::errc() || next == begin || value > limit) return false;
        text.remove_prefix(static_cast<size_t>(next - text.data()));
        return true;
    };
    uint64_t revision = 0;
    if (!number(255, revision) || revision != SID_REVISION) return std::nullopt;
    if (text.empty() || text[0] != '-') return std::nullopt;
    text.remove_prefix(1);
    uint64_t authority = 0;
    if (!number(0xFFFFFFFFFFFFull, authority)) return std::nullopt;
    Sid sid;
    // Filled from the last byte backwards, so authority 5 becomes 0, 0, 0, 0, 0, 5.
    for (int i = 5; i >= 0; --i, authority >>= 8) sid.authority[i] = static_cast<uint8_t>(authority & 0xFF);
    while (!text.empty()) {
        // The count is tested before the store below, which keeps `sub` from being overrun.
        // "S-1-5" is accepted with no subauthorities, but "S-1-5-" fails because no number follows
        // the dash.
        if (text[0] != '-' || sid.count == SID_MAX_SUB_AUTHORITIES) return std::nullopt;
        text.remove_prefix(1);
        uint64_t value = 0;
        if (!number(0xFFFFFFFFu, value)) return std::nullopt;
        sid.sub[sid.count++] = static_cast<uint32_t>(value);
    }
    return sid;
}

std::optional<Sid> Sid::Parse(const WString& text) { return Parse(ToUtf8(text)); }

std::optional<Sid> Sid::FromRecord(PSID record)
{
    if (!record) return std::nullopt;
    const auto* bytes = static_cast<const BYTE*>(record);
    // The count is checked before it sizes the copy below; a larger one would write past `sub`.
    if (bytes[0] != SID_REVISION || bytes[1] > SID_MAX_SUB_AUTHORITIES) return std::nullopt;
    Sid sid;
    sid.count = bytes[1];
    std::memcpy(sid.authority, bytes + 2, 6);
    std::memcpy(sid.sub, bytes + 8, 4u * sid.count);
    return sid;
}

std::string Sid::ToString() const
{
    uint64_t value = 0;
    for (uint8_t byte : authority) value = (value << 8) | byte;
    std::string text = "S-1-";
    if (value >= (1ull << 32)) {
        char hex[20];
        // Twelve digits cover all six bytes: 2^32 is written as 0x000100000000, which Parse reads
        // back to the same value.
        std::snprintf(hex, sizeof hex, "0x%012llX", static_cast<unsigned long long>(value));
        text += hex;
    } else {
        text += std::to_string(value);
    }
    for (uint8_t i = 0; i < count; ++i) text += "-" + std::to_string(sub[i]);
    return text;
}

void Sid::WriteRecord(void* out) const
{
    auto* bytes = static_cast<BYTE*>(out);
    bytes[0] = SID_REVISION;
    bytes[1] = count;
    std::memcpy(bytes + 2, authority, 6);
    std::memcpy(bytes + 8, sub, 4u * count);
}

Sid Sid::WithRid(uint32_t rid) const
{
    Sid sid = *this;
    // A SID that is already full comes back unchanged.
    if (sid.count < SID_MAX_SUB_AUTHORITIES) sid.sub[sid.count++] = rid;
    return sid;
}

Sid Sid::Domain() const
{
    Sid sid = *this;
    if (sid.count) sid.sub[--sid.count] = 0;
    return sid;
}

bool Sid::operator==(const Sid& other) const
{
    // Equal counts are established first, so only the subauthorities in use are compared.
    return count == other.count && std::memcmp(authority, other.authority, 6) == 0 &&
           std::memcmp(sub, other.sub, 4u * count) == 0;
}

Sid DerivedDomainSid(const WString& name)
{
    // FNV-1a over the upper-case name, stretched to three subauthorities.
    uint64_t hash = 1469598103934665603ull;
    for (WCHAR c : ToUpperText(name)) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Starts with one subauthority, 21; the three rounds below bring the count to four.
    Sid sid = *Sid::Parse("S-1-5-21");
    for (int i = 0; i < 3; ++i) {
        hash ^= hash >> 29;
        hash *= 0xBF58476D1CE4E5B9ull;
        // Setting this bit keeps each part at 268435456 or more, so none is ever zero.
        sid = sid.WithRid(static_cast<uint32_t>(hash >> 32) | 0x10000000u);
    }
    return sid;
}

}  // namespace sim
