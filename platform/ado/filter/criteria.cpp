// Parsing (recursive descent over the tokens) and evaluation of filter
// criteria.
#include "platform/ado/filter/criteria.h"

#include <string>
#include <vector>

#include "platform/ado/engine/value_conversion.h"
#include "platform/ado/filter/criteria_tokens.h"
#include "platform/wtext.h"

namespace adosql::filter {

// The operators a criterion can use. Test handles the two null checks and Like on their own and
// decides the other six from the sign of Order.
enum class Comparison { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like, IsNull, IsNotNull };

// One node of the parsed criteria: either a joining node with two or more operands or a single
// comparison. The column is kept as a position, so the tree fits only rows whose columns are in
// the order of the index it was parsed with.
struct Node {
    enum class Kind { And, Or, Compare };
    Kind kind;
    std::vector<std::unique_ptr<Node>> operands;  // And, Or: flat, so long chains need no deep recursion
    int column = -1;                              // Compare
    Comparison comparison = Comparison::Equal;
    Cell value;  // null, integer, real or text
};

namespace {

using Kind = CriteriaToken::Kind;

// Each grammar level is a method: OrClause chains AndClause, which chains Primary, which is a
// group in parentheses or a Compare. AND therefore binds tighter, and a = 1 OR b = 2 AND c = 3
// reads as a = 1 OR (b = 2 AND c = 3). The first error throws, so a tree is returned only for text
// that parsed to its end.
class Parser {
public:
    Parser(std::vector<CriteriaToken> tokens, const FoldedNameIndex& columns)
        : m_tokens(std::move(tokens)), m_columns(columns)
    {
    }

    std::unique_ptr<Node> Criteria()
    {
        // Empty criteria are refused here, with a clearer message than the missing column name
        // Compare would report.
        if (Peek().kind == Kind::End) FailCriteria("expected a comparison", Peek().position);
        auto root = OrClause();
        if (Peek().kind != Kind::End) {
            // OrClause stops at the first token it cannot use; a closing parenthesis left at this
            // level was never opened.
            if (Peek().kind == Kind::Close) FailCriteria("unbalanced ')'", Peek().position);
            FailCriteria("expected AND or OR", Peek().position);
        }
        return root;
    }

private:
    // There is no bounds check: the token list has to finish with an End token. Wherever Take may
    // meet that token the parser fails at once, so m_at does not run past it.
    const CriteriaToken& Peek() const { return m_tokens[m_at]; }
    // The reference stays valid while parsing goes on, because m_tokens is not changed after
    // construction.
    const CriteriaToken& Take() { return m_tokens[m_at++]; }

    // A run of operands joined by one keyword; a single operand stands alone.
    template <class Operand>
    std::unique_ptr<Node> Chain(Node::Kind kind, std::u16string_view keyword, Operand operand)
    {
        auto first = (this->*operand)();
        // A lone operand is returned without a wrapper, so a joining node has at least two
        // operands.
        if (!Peek().IsKeyword(keyword)) return first;
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->operands.push_back(std::move(first));
        while (Peek().IsKeyword(keyword)) {
            Take();
            node->operands.push_back((this->*operand)());
        }
        return node;
    }

    std::unique_ptr<Node> OrClause() { return Chain(Node::Kind::Or, u"OR", &Parser::AndClause); }
    std::unique_ptr<Node> AndClause() { return Chain(Node::Kind::And, u"AND", &Parser::Primary); }

    std::unique_ptr<Node> Primary()
    {
        if (Peek().kind == Kind::Open) {
            const size_t position = Take().position;
            // Bounds the recursion of the parser and of Evaluate, which follows the same nesting.
            // A hundred open groups are accepted and the next one is refused.
            if (++m_depth > kMaxDepth) FailCriteria("parentheses nested too deeply", position);
            auto inner = OrClause();
            if (Peek().kind != Kind::Close) FailCriteria("expected ')'", Peek().position);
            Take();
            // Only groups still open count, so many groups side by side do not use up the limit.
            --m_depth;
            return inner;
        }
        return Compare();
    }

    std::unique_ptr<Node> Compare()
    {
        const CriteriaToken& name = Take();
        if (name.kind != Kind::Name || name.IsKeyword(u"AND") || name.IsKeyword(u"OR") || name.IsKeyword(u"NULL"))
            FailCriteria("expected a column name", name.position);
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Compare;
        node->column = m_columns.Find(name.text);
        // Find gives a negative number for an unknown name; stopping here means evaluation never
        // sees an invalid column.
        if (node->column < 0) FailCriteria("unknown column '" + ToUtf8(name.text) + "'", name.position);

        const CriteriaToken& op = Take();
        if (op.IsKeyword(u"LIKE")) {
            node->comparison = Comparison::Like;
            const CriteriaToken& pattern = Take();
            // Only quoted text is accepted, and Test relies on that when it takes the pattern out
            // as a WString.
            if (pattern.kind != Kind::Text) FailCriteria("expected a quoted pattern after LIKE", pattern.position);
            node->value = pattern.text;
        } else if (op.IsKeyword(u"IS")) {
            // The value stays null for both IS forms; Test answers them before it looks at it.
            node->comparison = Comparison::IsNull;
            if (Peek().IsKeyword(u"NOT")) {
                Take();
                node->comparison = Comparison::IsNotNull;
            }
            const CriteriaToken& null = Take();
            if (!null.IsKeyword(u"NULL")) FailCriteria("expected NULL", null.position);
        } else if (op.kind == Kind::Operator) {
            node->comparison = OperatorOf(op.text);
            node->value = Value();
        } else {
            FailCriteria("expected a comparison operator", op.position);
        }
        return node;
    }

    // Any text other than the five tested counts as >=, so a new operator in the tokenizer needs
    // its own line here.
    static Comparison OperatorOf(const WString& text)
    {
        if (text == u"=") return Comparison::Equal;
        if (text == u"<>") return Comparison::NotEqual;
        if (text == u"<") return Comparison::Less;
        if (text == u">") return Comparison::Greater;
        if (text == u"<=") return Comparison::LessEqual;
        return Comparison::GreaterEqual;
    }

    Cell Value()
    {
        const CriteriaToken& token = Take();
        if (token.kind == Kind::Text) return token.text;
        if (token.IsKeyword(u"NULL")) return std::monostate{};
        if (token.kind == Kind::Number) {
            int64_t whole = 0;
            // Integers are tried first so that they compare exactly. 1.5 fails there and becomes a
            // real, and so does 9223372036854775808, one beyond int64_t.
            if (ParseInteger(token.text, whole)) return whole;
            double real = 0;
            if (ParseReal(token.text, real)) return real;
            FailCriteria("malformed number", token.position);
        }
        FailCriteria("expected a value (a quoted text, a number or NULL)", token.position);
    }

    static constexpr int kMaxDepth = 100;

    std::vector<CriteriaToken> m_tokens;
    const FoldedNameIndex& m_columns;
    size_t m_at = 0;
    int m_depth = 0;
};

// ---- Evaluation ----

int CompareFolded(std::u16string_view a, std::u16string_view b)
{
    // Compares code unit by code unit after folding; if one text is the start of the other, the
    // shorter comes first, so "ab" is before "ABC".
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t fa = FoldCase(a[i]), fb = FoldCase(b[i]);
        if (fa != fb) return fa < fb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// * and % stand for any run of characters; everything else matches itself
// without regard to letter case.
bool LikeMatch(std::u16string_view text, std::u16string_view pattern)
{
    size_t t = 0, p = 0;
    size_t starAt = std::u16string_view::npos, resumeAt = 0;
    while (t < text.size()) {
        // The wildcard is tested before the literal match, so a * in the pattern stays a wildcard
        // even where the text has a * too. It first stands for nothing, and its place is
        // remembered.
        if (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%')) {
            starAt = p++;
            resumeAt = t;
        } else if (p < pattern.size() && FoldCase(pattern[p]) == FoldCase(text[t])) {
            ++p;
            ++t;
        } else if (starAt != std::u16string_view::npos) {
            // On a mismatch the latest wildcard takes one more character and matching resumes
            // behind it. With "a*bd" on "abcbd" the first b is followed by c, so * grows to "bc"
            // and the rest matches. Earlier wildcards need no second try, as the latest can absorb
            // whatever they would have.
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%')) ++p;
    // The text is used up, so only wildcards may remain: "ab*" matches "ab", but "abc" does not.
    return p == pattern.size();
}

bool AsNumber(const Cell& cell, double& number)
{
    if (auto* i = std::get_if<int64_t>(&cell)) {
        number = static_cast<double>(*i);
        return true;
    }
    if (auto* d = std::get_if<double>(&cell)) {
        number = *d;
        return true;
    }
    // Numeric text counts as a number here; null and blobs do not.
    if (auto* t = std::get_if<WString>(&cell)) return ParseReal(*t, number);
    return false;
}

WString AsText(const Cell& cell)
{
    if (auto* t = std::get_if<WString>(&cell)) return *t;
    if (auto* i = std::get_if<int64_t>(&cell)) return NumberText(*i);
    if (auto* d = std::get_if<double>(&cell)) return NumberText(*d);
    return WString();
}

bool IsNumber(const Cell& cell)
{
    return std::holds_alternative<int64_t>(cell) || std::holds_alternative<double>(cell);
}

// The order of a row's value against the criteria's value: numerically when
// either is a number and both read as numbers, else as texts.
int Order(const Cell& stored, const Cell& given)
{
    // Two integers are compared as they are, since large neighbours can become equal once turned
    // into doubles.
    if (auto* a = std::get_if<int64_t>(&stored))
        if (auto* b = std::get_if<int64_t>(&given)) return *a < *b ? -1 : (*a > *b ? 1 : 0);
    double a = 0, b = 0;
    // A stored text "10" is above the number 9, but below the quoted '9', because two texts
    // compare as texts. A stored "abc" against 5 is not numeric and falls back to text.
    if ((IsNumber(stored) || IsNumber(given)) && AsNumber(stored, a) && AsNumber(given, b))
        return a < b ? -1 : (a > b ? 1 : 0);
    return CompareFolded(AsText(stored), AsText(given));
}

bool Test(const Node& node, const Cell& stored)
{
    switch (node.comparison) {
        case Comparison::IsNull:
            return IsNull(stored);
        case Comparison::IsNotNull:
            return !IsNull(stored);
        default:
            break;
    }
    // = NULL and <> NULL act as IS NULL and IS NOT NULL; the ordering operators never match null.
    if (IsNull(node.value)) {
        if (node.comparison == Comparison::Equal) return IsNull(stored);
        if (node.comparison == Comparison::NotEqual) return !IsNull(stored);
        return false;
    }
    // A null or blob in the row fails every comparison with a value, <> included: a row with null
    // does not match x <> 5.
    if (IsNull(stored) || std::holds_alternative<Blob>(stored)) return false;
    // Numbers are matched by their text, so 42 is LIKE '4*'.
    if (node.comparison == Comparison::Like) return LikeMatch(AsText(stored), std::get<WString>(node.value));
    const int order = Order(stored, node.value);
    switch (node.comparison) {
        case Comparison::Equal:
            return order == 0;
        case Comparison::NotEqual:
            return order != 0;
        case Comparison::Less:
            return order < 0;
        case Comparison::Greater:
            return order > 0;
        case Comparison::LessEqual:
            return order <= 0;
        case Comparison::GreaterEqual:
            return order >= 0;
        default:
            return false;
    }
}

// Stops at the first operand that settles the result, so later columns of the row are not read.
// Recursion follows only the nesting of groups, not the length of a chain.
bool Evaluate(const Node& node, const RowView& row)
{
    switch (node.kind) {
        case Node::Kind::And:
            for (const auto& operand : node.operands)
                if (!Evaluate(*operand, row)) return false;
            return true;
        case Node::Kind::Or:
            for (const auto& operand : node.operands)
                if (Evaluate(*operand, row)) return true;
            return false;
        case Node::Kind::Compare:
            return Test(node, row.Value(node.column));
    }
    return false;
}

}  // namespace

// All syntax and column errors surface here, before any row is tested. The index is used only
// during the parse, as the nodes keep column positions.
Criteria Criteria::Parse(std::u16string_view text, const FoldedNameIndex& columns)
{
    Parser parser(TokenizeCriteria(text), columns);
    return Criteria(parser.Criteria());
}

bool Criteria::Matches(const RowView& row) const { return Evaluate(*m_root, row); }

}  // namespace adosql::filter
