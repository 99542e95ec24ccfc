// The host's commands.  Each one parses its own arguments (throwing
// UsageError), does its work through the session and answers its exit
// status; its help text is what `corvane-host COMMAND --help` prints.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "session.h"

namespace host {

using Args = std::span<const std::string>;

struct Command {
    const char* name;
    const char* synopsis;  // "register MODULE"
    const char* summary;   // one line for the global help
    const char* help;      // the full text
    int (*run)(Session& session, Args args);
};

extern const Command kRegisterCommand;
extern const Command kUnregisterCommand;
extern const Command kRegdumpCommand;
extern const Command kTypelibCommand;
extern const Command kCallCommand;
extern const Command kRunCommand;
extern const Command kCreateDbCommand;

// All commands in the order the global help lists them.
std::span<const Command* const> AllCommands();
const Command* FindCommand(const std::string& name);

// The global help: options and the command list.
std::string GlobalHelp();

}  // namespace host
