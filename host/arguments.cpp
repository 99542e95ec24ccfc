/*
 * Turns a command-line token into a Literal, and a Literal into the VARIANT a server receives.
 * ParseLiteral picks the kind from the prefix, and a token that matches none is taken whole as
 * text. Both integer kinds read their digits with ParseMagnitude and then apply their own range,
 * so a Literal from ParseLiteral holds a number that fits its type. Malformed tokens leave through
 * Bad as a UsageError, before LiteralToVariant is reached.
 */
#include "arguments.h"

#include <cstdint>
#include <optional>

#include "errors.h"
#include "recordset_literal.h"

namespace host {
namespace {

// Digits only, no sign; decimal or 0x hex.  Empty when malformed; a value
// beyond 64 bits saturates, so the caller's range check rejects it.
std::optional<uint64_t> ParseMagnitude(std::string_view digits)
{
    int base = 10;
    // The prefix counts only when something follows it. A bare "0x" stays decimal and is refused
    // at the 'x'.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // The test divides so that the multiplication cannot wrap. In hex, 0x1000000000000000
        // followed by another 0 exceeds UINT64_MAX / 16 and becomes UINT64_MAX. Once there, the
        // value stays there for the remaining digits, which are still checked for bad characters.
        value = value > (UINT64_MAX - digit) / base ? UINT64_MAX : value * base + digit;
    }
    return value;
}

bool IsHex(std::string_view digits)
{
    return digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
}

[[noreturn]] void Bad(std::string_view token, const std::string& why)
{
    throw UsageError("bad literal '" + std::string(token) + "': " + why);
}

LONG ParseI4(std::string_view token, std::string_view body)
{
    // The sign comes off before the base is detected, so i4:-0x10 is read as -16.
    bool negative = !body.empty() && body[0] == '-';
    std::string_view digits = negative ? body.substr(1) : body;
    auto magnitude = ParseMagnitude(digits);
    if (!magnitude) Bad(token, "expected a decimal or 0x hex number after 'i4:'");
    // Positive hex may name the bit pattern of a negative value
    // (i4:0x80004005), as codes are usually written.
    uint64_t limit = negative ? 0x80000000u : IsHex(digits) ? 0xFFFFFFFFu : 0x7FFFFFFFu;
    // i4:-2147483648 passes because the negative limit is one larger, while i4:2147483648 is
    // refused and i4:0x80000000 is accepted.
    if (*magnitude > limit) Bad(token, "out of range for a 32-bit signed integer");
    uint32_t bits = static_cast<uint32_t>(*magnitude);
    // Negating as unsigned avoids signed overflow at the lowest value: 0x80000000 maps to itself,
    // and 1 becomes 0xFFFFFFFF, which is -1 as a LONG.
    if (negative) bits = 0u - bits;
    return static_cast<LONG>(bits);
}

ULONG ParseUI4(std::string_view token, std::string_view body)
{
    if (!body.empty() && body[0] == '-') Bad(token, "an unsigned integer cannot be negative");
    auto magnitude = ParseMagnitude(body);
    if (!magnitude) Bad(token, "expected a decimal or 0x hex number after 'ui4:'");
    if (*magnitude > 0xFFFFFFFFu) Bad(token, "out of range for a 32-bit unsigned integer");
    return static_cast<ULONG>(*magnitude);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

Literal ParseLiteral(std::string_view token)
{
    Literal literal;
    // Only the lone dash means a missing argument; "-5" has no known prefix and ends up as text.
    if (token == "-") {
        literal.kind = Literal::Kind::Missing;
    } else if (StartsWith(token, "text:")) {
        literal.text = token.substr(5);
    } else if (StartsWith(token, "i4:")) {
        literal.kind = Literal::Kind::I4;
        literal.i4 = ParseI4(token, token.substr(3));
    } else if (StartsWith(token, "ui4:")) {
        literal.kind = Literal::Kind::UI4;
        literal.ui4 = ParseUI4(token, token.substr(4));
    } else if (StartsWith(token, "recordset:")) {
        literal.kind = Literal::Kind::Recordset;
        std::string_view body = token.substr(10);
        // Later colons belong to the query: recordset:a.db:SELECT 'x:y' gives the file a.db and
        // the query SELECT 'x:y'. An empty file or query is refused.
        size_t colon = body.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon + 1 == body.size())
            Bad(token, "expected 'recordset:FILE:QUERY'");
        literal.file = body.substr(0, colon);
        literal.text = body.substr(colon + 1);
    } else if (StartsWith(token, "bool:")) {
        literal.kind = Literal::Kind::Bool;
        std::string_view body = token.substr(5);
        if (body == "true")
            literal.boolean = true;
        else if (body != "false")
            Bad(token, "expected 'bool:true' or 'bool:false'");
    } else {
        literal.text = token;
    }
    return literal;
}

void LiteralToVariant(const Literal& literal, VARIANT* out)
{
    // Releases what out held before, which means reading its type first. The caller must therefore
    // pass an initialised VARIANT.
    VariantClear(out);
    switch (literal.kind) {
        case Literal::Kind::Text:
            out->vt = VT_BSTR;
            // The new string belongs to out and is freed when the caller clears it.
            out->bstrVal = SysAllocString(FromUtf8(literal.text).c_str());
            break;
        case Literal::Kind::I4:
            out->vt = VT_I4;
            out->lVal = literal.i4;
            break;
        case Literal::Kind::UI4:
            out->vt = VT_UI4;
            out->ulVal = literal.ui4;
            break;
        case Literal::Kind::Bool:
            out->vt = VT_BOOL;
            // VARIANT_TRUE is -1, not 1, so the C++ bool cannot simply be assigned.
            out->boolVal = literal.boolean ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case Literal::Kind::Missing:
            out->vt = VT_ERROR;
            out->scode = DISP_E_PARAMNOTFOUND;
            break;
        case Literal::Kind::Recordset:
            OpenRecordset(literal.file, literal.text, out);
            break;
    }
}

}  // namespace host
