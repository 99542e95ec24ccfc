// register / unregister: a module's own DllRegisterServer and
// DllUnregisterServer, as regsvr32 calls them.
#include <filesystem>
#include <iostream>

#include "commands.h"
#include "errors.h"
#include "platform/com/server_modules.h"

namespace host {
namespace {

// The promise of an absolute path is kept by CallExport, which resolves MODULE before the module
// is loaded.
const char* const kRegisterHelp =
    "Usage: corvane-host register MODULE\n"
    "\n"
    "Loads the server module MODULE and calls its DllRegisterServer, which\n"
    "writes its classes, ProgIDs and type library into the class registry.\n"
    "A relative MODULE is taken from the current directory and recorded with\n"
    "its absolute path.\n"
    "\n"
    "Example:\n"
    "  corvane-host register build/bin/libcorvane.so\n";

const char* const kUnregisterHelp =
    "Usage: corvane-host unregister MODULE\n"
    "\n"
    "Loads the server module MODULE and calls its DllUnregisterServer, which\n"
    "removes what its registration wrote.\n"
    "\n"
    "Example:\n"
    "  corvane-host unregister build/bin/libcorvane.so\n";

// Shared body of both commands, which differ only in the export they name. The name is used for
// the call and also in the messages, so it must be the exact exported symbol.
int CallExport(Args args, const char* exportName)
{
    if (args.empty()) throw UsageError("missing MODULE");
    if (args.size() > 1) throw UsageError("expected one MODULE, got " + std::to_string(args.size()) + " arguments");
    // The module records the path it was loaded from; a relative one would
    // only be right for this directory.
    std::error_code ignored;
    // Normalizing works on the text alone: from /work, "build/../bin/x.so" becomes
    // "/work/bin/x.so" without looking at the disk. On an error absolute() answers an empty path,
    // and the argument is then used as it was typed.
    std::string path = std::filesystem::absolute(args[0], ignored).lexically_normal().string();
    if (path.empty()) path = args[0];
    HRESULT hr = comrt::CallServerExport(path, exportName);
    // FAILED tests for negative codes only, so S_FALSE counts as success.
    if (FAILED(hr)) {
        // The description comes from this thread's error information, so it has to be taken before
        // another COM call can replace it. It is added in brackets only if the module left one.
        std::string detail = TakeErrorInfoDescription();
        throw Failure(std::string(exportName) + " of " + path + " failed: " + DescribeHResult(hr) +
                      (detail.empty() ? "" : " (" + detail + ")"));
    }
    std::cout << exportName << " of " << path << " succeeded\n";
    return kExitOk;
}

int RunRegister(Session&, Args args) { return CallExport(args, "DllRegisterServer"); }
int RunUnregister(Session&, Args args) { return CallExport(args, "DllUnregisterServer"); }

}  // namespace

const Command kRegisterCommand{"register", "register MODULE", "call a module's DllRegisterServer", kRegisterHelp,
                               RunRegister};
const Command kUnregisterCommand{"unregister", "unregister MODULE", "call a module's DllUnregisterServer",
                                 kUnregisterHelp, RunUnregister};

}  // namespace host
