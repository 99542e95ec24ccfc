// The tokens of filter criteria, each with its character position (from 1)
// for error descriptions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/wintypes.h"

namespace adosql::filter {

struct CriteriaToken {
    enum class Kind {
        Name,  // a bare word (keywords included) or a [bracketed] name
        Text,  // 'quoted text', quotes undoubled
        Number,
        Operator,  // = <> < > <= >=
        Open,      // (
        Close,     // )
        End,
    };
    Kind kind;
    WString text;
    size_t position;
    bool bracketed = false;  // a [name]: never a keyword

    bool IsKeyword(std::u16string_view keyword) const;
};

// Throws AdoFailure(adErrInvalidArgument) for characters that start no token
// and for unterminated texts and names.
std::vector<CriteriaToken> TokenizeCriteria(std::u16string_view text);

[[noreturn]] void FailCriteria(const std::string& what, size_t position);

}  // namespace adosql::filter
