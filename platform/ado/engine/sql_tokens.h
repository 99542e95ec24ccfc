// A small tokenizer for SQL text, enough to recognise the shape of a
// recordset source ("select * from <table> ..."), to find where the table
// name ends and to tell whether text is only blanks and comments.  SQLite
// itself compiles the statement; this never decides what SQL means.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace adosql {

struct SqlToken {
    enum class Kind {
        Word,        // a bare word: keyword or identifier
        QuotedName,  // "name", [name] or `name`
        String,      // 'text'
        Number,
        Parameter,  // ?, ?NNN, :name, @name, $name
        Symbol,     // operators and punctuation
    };
    Kind kind;
    std::string_view text;  // as written
    size_t offset;          // byte offset in the SQL text
    size_t end;             // offset just past the token

    bool IsName() const { return kind == Kind::Word || kind == Kind::QuotedName; }
    bool IsWord(std::string_view keyword) const;  // a bare word equal to `keyword`, any letter case
    bool IsSymbol(std::string_view symbol) const { return kind == Kind::Symbol && text == symbol; }
    // The identifier a name token stands for, quotes removed.
    std::string Name() const;
};

// Blanks and comments are skipped.  An unterminated quote or comment runs to
// the end of the text (SQLite refuses such text anyway).
std::vector<SqlToken> TokenizeSql(std::string_view sql);

// An identifier in double quotes, safe to splice into SQL text.
std::string QuoteIdentifier(std::string_view name);

}  // namespace adosql
