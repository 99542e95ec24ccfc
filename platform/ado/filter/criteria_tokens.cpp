/*
 * Splits filter criteria into tokens in one left-to-right pass, each with its position from 1, and
 * closes the list with an End token so that a reader has something to stop at. Quoted texts are
 * unescaped and bracketed names lose their brackets on the way, while numbers and operators keep
 * their spelling. Scanning does not tell keywords from names; IsKeyword answers that later for a
 * single token. Malformed input goes to FailCriteria, which does not return.
 */
#include "platform/ado/filter/criteria_tokens.h"

#include <string>

#include "platform/ado.h"
#include "platform/ado/engine/ado_failure.h"
#include "platform/wtext.h"

namespace adosql::filter {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsWordChar(char16_t c)
{
    // Code units from 0x80 up count as letters, so accented names, and both halves of a surrogate
    // pair, need no brackets.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || IsDigit(c) || c == u'_' || c >= 0x80;
}

}  // namespace

void FailCriteria(const std::string& what, size_t position)
{
    Fail(adErrInvalidArgument, "Filter criteria: " + what + " at position " + std::to_string(position) + ".");
}

bool CriteriaToken::IsKeyword(std::u16string_view keyword) const
{
    // A column called [And] stays apart from the operator AND because bracketed names are refused.
    // The length test also keeps keyword[i] in range.
    if (kind != Kind::Name || bracketed || text.size() != keyword.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (FoldCase(text[i]) != FoldCase(keyword[i])) return false;
    return true;
}

std::vector<CriteriaToken> TokenizeCriteria(std::u16string_view text)
{
    std::vector<CriteriaToken> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        const size_t position = i + 1;
        if (IsBlank(c)) {
            ++i;
        } else if (c == u'(' || c == u')') {
            tokens.push_back(
                {c == u'(' ? CriteriaToken::Kind::Open : CriteriaToken::Kind::Close, WString(1, c), position});
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>') {
            size_t length = 1;
            if (i + 1 < text.size() &&
                ((c == u'<' && (text[i + 1] == u'>' || text[i + 1] == u'=')) || (c == u'>' && text[i + 1] == u'=')))
                length = 2;
            tokens.push_back({CriteriaToken::Kind::Operator, WString(text.substr(i, length)), position});
            i += length;
        } else if (c == u'\'') {
            WString value;
            size_t j = i + 1;
            for (;; ++j) {
                if (j >= text.size()) FailCriteria("unterminated text value", position);
                if (text[j] == u'\'') {
                    // A doubled quote adds one quote and skips its partner: 'O''Neil' yields
                    // O'Neil, while '' on its own yields an empty text.
                    if (j + 1 < text.size() && text[j + 1] == u'\'') {
                        value += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                value += text[j];
            }
            tokens.push_back({CriteriaToken::Kind::Text, std::move(value), position});
            i = j + 1;
        } else if (c == u'[') {
            const size_t close = text.find(u']', i + 1);
            if (close == std::u16string_view::npos) FailCriteria("unterminated column name", position);
            if (close == i + 1) FailCriteria("empty column name", position);
            CriteriaToken token{CriteriaToken::Kind::Name, WString(text.substr(i + 1, close - i - 1)), position};
            token.bracketed = true;
            tokens.push_back(std::move(token));
            i = close + 1;
        } else if (IsDigit(c) || ((c == u'-' || c == u'+' || c == u'.') && i + 1 < text.size() &&
                                  (IsDigit(text[i + 1]) || text[i + 1] == u'.'))) {
            // A sign or dot starts a number only when a digit or dot follows it, so 5-3 gives the
            // numbers 5 and -3.
            size_t j = i + 1;
            while (j < text.size() && (IsDigit(text[j]) || text[j] == u'.')) ++j;
            if (j < text.size() && (text[j] == u'e' || text[j] == u'E')) {
                size_t k = j + 1;
                if (k < text.size() && (text[k] == u'+' || text[k] == u'-')) ++k;
                // The exponent is taken only if it has a digit. In 1e+5 all four characters are
                // consumed; in 1e+ the end stays at the e, which the word check below then
                // rejects.
                if (k < text.size() && IsDigit(text[k])) {
                    while (k < text.size() && IsDigit(text[k])) ++k;
                    j = k;
                }
            }
            if (j < text.size() && IsWordChar(text[j])) FailCriteria("malformed number", position);
            tokens.push_back({CriteriaToken::Kind::Number, WString(text.substr(i, j - i)), position});
            i = j;
        } else if (IsWordChar(c)) {
            size_t j = i;
            while (j < text.size() && IsWordChar(text[j])) ++j;
            tokens.push_back({CriteriaToken::Kind::Name, WString(text.substr(i, j - i)), position});
            i = j;
        } else {
            // Higher code units were already taken as word characters, so c is below 0x80 and one
            // unit is a whole character.
            FailCriteria("unexpected character '" + ToUtf8(&text[i], 1) + "'", position);
        }
    }
    tokens.push_back({CriteriaToken::Kind::End, WString(), text.size() + 1});
    return tokens;
}

}  // namespace adosql::filter
