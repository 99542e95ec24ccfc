// regdump: the class registry, or one key of it, as an indented tree.
#include <cstdio>
#include <iostream>

#include "commands.h"
#include "errors.h"
#include "platform/com/class_registry.h"
#include "platform/wtext.h"
#include "regdump.h"

namespace host {
namespace {

// The line forms described here are what FormatRegistryTree prints, so the two have to change
// together.
const char* const kRegdumpHelp =
    "Usage: corvane-host regdump [KEY]\n"
    "\n"
    "Prints the keys and values of the class registry below KEY (a path with\n"
    "backslashes, such as CLSID or Corvane.MirelInfo\\CLSID; letter case does\n"
    "not matter), or the whole registry without KEY.  Each key is a line,\n"
    "its contents indented by two spaces below it:\n"
    "  @ = \"text\"            the key's default value\n"
    "  Name = \"text\"         a text value (\\ and \" escaped with \\)\n"
    "  Name = dword:0x0000001f   a 32-bit number\n"
    "\n"
    "Example:\n"
    "  corvane-host regdump Corvane.MirelInfo\n"
    "  Corvane.MirelInfo\n"
    "    @ = \"MirelInfo Class\"\n"
    "    CLSID\n"
    "      @ = \"{...}\"\n"
    "    CurVer\n"
    "      @ = \"Corvane.MirelInfo.1\"\n";

// Loads the whole registry into a local tree and walks down it to the wanted key. The key pointer
// refers into that tree, so the root has to outlive the printing.
int RunRegdump(Session&, Args args)
{
    if (args.size() > 1) throw UsageError("expected at most one KEY, got " + std::to_string(args.size()) + " arguments");
    comrt::ClassRegistry registry;
    comrt::RegistryKey root;
    std::string message;
    HRESULT hr = registry.Load(root, &message);
    if (FAILED(hr))
        throw Failure("cannot read the class registry " + registry.Path() + ": " +
                      (message.empty() ? DescribeHResult(hr) : message));
    // Backslashes at either end are dropped. A path of nothing else becomes empty and selects the
    // root, as no argument does.
    std::string path = args.empty() ? std::string() : args[0];
    while (!path.empty() && path.front() == '\\') path.erase(0, 1);
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // Walk the path ourselves so the heading shows the names as stored.
    const comrt::RegistryKey* key = &root;
    std::string title;
    // A key that is not found turns the pointer null, which ends the loop.
    for (size_t start = 0; key && start < path.size();) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        // Empty parts between doubled backslashes are skipped. For "Corvane.MirelInfo\\\\CLSID"
        // with two separators, the first part ends at 17, the empty one at 18, and CLSID starts at
        // 19.
        if (end > start) {
            key = key->FindSubkey(FromUtf8(path.substr(start, end - start)));
            if (key) title += (title.empty() ? "" : "\\") + ToUtf8(key->name);
        }
        start = end + 1;
    }
    if (!key) throw Failure("the class registry " + registry.Path() + " has no key '" + path + "'");
    // The title is empty for the root, since no part was walked.
    std::cout << FormatRegistryTree(*key, title);
    return kExitOk;
}

}  // namespace

const Command kRegdumpCommand{"regdump", "regdump [KEY]", "print the class registry (below KEY)", kRegdumpHelp,
                              RunRegdump};

}  // namespace host
