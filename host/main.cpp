// corvane-host: the command-line stand-in for the reporting application.
// Global options, the command dispatch, and COM's lifetime: started once
// here and stopped only after the session has released every object.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "errors.h"
#include "platform/sim/backend.h"
#include "platform/sim/network.h"
#include "progress_display.h"

namespace {

class ComApartment {
public:
    ComApartment()
    {
        HRESULT hr = CoInitialize(nullptr);
        if (FAILED(hr)) throw host::Failure("cannot start COM: " + host::DescribeHResult(hr));
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() { CoUninitialize(); }
};

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

int Run(const std::vector<std::string>& args, const host::Command*& command)
{
    size_t next = 0;
    while (next < args.size() && args[next].size() > 1 && args[next][0] == '-') {
        const std::string& option = args[next];
        if (IsHelp(option)) {
            std::cout << host::GlobalHelp();
            return host::kExitOk;
        }
        // --registry FILE / --registry=FILE, and the same for --network and --backend.
        std::string name = option.substr(0, option.find('='));
        if (name != "--registry" && name != "--network" && name != "--backend")
            throw host::UsageError("unknown option '" + option + "'");
        std::string file;
        if (option.size() > name.size()) {
            file = option.substr(name.size() + 1);
            ++next;
        } else {
            if (next + 1 >= args.size())
                throw host::UsageError(name + (name == "--backend" ? " needs a NAME" : " needs a FILE"));
            file = args[next + 1];
            next += 2;
        }
        if (file.empty()) throw host::UsageError(name + (name == "--backend" ? " needs a NAME" : " needs a FILE"));
        if (name == "--backend") {
            // Chosen before any server is loaded, and passed on to whatever
            // this run starts.
            std::string refusal = sim::SelectBackend(file);
            if (!refusal.empty()) throw host::UsageError(refusal, false);
            setenv("CORVANE_BACKEND", file.c_str(), 1);
        } else if (name == "--registry") {
            // Set before COM starts and before anything opens the registry, so
            // every lookup of this run, in the host or in a server, sees it.
            setenv("COMRT_CLASS_REGISTRY", file.c_str(), 1);
        } else {
            // Installed before any server is loaded: every server of this run
            // answers from it.  A description that is refused ends the run
            // before anything was attempted.
            std::string refusal = sim::LoadAndInstallNetwork(file);
            if (!refusal.empty()) throw host::UsageError(refusal, false);
            setenv("CORVANE_NETWORK", file.c_str(), 1);
        }
    }
    if (next >= args.size()) throw host::UsageError("missing COMMAND");
    if (args[next] == "help") {
        if (next + 1 >= args.size()) {
            std::cout << host::GlobalHelp();
            return host::kExitOk;
        }
        const host::Command* about = host::FindCommand(args[next + 1]);
        if (!about) throw host::UsageError("unknown command '" + args[next + 1] + "'");
        std::cout << about->help;
        return host::kExitOk;
    }
    command = host::FindCommand(args[next]);
    if (!command) throw host::UsageError("unknown command '" + args[next] + "'");
    host::Args rest(args.data() + next + 1, args.size() - next - 1);
    if (!rest.empty() && IsHelp(rest[0])) {
        std::cout << command->help;
        return host::kExitOk;
    }

    host::ProgressDisplayScope progress;  // the servers' dialogs, on stderr; outlives every object
    ComApartment com;
    host::Session session;  // released before COM stops
    return command->run(session, rest);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const host::Command* command = nullptr;
    try {
        int status = Run(args, command);
        std::cout.flush();
        return status;
    } catch (const host::UsageError& error) {
        std::cout.flush();
        std::string where = command ? std::string(" ") + command->name : std::string();
        std::cerr << "corvane-host" << where << ": " << error.what() << "\n";
        if (error.PointToHelp()) std::cerr << "Try 'corvane-host" << where << " --help'.\n";
        return host::kExitUsage;
    } catch (const host::Failure& error) {
        std::cout.flush();
        std::cerr << "corvane-host: " << error.what() << "\n";
        return host::kExitFailure;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "corvane-host: unexpected error: " << error.what() << "\n";
        return host::kExitFailure;
    }
}
