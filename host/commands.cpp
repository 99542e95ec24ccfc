/*
 * Keeps the one list of the host's commands and answers questions from it. Lookup by name and the
 * global help both walk AllCommands, so a command added to that array can be found and is listed
 * at once, in array order.
 */
#include "commands.h"

namespace host {

std::span<const Command* const> AllCommands()
{
    // Static, because the returned span only points at the array and must stay valid after the
    // call.
    static const Command* const commands[] = {&kRegisterCommand, &kUnregisterCommand, &kRegdumpCommand,
                                              &kTypelibCommand,  &kCallCommand,       &kRunCommand,
                                              &kCreateDbCommand};
    return commands;
}

const Command* FindCommand(const std::string& name)
{
    // The left side is a std::string, so this compares characters, not pointers. Case matters, and
    // an unknown name gives null, which callers must check.
    for (const Command* command : AllCommands())
        if (name == command->name) return command;
    return nullptr;
}

std::string GlobalHelp()
{
    std::string text =
        "Usage: corvane-host [--registry FILE] [--network FILE] [--backend NAME] COMMAND [ARGUMENTS]\n"
        "\n"
        "Loads in-process automation servers and drives them late-bound through\n"
        "IDispatch, as the reporting application does.\n"
        "\n"
        "Commands:\n";
    for (const Command* command : AllCommands()) {
        // A synopsis too long for the column gets its summary on a line of its own.
        constexpr size_t kColumn = 28;
        std::string synopsis = command->synopsis;
        // Two spaces must remain before the summary, so up to 26 characters fit. "register MODULE"
        // has 15 and is padded with 13 spaces to 28. A longer synopsis is followed by a line break
        // and 30 spaces, the column plus the two-space indent, so its summary lines up with the
        // others.
        if (synopsis.size() + 2 > kColumn)
            synopsis += "\n" + std::string(kColumn + 2, ' ');
        else
            synopsis.resize(kColumn, ' ');
        text += "  " + synopsis + command->summary + "\n";
    }
    text +=
        "\n"
        "Options:\n"
        "  --registry FILE   use FILE as the class registry for this run\n"
        "                    (sets COMRT_CLASS_REGISTRY)\n"
        "  --network FILE    answer the servers' Windows calls from the simulated\n"
        "                    network FILE describes (checked before anything runs;\n"
        "                    default: $CORVANE_NETWORK, else only this computer)\n"
        "  --backend NAME    sim (the simulated network, the default) or samba (a real\n"
        "                    Windows domain through Samba's client libraries; sets\n"
        "                    CORVANE_BACKEND; see docs/real-network.md)\n"
        "  --help            show this help\n"
        "\n"
        "'corvane-host COMMAND --help' (or 'corvane-host help COMMAND') describes a command.\n"
        "Exit status: 0 success, 1 a failure reported by COM or a server, 2 bad usage.\n";
    return text;
}

}  // namespace host
