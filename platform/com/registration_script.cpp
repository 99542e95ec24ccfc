// The registration-script syntax (see the header) and the two walks over a
// parsed script.  The script is split into tokens first and replacements
// are made token by token, so a module path full of quotes or braces can
// never change the script's structure.
#include "platform/com/registration_script.h"

#include <cstdint>

#include "platform/wtext.h"

namespace comrt {
namespace {

// Both counts start at 1. A column is one UTF-16 unit, so a tab moves it by one. Tokens keep a
// copy, which lets the parser report places in the script although replacements have since changed
// the lengths.
struct Position {
    int line = 1;
    int column = 1;
};

// Thrown by the lexer and the parser alike and turned into an HRESULT in ParseRegistrationScript.
// It does not derive from std::exception, so a handler for that type would miss it.
struct ScriptError {
    Position at;
    std::string what;
};

std::string Describe(const Position& at)
{
    return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column);
}

// ---- Splitting the script into tokens ----

enum class TokenKind { Word, Quoted, Open, Close, Equals, End };

// The default kind matters: the lexer pushes a fresh Token unchanged as the End marker. Open,
// Close and Equals leave the text empty.
struct Token {
    TokenKind kind = TokenKind::End;
    WString text;  // Word and Quoted, replacements made
    Position at;
};

bool IsSpace(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }
bool IsHexDigit(WCHAR c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
// The terminating zero counts as an end, so loops that test this cannot run past the script. '%'
// is absent because it starts a replacement inside the word.
bool EndsBareWord(WCHAR c) { return c == 0 || IsSpace(c) || c == u'{' || c == u'}' || c == u'=' || c == u'\''; }

std::string Quote(const WString& text) { return "'" + ToUtf8(text) + "'"; }

std::string DescribeToken(const Token& token)
{
    switch (token.kind) {
        case TokenKind::Word:
            return Quote(token.text);
        case TokenKind::Quoted:
            return "the quoted text " + Quote(token.text);
        case TokenKind::Open:
            return "'{'";
        case TokenKind::Close:
            return "'}'";
        case TokenKind::Equals:
            return "'='";
        case TokenKind::End:
            break;
    }
    return "the end of the script";
}

// Walks the zero-terminated script once from front to back. Every read function starts on the
// first character of its piece and leaves the position just behind the last one.
class Lexer {
public:
    Lexer(const WCHAR* script, const std::vector<Replacement>& replacements)
        : text_(script), replacements_(replacements)
    {
    }

    // The list always finishes with one End token, even for an empty script. The parser's
    // lookahead depends on it.
    std::vector<Token> Run()
    {
        std::vector<Token> tokens;
        for (;;) {
            while (IsSpace(Current())) Advance();
            Token token;
            token.at = here_;
            WCHAR c = Current();
            if (c == 0) {
                tokens.push_back(token);
                return tokens;
            }
            if (c == u'\'') {
                token.kind = TokenKind::Quoted;
                token.text = ReadQuoted();
            } else if (c == u'{' && (IsHexDigit(Peek(1)) || Peek(1) == u'%')) {
                // A brace directly followed by a hexadecimal digit or '%' starts a name, not a
                // block: "{9CF8..." is a GUID and "{ val" opens a block. A block whose first entry
                // begins with a letter from A to F therefore needs a space or line break after the
                // brace.
                token.kind = TokenKind::Word;
                token.text = ReadBracedName();
            } else if (c == u'{' || c == u'}' || c == u'=') {
                token.kind = c == u'{' ? TokenKind::Open : c == u'}' ? TokenKind::Close : TokenKind::Equals;
                Advance();
            } else {
                token.kind = TokenKind::Word;
                token.text = ReadBareWord();
            }
            tokens.push_back(std::move(token));
        }
    }

private:
    WCHAR Current() const { return text_[pos_]; }
    WCHAR Peek(size_t ahead) const
    {
        // Stops at the terminator, so looking ahead near the end of the script yields 0 instead of
        // reading beyond it.
        for (size_t i = 0; i < ahead; ++i)
            if (text_[pos_ + i] == 0) return 0;
        return text_[pos_ + ahead];
    }
    void Advance()
    {
        // Callers advance only over a character they have seen to be non-zero. With "\r\n" the
        // '\r' still counts as a column and the '\n' starts the new line.
        if (text_[pos_] == u'\n') {
            ++here_.line;
            here_.column = 1;
        } else {
            ++here_.column;
        }
        ++pos_;
    }

    // Quoted text ends on its line: a missing quote is reported where the
    // text began instead of swallowing the rest of the script.
    WString ReadQuoted()
    {
        const Position start = here_;
        Advance();
        WString out;
        for (;;) {
            WCHAR c = Current();
            if (c == 0 || c == u'\n') throw ScriptError{start, "unterminated quoted text"};
            if (c == u'\'') {
                Advance();
                // A second quote right behind the first is a literal one: 'it''s' gives it's,
                // while '' alone gives empty text.
                if (Current() != u'\'') return out;
                out.push_back(u'\'');
                Advance();
            } else if (c == u'%') {
                // Spaces, braces and '=' may stand in a replacement name here; only a quote or the
                // end of the line or script cuts it short. A lone percent sign in text has to be
                // doubled: '100%%' gives 100%.
                out += ReadReplacement([](WCHAR ch) { return ch == 0 || ch == u'\n' || ch == u'\''; });
            } else {
                out.push_back(c);
                Advance();
            }
        }
    }

    // Never called on a character that ends a word, so it consumes at least one. The result can
    // still be empty if a replacement's value is, which is why the parser checks names for
    // emptiness.
    WString ReadBareWord()
    {
        WString out;
        while (!EndsBareWord(Current())) {
            if (Current() == u'%') {
                out += ReadReplacement(EndsBareWord);
            } else {
                out.push_back(Current());
                Advance();
            }
        }
        return out;
    }

    // {GUID} as a key name: everything up to the closing brace, with no
    // space in between.
    WString ReadBracedName()
    {
        const Position start = here_;
        WString out(1, u'{');
        Advance();
        for (;;) {
            WCHAR c = Current();
            if (c == u'}') {
                out.push_back(c);
                Advance();
                return out;
            }
            // Has to follow the test for '}', which EndsBareWord also accepts. A space, quote, '='
            // or second '{' inside the braces ends up here.
            if (EndsBareWord(c)) throw ScriptError{start, "unterminated braced name (no '}' before " + What(c) + ")"};
            if (c == u'%') {
                out += ReadReplacement(EndsBareWord);
            } else {
                out.push_back(c);
                Advance();
            }
        }
    }

    // Reads %NAME% from its opening '%'. `stop` tells which characters end the surrounding text,
    // so a missing second '%' is noticed there. The value is returned as it is and never scanned
    // again: percent signs, quotes or braces in it stay plain characters.
    template <class Stop>
    WString ReadReplacement(Stop stop)
    {
        const Position start = here_;
        Advance();
        WString name;
        while (Current() != u'%') {
            if (stop(Current()) || Current() == u'\n') throw ScriptError{start, "'%' without a closing '%'"};
            name.push_back(Current());
            Advance();
        }
        Advance();
        // Nothing between the two signs means "%%", the escape for one percent sign.
        if (name.empty()) return OLESTR("%");
        // Letter case is ignored, and the first matching entry wins.
        for (const Replacement& r : replacements_)
            if (EqualsNoCase(r.name, name.c_str())) return r.value;
        // A misspelt name is refused rather than written into the registry as literal text.
        throw ScriptError{start, "unknown replacement %" + ToUtf8(name) + "%"};
    }

    static std::string What(WCHAR c)
    {
        if (c == 0) return "the end of the script";
        if (IsSpace(c)) return "a space";
        return "'" + ToUtf8(WString(1, c)) + "'";
    }

    const WCHAR* text_;
    size_t pos_ = 0;
    Position here_;
    // Only a reference: the table must outlive the lexer.
    const std::vector<Replacement>& replacements_;
};

// ---- Parsing ----

bool IsKeyword(const Token& token, LPCOLESTR keyword)
{
    // Quoted text never matches, so a key that is really called Delete can be written as 'Delete'.
    return token.kind == TokenKind::Word && EqualsNoCase(token.text.c_str(), keyword);
}

// A braced GUID is a Word too, so it passes as a name.
bool IsName(const Token& token) { return token.kind == TokenKind::Word || token.kind == TokenKind::Quoted; }

// Reads decimal or 0x digits: "0x1F" starts at index 2 and gives 1, then 1 * 16 + 15 = 31. Empty
// text, signs and spaces are refused, and so is a bare "0x", which is too short for the prefix
// test and fails at the 'x' as decimal.
std::optional<DWORD> ParseNumber(const WString& text)
{
    int base = 10;
    size_t start = 0;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        base = 16;
        start = 2;
    }
    if (start == text.size()) return std::nullopt;
    uint64_t value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        WCHAR c = text[i];
        int digit = c >= u'0' && c <= u'9'                 ? c - u'0'
                    : base == 16 && c >= u'a' && c <= u'f' ? c - u'a' + 10
                    : base == 16 && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                           : -1;
        if (digit < 0) return std::nullopt;
        value = value * base + static_cast<uint64_t>(digit);
        // Tested after each digit, so the value is at most 0xFFFFFFFF before the next
        // multiplication and the 64-bit sum cannot overflow. 4294967295 passes, 4294967296 does
        // not.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<DWORD>(value);
}

// Recursive descent over the finished token list: ParseBlock and ParseKey call each other once per
// nesting level. The list is not altered after construction, so references to tokens stay valid
// while parsing goes on.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    std::vector<ScriptKey> Run()
    {
        std::vector<ScriptKey> keys;
        // Several root blocks may follow one another; their keys are collected in one list in
        // script order. A script without tokens yields no keys and is no error.
        while (Peek().kind != TokenKind::End) {
            const Token& root = Next();
            if (root.kind != TokenKind::Word)
                throw ScriptError{root.at, "expected a root key (HKCR), found " + DescribeToken(root)};
            if (!IsKeyword(root, OLESTR("HKCR")) && !IsKeyword(root, OLESTR("HKEY_CLASSES_ROOT")))
                throw ScriptError{root.at, "unknown root key " + Quote(root.text) + " (only HKCR can be written)"};
            const Token& open = Next();
            if (open.kind != TokenKind::Open)
                throw ScriptError{open.at, "expected '{' after " + Quote(root.text) + ", found " + DescribeToken(open)};
            ParseBlock(open, keys, nullptr);
        }
        return keys;
    }

private:
    const Token& Peek() const { return tokens_[next_]; }
    const Token& Next()
    {
        const Token& token = tokens_[next_];
        if (next_ + 1 < tokens_.size()) ++next_;  // the End token repeats
        return token;
    }

    // `values` is null for the root key's block, which takes keys only.
    void ParseBlock(const Token& open, std::vector<ScriptKey>& keys,
                    std::vector<std::pair<WString, RegistryValue>>* values)
    {
        for (;;) {
            const Token& token = Peek();
            if (token.kind == TokenKind::End)
                throw ScriptError{token.at, "missing '}' to close the '{' at " + Describe(open.at)};
            if (token.kind == TokenKind::Close) {
                Next();
                return;
            }
            // `val` followed by a name is a named value; otherwise a key
            // may well be called val.
            if (IsKeyword(token, OLESTR("val")) && IsName(tokens_[next_ + 1])) {
                // Run passes null for the root block, so this is reached only directly below HKCR.
                if (!values) throw ScriptError{token.at, "named values cannot be set on the root key"};
                Next();
                ParseNamedValue(*values);
            } else {
                keys.push_back(ParseKey());
            }
        }
    }

    // Called with `val` consumed and a name known to come next, so the kind of the first token
    // needs no check. A name given twice is kept twice, in script order.
    void ParseNamedValue(std::vector<std::pair<WString, RegistryValue>>& values)
    {
        const Token& name = Next();
        if (name.text.empty())
            throw ScriptError{name.at, "empty value name (use '= s ...' after the key for its default value)"};
        const Token& equals = Next();
        if (equals.kind != TokenKind::Equals)
            throw ScriptError{equals.at, "expected '=' after the value name " + Quote(name.text) + ", found " +
                                             DescribeToken(equals)};
        values.emplace_back(name.text, ParseTypedValue());
    }

    ScriptKey ParseKey()
    {
        ScriptKey key;
        const Token& first = Peek();
        if (first.kind == TokenKind::Word) {
            if (IsKeyword(first, OLESTR("NoRemove"))) key.modifier = KeyModifier::NoRemove;
            if (IsKeyword(first, OLESTR("ForceRemove"))) key.modifier = KeyModifier::ForceRemove;
            if (IsKeyword(first, OLESTR("Delete"))) key.modifier = KeyModifier::Delete;
        }
        // An unquoted modifier word in first place is always taken as a modifier, never as the
        // key's name.
        if (key.modifier != KeyModifier::None) {
            Next();
            const Token& second = Peek();
            // A key with such a name can still follow a modifier if it is quoted: Delete
            // 'NoRemove'.
            if (IsKeyword(second, OLESTR("NoRemove")) || IsKeyword(second, OLESTR("ForceRemove")) ||
                IsKeyword(second, OLESTR("Delete")))
                throw ScriptError{second.at, "only one of NoRemove, ForceRemove and Delete can be given"};
            // Reading one token further stays in bounds: `second` is a Word here, so at least the
            // End token comes after it.
            if (IsKeyword(second, OLESTR("val")) && IsName(tokens_[next_ + 1]))
                throw ScriptError{first.at, Quote(first.text) + " applies to keys, not to named values"};
        }
        const Token& name = Next();
        if (!IsName(name)) throw ScriptError{name.at, "expected a key name, found " + DescribeToken(name)};
        if (name.text.empty()) throw ScriptError{name.at, "empty key name"};
        // Each entry is one level; deeper keys are written as nested blocks. The test sees the
        // name with its replacements made, so a value containing a backslash is refused as well.
        if (name.text.find(u'\\') != WString::npos) throw ScriptError{name.at, "a key name cannot contain '\\'"};
        key.name = name.text;

        bool hasValue = false;
        bool hasBlock = false;
        if (Peek().kind == TokenKind::Equals) {
            Next();
            key.defaultValue = ParseTypedValue();
            hasValue = true;
        }
        if (Peek().kind == TokenKind::Open) {
            const Token& open = Next();
            // The registry itself stops at 512 levels; the walks over the
            // parsed keys go as deep as the script does.
            if (++depth_ > kMaxDepth)
                throw ScriptError{open.at, "keys nested more than " + std::to_string(kMaxDepth) + " levels deep"};
            ParseBlock(open, key.subkeys, &key.values);
            // Not reached when ParseBlock throws, which does no harm because the error abandons
            // the whole parse.
            --depth_;
            hasBlock = true;
        }
        if (key.modifier == KeyModifier::Delete && (hasValue || hasBlock))
            throw ScriptError{first.at, "a Delete key takes neither a value nor a block"};
        // A bare word with nothing after it, followed on the same line by
        // another name, is almost always a misspelt modifier
        // ("Noremove CLSID" is fine, "NoRemoved CLSID" is not).
        if (key.modifier == KeyModifier::None && name.kind == TokenKind::Word && !hasValue && !hasBlock) {
            // Plain keys with neither value nor block therefore need a line each. Quoting the
            // first name lifts the rule, since only bare words are checked.
            const Token& after = Peek();
            if (IsName(after) && after.at.line == name.at.line)
                throw ScriptError{name.at,
                                  "unknown modifier " + Quote(name.text) + " (NoRemove, ForceRemove or Delete)"};
        }
        return key;
    }

    RegistryValue ParseTypedValue()
    {
        const Token& type = Next();
        // Separates a value that is absent from one that has the wrong form; quoted text or a
        // second '=' falls through to the next check.
        if (type.kind == TokenKind::Open || type.kind == TokenKind::Close || type.kind == TokenKind::End)
            throw ScriptError{type.at, "missing value after '=', found " + DescribeToken(type)};
        if (type.kind != TokenKind::Word)
            throw ScriptError{type.at, "expected a value type (s or d) after '=', found " + DescribeToken(type)};
        RegistryValue value;
        if (IsKeyword(type, OLESTR("s"))) {
            const Token& text = Next();
            if (text.kind != TokenKind::Quoted)
                throw ScriptError{text.at, "expected quoted text after 's', found " + DescribeToken(text)};
            value.type = RegistryValue::Type::String;
            value.text = text.text;
            return value;
        }
        if (IsKeyword(type, OLESTR("d"))) {
            const Token& number = Next();
            if (!IsName(number))
                throw ScriptError{number.at, "expected a number after 'd', found " + DescribeToken(number)};
            std::optional<DWORD> parsed = ParseNumber(number.text);
            if (!parsed)
                throw ScriptError{number.at, "invalid number " + Quote(number.text) +
                                                 " (decimal or 0x hexadecimal, at most 4294967295)"};
            value.type = RegistryValue::Type::DWord;
            value.number = *parsed;
            return value;
        }
        // Types known from ATL's own script syntax get a message of their own, so they are not
        // mistaken for typing errors.
        if (IsKeyword(type, OLESTR("b")) || IsKeyword(type, OLESTR("m")))
            throw ScriptError{type.at, "value type " + Quote(type.text) + " is not supported (only s and d)"};
        throw ScriptError{type.at, "unknown value type " + Quote(type.text) + " (s or d)"};
    }

    // Also bounds the recursion of the parser and of both walks. The root block is not counted:
    // 512 nested key blocks pass, the 513th is refused.
    static constexpr int kMaxDepth = 512;

    std::vector<Token> tokens_;
    size_t next_ = 0;
    int depth_ = 0;
};

// ---- Applying the script ----

void Register(const std::vector<ScriptKey>& keys, ScriptTargetKey& parent)
{
    for (const ScriptKey& entry : keys) {
        if (entry.modifier == KeyModifier::Delete) {
            parent.DeleteSubkey(entry.name);
            continue;
        }
        // ForceRemove clears whatever an earlier version left below the key.
        if (entry.modifier == KeyModifier::ForceRemove) parent.DeleteSubkey(entry.name);
        // An existing key is reused with its other contents, so an entry with NoRemove and one
        // without a modifier register alike. They differ only in Unregister.
        std::unique_ptr<ScriptTargetKey> key = parent.CreateSubkey(entry.name);
        // The empty name addresses the default value. Without one in the script, whatever the key
        // already has stays.
        if (entry.defaultValue) key->SetValue(WString(), *entry.defaultValue);
        for (const auto& [name, value] : entry.values) key->SetValue(name, value);
        Register(entry.subkeys, *key);
    }
}

// Removes what the script wrote and nothing else: keys the script does not
// name are kept, and a key the script names stays as long as something
// from elsewhere is still in it.  A NoRemove key is shared (CLSID, say): it
// stays, with its default value, while its script-named contents go.
void Unregister(const std::vector<ScriptKey>& keys, ScriptTargetKey& parent)
{
    for (const ScriptKey& entry : keys) {
        if (entry.modifier == KeyModifier::Delete) continue;  // an action of registration only
        std::unique_ptr<ScriptTargetKey> key = parent.OpenSubkey(entry.name);
        // Nothing to undo below an absent key, so unregistering a second time, or after a partial
        // registration, goes through.
        if (!key) continue;
        if (entry.modifier == KeyModifier::ForceRemove) {
            // The handle is closed before the parent deletes the key. The whole subtree then goes,
            // including entries the script does not name.
            key.reset();
            parent.DeleteSubkey(entry.name);
            continue;
        }
        // Subkeys go first, because the key can only count as empty once they are gone. For Foo =
        // s 'x' { Bar }, Bar is removed, then Foo's default value, and then Foo itself.
        Unregister(entry.subkeys, *key);
        for (const auto& value : entry.values) key->DeleteValue(value.first);
        if (entry.modifier == KeyModifier::NoRemove) continue;
        // Deleted only if the script sets one. A default value from elsewhere remains and keeps
        // the key from being empty.
        if (entry.defaultValue) key->DeleteValue(WString());
        const bool empty = key->IsEmpty();
        key.reset();  // closed before its parent removes it
        if (empty) parent.DeleteSubkey(entry.name);
    }
}

}  // namespace

// `script` must not be null; the lexer reads it without a check. On a script error `keys` is left
// empty, while other exceptions, such as std::bad_alloc, pass to the caller.
HRESULT ParseRegistrationScript(LPCOLESTR script, std::initializer_list<Replacement> replacements, LPCOLESTR source,
                                std::vector<ScriptKey>& keys)
{
    keys.clear();
    try {
        // The lexer finishes before the parser starts, so an unterminated quote near the end is
        // reported ahead of a grammar error further up. The temporary replacement table lives
        // until the end of this statement, long enough for the lexer's reference.
        keys = Parser(Lexer(script, std::vector<Replacement>(replacements)).Run()).Run();
        return S_OK;
    } catch (const ScriptError& failure) {
        const WString text = FromUtf8(Describe(failure.at) + ": " + failure.what);
        return ReportError(source, IID_NULL, text.c_str(), DISP_E_EXCEPTION);
    }
}

// An exception from the target ends the walk where it stands, with earlier changes already made.
// Applying all or nothing is up to the caller, as when the walk edits an in-memory tree that is
// stored afterwards.
void ApplyRegistrationScript(const std::vector<ScriptKey>& keys, bool doRegister, ScriptTargetKey& root)
{
    if (doRegister)
        Register(keys, root);
    else
        Unregister(keys, root);
}

}  // namespace comrt
