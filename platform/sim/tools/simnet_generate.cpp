// simnet-generate: writes a large synthetic network description for load
// and scale tests (what it holds: network_generator.h).  The same arguments
// always give the same file.
//
//   simnet-generate --computers N [--domains D] [--applications A] [--services S] [--users U] [--groups G] [--shares H]
//                   [--files N [--breadth B] [--depth L] [--differing P]] [--seed S] [--out FILE]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "network_generator.h"

namespace {

// Options not given keep the defaults of GeneratorOptions. An empty `out` means standard output.
struct Arguments {
    simnet::GeneratorOptions generator;
    std::string out;
};

// Takes the arguments strictly as pairs of name and value; of a repeated option the last one
// counts. On failure `error` is set, and `arguments` may already hold the values read before it.
bool ParseArguments(int argc, char** argv, Arguments& arguments, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (i + 1 >= argc) {
            error = "missing value after " + name;
            return false;
        }
        // Steps over the value, so the loop's own ++i reaches the next name.
        std::string value = argv[++i];
        char* end = nullptr;
        // Too large a number comes back as the maximum of the type, which the options with an
        // upper limit then refuse. Trailing text, as in "12x", leaves `end` before the terminator
        // and makes the value not numeric.
        unsigned long long number = std::strtoull(value.c_str(), &end, 10);
        bool numeric = !value.empty() && *end == '\0';
        // The limits are checked on the 64-bit number before it is narrowed; otherwise 4294967297
        // would pass as 1. They match the ranges given in network_generator.h.
        if (name == "--computers" && numeric && number >= 1 && number <= 9999999)
            arguments.generator.computers = static_cast<uint32_t>(number);
        else if (name == "--domains" && numeric && number >= 1 && number <= 999)
            arguments.generator.domains = static_cast<uint32_t>(number);
        else if (name == "--applications" && numeric && number <= 10000)
            arguments.generator.applications = static_cast<uint32_t>(number);
        else if (name == "--services" && numeric && number <= 10000)
            arguments.generator.services = static_cast<uint32_t>(number);
        else if (name == "--seed" && numeric)
            arguments.generator.seed = number;
        else if (name == "--users" && numeric && number <= 9999999)
            arguments.generator.users = static_cast<uint32_t>(number);
        else if (name == "--groups" && numeric && number <= 9999999)
            arguments.generator.groups = static_cast<uint32_t>(number);
        else if (name == "--shares" && numeric && number <= 1000)
            arguments.generator.shares = static_cast<uint32_t>(number);
        else if (name == "--files" && numeric && number <= 1000000000)
            arguments.generator.files = number;
        else if (name == "--breadth" && numeric && number >= 1 && number <= 10000)
            arguments.generator.breadth = static_cast<uint32_t>(number);
        else if (name == "--depth" && numeric && number >= 1 && number <= 64)
            arguments.generator.depth = static_cast<uint32_t>(number);
        else if (name == "--differing" && numeric && number <= 100)
            arguments.generator.differing = static_cast<uint32_t>(number);
        else if (name == "--out")
            arguments.out = value;
        else {
            // Unknown names, values that are not numbers and numbers out of range all end here.
            error = "bad argument: " + name + " " + value;
            return false;
        }
    }
    return true;
}

}  // namespace

// Exit status 2 stands for bad arguments, 1 for a file that cannot be opened or written.
int main(int argc, char** argv)
{
    Arguments arguments;
    std::string error;
    if (!ParseArguments(argc, argv, arguments, error)) {
        std::cerr << "simnet-generate: " << error
                  << "\nusage: simnet-generate --computers N [--domains D] [--applications A] [--services S] "
                     "[--users U] [--groups G] [--shares H]\n"
                     "                       [--files N [--breadth B] [--depth L] [--differing P]] [--seed S] "
                     "[--out FILE]\n";
        return 2;
    }
    std::ofstream file;
    if (!arguments.out.empty()) {
        // Opened before anything is generated, so a bad path fails at once. Binary mode keeps line
        // ends as a single "\n" on Windows too.
        file.open(arguments.out, std::ios::binary);
        if (!file) {
            std::cerr << "simnet-generate: cannot write " << arguments.out << "\n";
            return 1;
        }
    }
    std::ostream& out = arguments.out.empty() ? std::cout : file;
    simnet::WriteNetwork(out, arguments.generator);
    // WriteNetwork does not report write errors; they stay in the state of the stream. Without the
    // flush, a full disk might show only when the file is closed after the test below, and the
    // exit status would still be 0.
    out.flush();
    if (!out) {
        std::cerr << "simnet-generate: writing failed\n";
        return 1;
    }
    return 0;
}
