/*
 * Cuts SQL text into tokens and converts identifiers between their quoted and plain forms.
 * TokenizeSql walks the text once, skips blanks and comments, and picks a token's kind from its
 * first one or two characters; SkipQuoted finds where quoted runs end. Token texts are views into
 * the caller's SQL, so that text must outlive the tokens, while Name and QuoteIdentifier return
 * strings of their own. Letter case is folded for ASCII only, whatever the process's locale.
 */
#include "platform/ado/engine/sql_tokens.h"

namespace adosql {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as word characters, so a UTF-8 name stays one word; the unsigned
    // copy is needed because a plain char may be negative there.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' || c == '$' || u >= 0x80;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The offset just past a quoted run that starts at `at` with `close` as its
// closing character; a doubled closing character stands for itself (except
// in brackets, which have no escape).
size_t SkipQuoted(std::string_view sql, size_t at, char close, bool doubling)
{
    size_t i = at + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            // With doubling, 'it''s' is one run: the two middle quotes are stepped over together,
            // and the last one, with no twin after it, ends the run.
            if (doubling && i + 1 < sql.size() && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

// Two-character operators SQLite knows.
bool IsPairSymbol(std::string_view two)
{
    return two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "==" || two == "||" || two == "<<" ||
           two == ">>" || two == "->";
}

}  // namespace

bool SqlToken::IsWord(std::string_view keyword) const
{
    if (kind != Kind::Word || text.size() != keyword.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != Lower(keyword[i])) return false;
    return true;
}

std::string SqlToken::Name() const
{
    if (kind != Kind::QuotedName || text.size() < 2) return std::string(text);
    const char open = text.front();
    const char close = open == '[' ? ']' : open;
    std::string name;
    // An unterminated quote has no closing character to drop, so its name runs to the end of the
    // text.
    const size_t last = text.back() == close ? text.size() - 1 : text.size();
    for (size_t i = 1; i < last; ++i) {
        name += text[i];
        // Of a doubled closing character one is kept and the other skipped, which undoes what
        // QuoteIdentifier adds.
        if (open != '[' && text[i] == close && i + 1 < last && text[i + 1] == close) ++i;
    }
    return name;
}

std::vector<SqlToken> TokenizeSql(std::string_view sql)
{
    std::vector<SqlToken> tokens;
    size_t i = 0;
    // Moving i to the token's end here is what carries the loop forward in the branches that add a
    // token.
    auto add = [&](SqlToken::Kind kind, size_t start, size_t end) {
        tokens.push_back({kind, sql.substr(start, end - start), start, end});
        i = end;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (IsBlank(c)) {
            ++i;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const size_t eol = sql.find('\n', i);
            i = eol == std::string_view::npos ? sql.size() : eol + 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const size_t close = sql.find("*/", i + 2);
            i = close == std::string_view::npos ? sql.size() : close + 2;
        } else if (c == '\'') {
            add(SqlToken::Kind::String, i, SkipQuoted(sql, i, '\'', true));
        } else if (c == '"' || c == '`') {
            add(SqlToken::Kind::QuotedName, i, SkipQuoted(sql, i, c, true));
        } else if (c == '[') {
            add(SqlToken::Kind::QuotedName, i, SkipQuoted(sql, i, ']', false));
        } else if (IsDigit(c) || (c == '.' && i + 1 < sql.size() && IsDigit(sql[i + 1]))) {
            // Digits are word characters too, so numbers have to be tested before words. A sign
            // belongs to the number only right after an e: 1.5e-3 is one token, 1-3 is three.
            size_t end = i;
            while (end < sql.size() && (IsWordChar(sql[end]) || sql[end] == '.' ||
                                        ((sql[end] == '+' || sql[end] == '-') && Lower(sql[end - 1]) == 'e')))
                ++end;
            add(SqlToken::Kind::Number, i, end);
        } else if (c == '?' || c == ':' || c == '@' || (c == '$' && i + 1 < sql.size() && IsWordChar(sql[i + 1]))) {
            size_t end = i + 1;
            while (end < sql.size() && IsWordChar(sql[end])) ++end;
            add(SqlToken::Kind::Parameter, i, end);
        } else if (IsWordChar(c)) {
            size_t end = i;
            while (end < sql.size() && IsWordChar(sql[end])) ++end;
            add(SqlToken::Kind::Word, i, end);
        } else if (i + 1 < sql.size() && IsPairSymbol(sql.substr(i, 2))) {
            // Pairs are tried before single characters; otherwise <= would come out as two
            // symbols.
            add(SqlToken::Kind::Symbol, i, i + 2);
        } else {
            add(SqlToken::Kind::Symbol, i, i + 1);
        }
    }
    return tokens;
}

std::string QuoteIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    quoted += '"';
    return quoted;
}

}  // namespace adosql
