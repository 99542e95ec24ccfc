// The filter criteria a recordset's Filter takes: any text is parsed into
// criteria or refused with AdoFailure(adErrInvalidArgument), and criteria
// are then tested against rows holding every kind of value.
#include <array>

#include "fuzz_support.h"
#include "platform/ado.h"
#include "platform/ado/engine/ado_failure.h"
#include "platform/ado/filter/criteria.h"
#include "platform/wtext.h"

namespace {

using adosql::Cell;

class Row final : public adosql::filter::RowView {
public:
    explicit Row(std::array<Cell, 5> values) : m_values(std::move(values)) {}
    // at() throws std::out_of_range for a column outside the five. That is no AdoFailure, so the
    // harness does not catch it and a wrong column index from the criteria ends the run.
    const Cell& Value(int column) const override { return m_values.at(static_cast<size_t>(column)); }

private:
    std::array<Cell, 5> m_values;
};

const adosql::FoldedNameIndex& Columns()
{
    // The order here is the column number: a name's position must match the position of its cell
    // in each Row below.
    static const adosql::FoldedNameIndex columns({u"Server Name", u"Comment", u"Opens", u"Locks", u"Data"});
    return columns;
}

const std::vector<Row>& Rows()
{
    // The columns mix their kinds on purpose: Data holds a blob, a default Cell, a text and an
    // integer in turn, so one criterion meets several types. The extremes INT64_MIN, INT64_MAX,
    // 1e308 and -0.0 test number comparison, and the last name holds the wildcard characters
    // themselves.
    static const std::vector<Row> rows = {
        Row({Cell(WString(u"SRV1")), Cell(WString(u"O'Brien")), Cell(int64_t{3}), Cell(1.5), Cell(adosql::Blob{1, 2})}),
        Row({Cell(WString(u"srv2")), Cell(), Cell(int64_t{-1}), Cell(), Cell()}),
        Row({Cell(WString(u"")), Cell(WString(u"10")), Cell(INT64_MIN), Cell(1e308), Cell(WString(u"x"))}),
        Row({Cell(WString(u"*%\u00e9\u00c9")), Cell(WString(u"1e5")), Cell(INT64_MAX), Cell(-0.0), Cell(int64_t{0})}),
    };
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const WString text = FromUtf8(fuzz::Text(data, size));
    try {
        const auto criteria = adosql::filter::Criteria::Parse(text, Columns());
        // The answers are dropped; what counts is that matching ends without a crash. It runs
        // inside the try, so a refusal raised while matching must carry the same error code as one
        // raised by Parse.
        for (const Row& row : Rows()) criteria.Matches(row);
    } catch (const adosql::AdoFailure& failure) {
        if (failure.Code() != adErrInvalidArgument)
            fuzz::Broken("criteria refused with " + std::to_string(failure.Code()));
    }
    return 0;
}

namespace fuzz {

std::vector<Seed> Seeds()
{
    return {
        {"equal.txt", "[Server Name] = 'SRV1'"},
        {"quote.txt", "Comment = 'O''Brien' OR Comment IS NULL"},
        {"like.txt", "[Server Name] LIKE 's*v%' AND Comment Is Not Null"},
        {"numbers.txt", "(Opens >= 3 OR Locks < 1.5e2) AND (Opens <> -1 AND Data = NULL)"},
        {"nested.txt", "((Opens = 1) OR ((Locks <= 0.5) AND ([Comment] > 'a')))"},
    };
}

}  // namespace fuzz
