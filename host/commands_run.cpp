// run: a script of use / put / call lines against objects kept for the
// whole script.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "commands.h"
#include "errors.h"
#include "script.h"

namespace host {
namespace {

// The forms of values are only summed up here; the help of the call command explains them in full.
const char* const kRunHelp =
    "Usage: corvane-host run SCRIPT\n"
    "\n"
    "Runs the statements of the file SCRIPT ('-' reads standard input), one\n"
    "a line:\n"
    "  use PROGID           make PROGID's object the current one; each ProgID's\n"
    "                       object is created at its first use and kept for the\n"
    "                       whole script, so settings carry over between calls\n"
    "  put NAME VALUE       set a property of the current object\n"
    "  call MEMBER ARG...   call a member and print its results as 'call' does\n"
    "  call MEMBER ARG... -> NAME\n"
    "                       also keep the object the member returned as NAME;\n"
    "                       'use NAME' then makes it the current object\n"
    "Blank lines and lines starting with # are ignored.  Tokens are separated\n"
    "by blanks; a double-quoted part may hold blanks, with \\\" and \\\\ as\n"
    "escapes.  Values are written as for 'call' (text, text:..., i4:N, ui4:N,\n"
    "bool:true|false, -).\n"
    "\n"
    "The statements and values are checked before the script starts (argument\n"
    "counts when a statement is reached); a mistake (status 2) or a failed\n"
    "statement (status 1) is reported as SCRIPT:LINE: ... and stops the script.\n"
    "\n"
    "Example script:\n"
    "  use Corvane.MirelInfo\n"
    "  put ErrorLogFileName \"/tmp/corvane errors.log\"\n"
    "  call GetOS SERVER01\n";

// Reads the whole script into statements first and runs them afterwards, so a mistake that
// ParseScript reports stops the command before the first statement has any effect. A failing
// statement leaves by exception, so the success status is reached only when the script ran to its
// end.
int RunRun(Session& session, Args args)
{
    if (args.empty()) throw UsageError("missing SCRIPT");
    if (args.size() > 1) throw UsageError("expected one SCRIPT, got " + std::to_string(args.size()) + " arguments");
    std::vector<Statement> script;
    // This name stands for the script in messages, also in those of ParseScript and RunScript,
    // which is why standard input gets a readable one. A file really called "-" can be given as
    // "./-".
    std::string name = args[0];
    if (name == "-") {
        name = "<stdin>";
        script = ParseScript(std::cin, name);
    } else {
        // The stream lives only in this block: the file is closed before the script runs, and the
        // statements must not depend on it.
        std::ifstream file(name);
        if (!file) throw Failure("cannot open the script " + name + ": " + std::strerror(errno));
        script = ParseScript(file, name);
    }
    RunScript(session, script, name, std::cout);
    return kExitOk;
}

}  // namespace

const Command kRunCommand{"run", "run SCRIPT", "run a script of use/put/call lines", kRunHelp, RunRun};

}  // namespace host
