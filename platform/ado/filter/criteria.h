// Recordset filter criteria in ADO's syntax, parsed into a tree and
// evaluated over the recordset's rows in C++; no criteria text ever reaches
// SQL.
//
//   criteria   := or-clause
//   or-clause  := and-clause { OR and-clause }        (AND binds tighter)
//   and-clause := primary { AND primary }
//   primary    := "(" or-clause ")" | comparison
//   comparison := column ( op value | LIKE text | IS [NOT] NULL )
//   column     := Name | [Name with blanks]
//   op         := = | <> | < | > | <= | >=
//   value      := 'text' ('' is a quote) | number | NULL
//
// Texts compare without regard to letter case; LIKE takes * or % for any run
// of characters.
#pragma once

#include <memory>
#include <string_view>

#include "platform/ado/engine/cell.h"
#include "platform/ado/engine/folded_name_index.h"

namespace adosql::filter {

// The values of the row being tested, by column position.
class RowView {
public:
    virtual const Cell& Value(int column) const = 0;

protected:
    ~RowView() = default;
};

struct Node;

class Criteria {
public:
    // Throws AdoFailure(adErrInvalidArgument) for malformed criteria or an
    // unknown column; the description names the character position (from 1).
    static Criteria Parse(std::u16string_view text, const FoldedNameIndex& columns);

    bool Matches(const RowView& row) const;

private:
    explicit Criteria(std::shared_ptr<const Node> root) : m_root(std::move(root)) {}
    std::shared_ptr<const Node> m_root;
};

}  // namespace adosql::filter
