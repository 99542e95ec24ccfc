// simnet-generate: writes a large synthetic network description for load
// and scale tests.  The same arguments always give the same file.
//
//   simnet-generate --computers N [--domains D] [--seed S] [--out FILE]
//
// D domains (each with a primary controller, a backup controller per 500
// computers, and a trust to the next domain), computers spread over them
// with every Windows version from NT 4 to 8.1, a few unreachable, a few
// that need credentials, a few the browser does not list, each with its
// CurrentVersion key.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }
    bool Chance(uint32_t percent) { return Below(100) < percent; }

private:
    uint64_t m_state;
};

struct Version {
    const char* version;
    const char* build;
    const char* servicePack;  // empty: none
    const char* server;       // product names
    const char* workstation;
    const char* systemRoot;
    bool has64Bit;
};

const Version kVersions[] = {
    {"4.0", "1381", "Service Pack 6", "Microsoft Windows NT", "Microsoft Windows NT", "C:\\\\WINNT", false},
    {"5.0", "2195", "Service Pack 4", "Microsoft Windows 2000", "Microsoft Windows 2000", "C:\\\\WINNT", false},
    {"5.1", "2600", "Service Pack 3", "Microsoft Windows XP", "Microsoft Windows XP", "C:\\\\WINDOWS", false},
    {"5.2", "3790", "Service Pack 2", "Microsoft Windows Server 2003", "Microsoft Windows XP", "C:\\\\WINDOWS", true},
    {"6.0", "6002", "Service Pack 2", "Windows Server (R) 2008 Standard", "Windows Vista (TM) Business",
     "C:\\\\Windows", true},
    {"6.1", "7601", "Service Pack 1", "Windows Server 2008 R2 Standard", "Windows 7 Enterprise", "C:\\\\Windows", true},
    {"6.2", "9200", "", "Windows Server 2012 Standard", "Windows 8 Enterprise", "C:\\\\Windows", true},
    {"6.3", "9600", "", "Windows Server 2012 R2 Standard", "Windows 8.1 Enterprise", "C:\\\\Windows", true},
};

const char* const kComments[] = {"",
                                 "",
                                 "",
                                 "",
                                 "Accounts",
                                 "Reception",
                                 "Engineering",
                                 "Build server",
                                 "Print server",
                                 "Sales laptop",
                                 "Training room",
                                 "Warehouse"};

struct Options {
    uint32_t computers = 100;
    uint32_t domains = 3;
    uint64_t seed = 1;
    std::string out;
};

bool ParseArguments(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (i + 1 >= argc) {
            error = "missing value after " + name;
            return false;
        }
        std::string value = argv[++i];
        char* end = nullptr;
        unsigned long long number = std::strtoull(value.c_str(), &end, 10);
        bool numeric = !value.empty() && *end == '\0';
        if (name == "--computers" && numeric && number >= 1 && number <= 9999999)
            options.computers = static_cast<uint32_t>(number);
        else if (name == "--domains" && numeric && number >= 1 && number <= 999)
            options.domains = static_cast<uint32_t>(number);
        else if (name == "--seed" && numeric)
            options.seed = number;
        else if (name == "--out")
            options.out = value;
        else {
            error = "bad argument: " + name + " " + value;
            return false;
        }
    }
    return true;
}

std::string DomainName(uint32_t index)
{
    char name[24];
    std::snprintf(name, sizeof name, "DOMAIN%02u", index + 1);
    return name;
}

std::string Address(uint32_t domain, uint32_t index)
{
    char text[32];
    std::snprintf(text, sizeof text, "10.%u.%u.%u", domain % 250 + 1, index / 250 % 250, index % 250 + 1);
    return text;
}

// The domains section: controllers are the first computers of each domain.
void WriteDomains(std::ostream& out, const Options& options)
{
    out << "  \"domains\": [\n";
    for (uint32_t d = 0; d < options.domains; ++d) {
        out << "    {\"name\": \"" << DomainName(d) << "\"";
        if (options.domains > 1) out << ", \"trusts\": [\"" << DomainName((d + 1) % options.domains) << "\"]";
        out << "}" << (d + 1 < options.domains ? "," : "") << "\n";
    }
    out << "  ],\n";
}

void WriteComputer(std::ostream& out, Random& random, uint32_t index, uint32_t domain, bool primary, bool backup)
{
    const bool controller = primary || backup;
    const bool server = controller || random.Chance(15);
    const Version& version = controller ? kVersions[3 + random.Below(5)] : kVersions[random.Below(8)];
    const bool is64 = version.has64Bit && random.Chance(server ? 90 : 60);
    char name[24];
    std::snprintf(name, sizeof name, "%s%06u", controller ? "DC" : (server ? "SRV" : "PC"), index);

    out << "    {\"name\": \"" << name << "\", \"domain\": \"" << DomainName(domain) << "\", \"version\": \""
        << version.version << "\", \"type\": [\"WORKSTATION\", \"SERVER\", \"NT\"";
    if (server) out << ", \"SERVER_NT\"";
    if (primary) out << ", \"DOMAIN_CTRL\", \"TIME_SOURCE\", \"MASTER_BROWSER\"";
    if (backup) out << ", \"DOMAIN_BAKCTRL\", \"BACKUP_BROWSER\"";
    out << "]";
    const char* comment = kComments[random.Below(sizeof kComments / sizeof kComments[0])];
    if (controller) comment = primary ? "Primary domain controller" : "Backup domain controller";
    if (*comment) out << ", \"comment\": \"" << comment << "\"";
    out << ", \"addresses\": [\"" << Address(domain, index) << "\"]";
    if (is64) out << ", \"architecture\": \"amd64\"";
    out << ", \"systemRoot\": \"" << version.systemRoot << "\"";
    if (!controller && random.Chance(2)) out << ", \"reachable\": false";
    if (!controller && random.Chance(1)) out << ", \"listed\": false";
    if (!controller && random.Chance(5))
        out << ", \"access\": {\"denial\": " << (random.Chance(50) ? 5 : 1326) << ", \"credentials\": [{\"user\": \""
            << DomainName(domain) << "\\\\admin\", \"password\": \"pw" << index % 97 << "\"}]}";

    // InstallDate: some day between 2000 and 2014.
    const uint32_t installed = 946684800u + random.Below(14u * 365u) * 86400u + random.Below(86400u);
    out << ", \"registry\": {\"HKLM\\\\SOFTWARE\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\": {\"values\": {"
        << "\"SystemRoot\": \"" << version.systemRoot << "\", \"CurrentVersion\": \"" << version.version
        << "\", \"CurrentBuildNumber\": \"" << version.build << "\"";
    if (*version.servicePack) out << ", \"CSDVersion\": \"" << version.servicePack << "\"";
    out << ", \"ProductName\": \"" << (server ? version.server : version.workstation)
        << "\", \"InstallDate\": " << installed << "}}}}";
}

void WriteComputers(std::ostream& out, const Options& options, Random& random)
{
    out << "  \"computers\": [\n";
    std::vector<uint32_t> perDomain(options.domains, 0);
    for (uint32_t i = 0; i < options.computers; ++i) {
        // The first computers are the primary controllers; then each
        // computer joins a random domain.
        uint32_t domain = i < options.domains ? i : random.Below(options.domains);
        uint32_t position = perDomain[domain]++;
        bool primary = position == 0;
        bool backup = !primary && position % 500 == 0;
        WriteComputer(out, random, i + 1, domain, primary, backup);
        out << (i + 1 < options.computers ? ",\n" : "\n");
    }
    out << "  ]\n";
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseArguments(argc, argv, options, error)) {
        std::cerr << "simnet-generate: " << error
                  << "\nusage: simnet-generate --computers N [--domains D] [--seed S] [--out FILE]\n";
        return 2;
    }
    if (options.domains > options.computers) options.domains = options.computers;
    std::ofstream file;
    if (!options.out.empty()) {
        file.open(options.out, std::ios::binary);
        if (!file) {
            std::cerr << "simnet-generate: cannot write " << options.out << "\n";
            return 1;
        }
    }
    std::ostream& out = options.out.empty() ? std::cout : file;
    Random random(options.seed);
    out << "{\n  \"description\": \"Synthetic network: " << options.computers << " computers, " << options.domains
        << " domains, seed " << options.seed << "\",\n";
    out << "  \"logon\": {\"user\": \"" << DomainName(0) << "\\\\auditor\", \"password\": \"audit\"},\n";
    WriteDomains(out, options);
    WriteComputers(out, options, random);
    out << "}\n";
    out.flush();
    if (!out) {
        std::cerr << "simnet-generate: writing failed\n";
        return 1;
    }
    return 0;
}
