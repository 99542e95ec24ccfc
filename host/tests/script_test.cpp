/*
 * Checks the script reader at two levels: SplitTokens on single lines, and ParseScript, through
 * the Parse helper, on whole texts held in memory. The accepting tests compare tokens or statement
 * fields. The rejecting ones catch UsageError and compare its complete message, so a change of
 * wording in the reader has to be made here as well. The tests share no state and can run in any
 * order.
 */
#include "script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "errors.h"

namespace host {
namespace {

using Tokens = std::vector<std::string>;

TEST(ScriptTokens, BlanksSeparateAndQuotesGroup)
{
    // A quote may open in the middle of a token, so pre"fix and"post joins into the one token
    // prefix andpost. Two quotes with nothing between them still make a token, which is how an
    // empty text is passed, while an empty line makes none.
    const struct {
        const char* line;
        Tokens tokens;
    } cases[] = {
        {"call GetOS SERVER01", {"call", "GetOS", "SERVER01"}},
        {"  put\tName \t value  ", {"put", "Name", "value"}},
        {"put Name \"two words\"", {"put", "Name", "two words"}},
        {"call X \"\"", {"call", "X", ""}},
        {"call X \"say \\\"hi\\\"\"", {"call", "X", "say \"hi\""}},
        {"call X \"a\\\\b\"", {"call", "X", "a\\b"}},
        // Other backslashes stay, so Windows paths need no doubling.
        {"call X \"C:\\data\\db.mdb\"", {"call", "X", "C:\\data\\db.mdb"}},
        {"call X C:\\data\\db.mdb", {"call", "X", "C:\\data\\db.mdb"}},
        {"call X pre\"fix and\"post", {"call", "X", "prefix andpost"}},
        {"call X \"i4:5\"", {"call", "X", "i4:5"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitTokens(c.line), c.tokens);
    }
}

TEST(ScriptTokens, UnterminatedQuoteSaysWhere)
{
    try {
        SplitTokens("put Name \"open");
        // Reached only when nothing was thrown; without it an accepted line would pass the test in
        // silence.
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
        // Columns count from 1: put, a blank, Name and another blank fill columns 1 to 9.
        EXPECT_STREQ(error.what(), "unterminated quote starting at column 10");
    }
}

std::vector<Statement> Parse(const std::string& text)
{
    // No file is opened; s.txt is only the name that the error messages must repeat.
    std::istringstream in(text);
    return ParseScript(in, "s.txt");
}

TEST(ScriptParsing, StatementsKeepTheirLinesAndValues)
{
    auto script = Parse("\xEF\xBB\xBF# report run\r\n"
                        "use Corvane.MirelInfo\r\n"
                        "\r\n"
                        "   # indented comment\n"
                        "put IsMDB i4:1\n"
                        "call GetComputersInDomain DOM \"my db.mdb\" - \n");
    // Fatal, because the checks below index the vector.
    ASSERT_EQ(script.size(), 3u);
    EXPECT_EQ(script[0].kind, Statement::Kind::Use);
    EXPECT_EQ(script[0].line, 2u);
    EXPECT_EQ(script[0].name, "Corvane.MirelInfo");
    EXPECT_EQ(script[1].kind, Statement::Kind::Put);
    EXPECT_EQ(script[1].line, 5u);
    ASSERT_EQ(script[1].values.size(), 1u);
    EXPECT_EQ(script[1].values[0].kind, Literal::Kind::I4);
    EXPECT_EQ(script[1].values[0].i4, 1);
    EXPECT_EQ(script[2].line, 6u);
    ASSERT_EQ(script[2].values.size(), 3u);
    EXPECT_EQ(script[2].values[1].text, "my db.mdb");
    EXPECT_EQ(script[2].values[2].kind, Literal::Kind::Missing);
}

TEST(ScriptParsing, CallCanKeepTheReturnedObject)
{
    // Only a bare -> followed by a name keeps the result. The text: prefix turns the same two
    // characters into an ordinary value, so the second call keeps nothing.
    auto script = Parse("use A\ncall EditTask \"Weekly Report\" -> job\ncall Open text:->\nuse job\n");
    ASSERT_EQ(script.size(), 4u);
    EXPECT_EQ(script[1].keepAs, "job");
    ASSERT_EQ(script[1].values.size(), 1u);
    EXPECT_EQ(script[1].values[0].text, "Weekly Report");
    EXPECT_EQ(script[2].keepAs, "");
    EXPECT_EQ(script[2].values[0].text, "->");
    EXPECT_EQ(script[3].name, "job");
}

TEST(ScriptParsing, MistakesNameFileAndLine)
{
    // An error from the token splitter gets the file and line put in front of its column. A use
    // that comes later does not help an earlier put.
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"use A\nfrobnicate x\n", "s.txt:2: unknown statement 'frobnicate' (expected use, put or call)"},
        {"# nothing used yet\ncall GetOS x\n", "s.txt:2: 'call' before any 'use PROGID'"},
        {"\nput A b\nuse A\n", "s.txt:2: 'put' before any 'use PROGID'"},
        {"use\n", "s.txt:1: 'use' takes one PROGID, got 0"},
        {"use A B\n", "s.txt:1: 'use' takes one PROGID, got 2"},
        {"use A\nput Name\n", "s.txt:2: 'put' takes NAME and VALUE, got 1 operands"},
        {"use A\nput Name a b\n", "s.txt:2: 'put' takes NAME and VALUE, got 3 operands"},
        {"use A\ncall\n", "s.txt:2: 'call' needs a MEMBER"},
        {"use A\ncall EditTask x ->\n", "s.txt:2: '->' needs the NAME to keep the returned object under"},
        {"use A\n\n\ncall X i4:abc\n", "s.txt:4: bad literal 'i4:abc': expected a decimal or 0x hex number after 'i4:'"},
        {"use A\ncall X \"unterminated\n", "s.txt:2: unterminated quote starting at column 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            Parse(c.script);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_STREQ(error.what(), c.message);
            // The message already locates the mistake, so the error must not point to the help.
            EXPECT_FALSE(error.PointToHelp());
        }
    }
}

}  // namespace
}  // namespace host
