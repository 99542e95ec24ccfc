/*
 * Parses a script into statements and runs them against a Session. ParseScript reads line by line,
 * splits each with SplitTokens and lets ParseStatement check it, so a malformed line is reported
 * before the first statement has any effect. RunScript then keeps one current object, which 'use'
 * selects and 'put' and 'call' act on. The inner functions throw errors without a position; the
 * two outer ones catch them and put script name and line in front.
 */
#include "script.h"

#include "errors.h"
#include "invoke.h"
#include "print.h"

namespace host {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Where(const std::string& scriptName, size_t line)
{
    return scriptName + ":" + std::to_string(line) + ": ";
}

// Needs at least one token, which ParseScript ensures by skipping blank lines. The operand counts
// are checked before tokens[1] and tokens[2] are read.
Statement ParseStatement(const std::vector<std::string>& tokens, size_t line, bool haveObject)
{
    Statement statement;
    statement.line = line;
    const std::string& word = tokens[0];
    size_t operands = tokens.size() - 1;
    if (word == "use") {
        if (operands != 1) throw UsageError("'use' takes one PROGID, got " + std::to_string(operands));
        statement.kind = Statement::Kind::Use;
    } else if (word == "put") {
        if (operands != 2) throw UsageError("'put' takes NAME and VALUE, got " + std::to_string(operands) + " operands");
        statement.kind = Statement::Kind::Put;
        statement.values.push_back(ParseLiteral(tokens[2]));
    } else if (word == "call") {
        if (operands < 1) throw UsageError("'call' needs a MEMBER");
        statement.kind = Statement::Kind::Call;
        size_t end = tokens.size();
        // "... -> NAME" keeps the returned object (a literal "->" argument is written text:->).
        if (end >= 4 && tokens[end - 2] == "->") {
            // For "call GetJob -> job" there are four tokens: keepAs becomes "job" and end drops
            // from 4 to 2, so the loop below finds no arguments. With "call GetJob ->" there are
            // three, and the branch below rejects it.
            statement.keepAs = tokens[end - 1];
            end -= 2;
        } else if (end >= 3 && tokens[end - 1] == "->") {
            throw UsageError("'->' needs the NAME to keep the returned object under");
        }
        for (size_t i = 2; i < end; ++i) statement.values.push_back(ParseLiteral(tokens[i]));
    } else {
        throw UsageError("unknown statement '" + word + "' (expected use, put or call)");
    }
    // RunScript relies on this check: it uses the current object in 'put' and 'call' without
    // testing for null.
    if (statement.kind != Statement::Kind::Use && !haveObject)
        throw UsageError("'" + word + "' before any 'use PROGID'");
    statement.name = tokens[1];
    return statement;
}

// The object among a call's results (its return value when that is one)
// becomes the kept object of that name.
void KeepReturnedObject(Session& session, const Statement& statement, const std::vector<Output>& outputs)
{
    // The first non-null object in the order of the outputs is kept; later ones are ignored.
    for (const Output& output : outputs) {
        const VARIANT& value = *output.value->Get();
        if (value.vt == VT_DISPATCH && value.pdispVal) {
            // Attach takes over a reference without adding one, and the output still holds its
            // own, so the kept object needs this extra one.
            value.pdispVal->AddRef();
            session.Keep(statement.keepAs, ComPtr<IDispatch>::Attach(value.pdispVal));
            return;
        }
    }
    throw Failure("'" + statement.name + "' returned no object to keep as '" + statement.keepAs + "'");
}

}  // namespace

std::vector<std::string> SplitTokens(std::string_view line)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        // A token starts empty and is added even if it stays so, which is how "" passes an empty
        // argument.
        std::string token;
        // Quoted parts may sit anywhere in a token: a"b c"d is one token.
        while (i < line.size() && !IsBlank(line[i])) {
            if (line[i] != '"') {
                token += line[i++];
                continue;
            }
            // Remembers where the quote opened for the error message, which counts columns from 1.
            size_t open = i++;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character stays: "C:\data" keeps its one backslash,
                // while "a\"b" gives a"b. A quoted path that ends in a backslash needs that one
                // doubled, or it would escape the closing quote.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                token += c;
            }
            if (!closed) throw UsageError("unterminated quote starting at column " + std::to_string(open + 1));
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::vector<Statement> ParseScript(std::istream& in, const std::string& scriptName)
{
    std::vector<Statement> script;
    std::string text;
    bool haveObject = false;
    for (size_t number = 1; std::getline(in, text); ++number) {
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a BOM from Windows editors
        // getline removes just the "\n", so a line from a Windows file still ends in "\r", which
        // would otherwise become part of the last token.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        size_t first = text.find_first_not_of(" \t");
        // A # starts a comment as the first non-blank character of a line; further on it is
        // ordinary text.
        if (first == std::string::npos || text[first] == '#') continue;
        try {
            std::vector<std::string> tokens = SplitTokens(text);
            script.push_back(ParseStatement(tokens, number, haveObject));
            // Set after the statement was parsed, so it counts for the lines that follow.
            if (script.back().kind == Statement::Kind::Use) haveObject = true;
        } catch (const UsageError& error) {
            throw UsageError(Where(scriptName, number) + error.what(), false);
        }
    }
    // The loop ends both at the end of the input and on a read error; without this test a script
    // that was partly read would run as if complete.
    if (in.bad()) throw Failure("cannot read the script " + scriptName);
    return script;
}

void RunScript(Session& session, const std::vector<Statement>& script, const std::string& scriptName,
               std::ostream& out)
{
    DispObject* current = nullptr;
    for (const Statement& statement : script) {
        try {
            switch (statement.kind) {
            case Statement::Kind::Use:
                // A name the script kept wins over a ProgID.
                current = session.Kept(statement.name);
                if (!current) current = &session.Object(statement.name);
                break;
            case Statement::Kind::Put:
                Execute(PreparePut(*current, statement.name, statement.values.front()), session.Values());
                break;
            case Statement::Kind::Call: {
                std::vector<Output> outputs =
                    Execute(PrepareCall(*current, statement.name, statement.values), session.Values());
                // Printing comes before keeping, so the results are written even when there turns
                // out to be no object to keep.
                for (const Output& output : outputs) PrintValue(out, output.name, *output.value->Get());
                if (!statement.keepAs.empty()) KeepReturnedObject(session, statement, outputs);
                break;
            }
            }
            // Flushes after each statement, so its results are out before the next one runs.
            out.flush();
        } catch (const UsageError& error) {
            // Both handlers rethrow the type they caught, so a caller can still tell a usage error
            // from a failure.
            throw UsageError(Where(scriptName, statement.line) + error.what(), false);
        } catch (const Failure& error) {
            throw Failure(Where(scriptName, statement.line) + error.what());
        }
    }
}

}  // namespace host
