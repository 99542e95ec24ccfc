// Scripts for `run`: one statement a line,
//     use PROGID            selects the current object (created at first use, kept)
//     put NAME VALUE        sets a property of the current object
//     call MEMBER ARG...    calls a member and prints its results
//     call MEMBER ARG... -> NAME
//                           also keeps the object the member returned as NAME,
//                           which a later 'use NAME' selects
// with blank lines and lines starting with # ignored.  Tokens are separated
// by blanks; double quotes group blanks into a token, with \" and \\ as the
// only escapes, so Windows paths need no doubling.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "session.h"

namespace host {

struct Statement {
    enum class Kind { Use, Put, Call };
    size_t line = 0;
    Kind kind = Kind::Use;
    std::string name;             // PROGID, property or member
    std::vector<Literal> values;  // put: one; call: the arguments
    std::string keepAs;           // call: the name the returned object is kept under
};

// Throws UsageError (without the file and line, which the caller adds).
std::vector<std::string> SplitTokens(std::string_view line);

// The whole script, checked before anything runs.  Errors are UsageErrors
// that start with "NAME:LINE: ".
std::vector<Statement> ParseScript(std::istream& in, const std::string& scriptName);

// Runs the statements in order; the first failure stops the script with an
// error that starts with "NAME:LINE: ".
void RunScript(Session& session, const std::vector<Statement>& script, const std::string& scriptName,
               std::ostream& out);

}  // namespace host
