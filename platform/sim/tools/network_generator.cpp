/*
 * Writes a network description as JSON text straight to a stream, so its memory use hardly grows
 * with the number of computers. WriteNetwork fixes the options, then writes the domains and after
 * them the computers, whose parts come from helpers that append fragments; commas and closing
 * brackets are shared out between caller and helper, so the order of calls is part of the syntax.
 * One Random, seeded once, passes by reference through the computer helpers. A draw added, removed
 * or moved therefore changes everything drawn after it for the same seed. Nothing escapes strings
 * on output: the literals already hold JSON escapes.
 */
#include "network_generator.h"

#include <cstdio>
#include <string>
#include <vector>

#include "account_generator.h"
#include "platform/sim/time_math.h"
#include "random.h"

namespace simnet {

namespace {

// One row per Windows version. The order of the rows counts, because WriteComputer picks them by
// index and takes controllers from row 3 on. The paths are stored JSON-escaped: four backslashes
// in the source are two in the output, which a JSON reader takes as one.
struct Version {
    const char* version;
    const char* server;  // product names
    const char* workstation;
    const char* systemRoot;
    // When false, WriteComputer leaves out the architecture and puts no uninstall entries under
    // Wow6432Node.
    bool has64Bit;
    int released[3];  // year, month, day: no computer of it was installed before
};

// The version, build, service pack and system root values come from the
// standard keys; a computer adds its product name, install date and firmware.
const Version kVersions[] = {
    {"4.0", "Microsoft Windows NT", "Microsoft Windows NT", "C:\\\\WINNT", false, {1996, 8, 1}},
    {"5.0", "Microsoft Windows 2000", "Microsoft Windows 2000", "C:\\\\WINNT", false, {2000, 2, 17}},
    {"5.1", "Microsoft Windows XP", "Microsoft Windows XP", "C:\\\\WINDOWS", false, {2001, 10, 25}},
    {"5.2", "Microsoft Windows Server 2003", "Microsoft Windows XP", "C:\\\\WINDOWS", true, {2003, 4, 24}},
    {"6.0", "Windows Server (R) 2008 Standard", "Windows Vista (TM) Business", "C:\\\\Windows", true, {2007, 1, 30}},
    {"6.1", "Windows Server 2008 R2 Standard", "Windows 7 Enterprise", "C:\\\\Windows", true, {2009, 10, 22}},
    {"6.2", "Windows Server 2012 Standard", "Windows 8 Enterprise", "C:\\\\Windows", true, {2012, 10, 26}},
    {"6.3", "Windows Server 2012 R2 Standard", "Windows 8.1 Enterprise", "C:\\\\Windows", true, {2013, 10, 18}},
};

// Seconds since 1970-01-01 UTC at the start of a day.
uint32_t DaySeconds(const int (&day)[3])
{
    // The result fits 32 bits for the dates used here: 2014-12-31 is day 16435, which gives
    // 1,419,984,000 seconds.
    return static_cast<uint32_t>(
        sim::DaysFromCivil(day[0], static_cast<unsigned>(day[1]), static_cast<unsigned>(day[2])) * 86400);
}
// Install dates end with 2014.
constexpr int kLastInstall[3] = {2014, 12, 31};

// The four empty texts among the twelve are weights: about a third of the computers that are not
// controllers get no comment.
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

// SystemBiosVersion: the maker's revision line (%u: its revision number),
// then the BIOS's own (%02u: its release).
struct Firmware {
    // Both lines are used as snprintf formats, so a new row needs exactly one unsigned conversion
    // in each.
    const char* makerLine;
    // FirmwareLines adds 0 to 29 to this, so a base of 1300 gives revisions 1300 to 1329.
    uint32_t revisionBase;
    const char* biosLine;
};
const Firmware kFirmware[] = {
    {"DELL   - %u", 1, "Phoenix ROM BIOS PLUS Version 1.10 A%02u"},
    {"HPQOEM - %u", 1, "HP ProLiant System BIOS - P%02u"},
    {"LENOVO - %u", 1300, "Ver 1.%02uPARTTBL"},
    {"INTEL  - %u", 6040000, "BIOS Version SE5C600.86B.01.%02u"},
    {"PTLTD  - %u", 6040000, "PhoenixBIOS 4.0 Release 6.%02u"},
    {"AMI    - %u", 1000, "AMIBIOS Version 08.00.%02u"},
};

// Services returns pointers to the constants below, which is valid because they live as long as
// the program.
struct ServiceShare {
    const char* name;
    const char* displayName;
};
const ServiceShare kIisAdmin = {"IISADMIN", "IIS Admin Service"};
const ServiceShare kWeb = {"W3SVC", "World Wide Web Publishing Service"};
const ServiceShare kFtp = {"MSFTPSVC", "FTP Publishing Service"};
const ServiceShare kExchange = {"MSExchangeSA", "Microsoft Exchange System Attendant"};
const ServiceShare kTelnet = {"TlntSvr", "Telnet"};
const ServiceShare kNetlogon = {"Netlogon", "Net Logon"};

// The index counts from 0 and the name from 1. The width of two is a minimum: index 0 gives
// DOMAIN01, index 99 gives DOMAIN100.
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
void WriteDomains(std::ostream& out, const GeneratorOptions& options)
{
    out << "  \"domains\": [\n";
    for (uint32_t d = 0; d < options.domains; ++d) {
        out << "    {\"name\": \"" << DomainName(d) << "\"";
        // The trusts form a ring: of three domains the third trusts the first again. A single
        // domain would trust itself, so it gets no trust.
        if (options.domains > 1) out << ", \"trusts\": [\"" << DomainName((d + 1) % options.domains) << "\"]";
        // The first domain holds the generated accounts (at its controller).
        if (d == 0 && (options.users || options.groups)) WriteAccounts(out, DomainName(d), options);
        out << "}" << (d + 1 < options.domains ? "," : "") << "\n";
    }
    // The comma can stand here without a test because WriteNetwork has the computers section
    // follow at once.
    out << "  ],\n";
}

// Gives a JSON array of two strings for a multi_sz value, at the cost of three draws: the row, the
// revision and the release. The third row with draws of 12 and 30 gives "LENOVO - 1312" and "Ver
// 1.31PARTTBL".
std::string FirmwareLines(Random& random)
{
    const Firmware& firmware = kFirmware[random.Below(sizeof kFirmware / sizeof kFirmware[0])];
    char maker[48], bios[64];
    std::snprintf(maker, sizeof maker, firmware.makerLine, firmware.revisionBase + random.Below(30));
    std::snprintf(bios, sizeof bios, firmware.biosLine, 1 + random.Below(40));
    return std::string("[\"") + maker + "\", \"" + bios + "\"]";
}

// The services the domain summary looks for, on a believable share of the
// computers: web servers (half of them with FTP), a few mail and telnet
// servers, and now and then a workstation serving web pages.
std::vector<const ServiceShare*> Services(Random& random, bool controller, bool server)
{
    // The number of draws depends on the path taken: the FTP draw happens only after a web server
    // was chosen, and a server never reaches the workstation draw. WriteComputer passes server as
    // true for controllers too, so a controller can also run web, mail or telnet services.
    std::vector<const ServiceShare*> services;
    if (controller) services.push_back(&kNetlogon);
    if (server) {
        if (random.Chance(25)) {
            services.push_back(&kIisAdmin);
            services.push_back(&kWeb);
            if (random.Chance(50)) services.push_back(&kFtp);
        }
        if (random.Chance(6)) services.push_back(&kExchange);
        if (random.Chance(5)) services.push_back(&kTelnet);
    } else if (random.Chance(3)) {
        services.push_back(&kWeb);
        if (random.Chance(50)) services.push_back(&kIisAdmin);
    }
    return services;
}

const char* const kPublishers[] = {"Acme Software", "Northwind Traders", "Contoso Ltd.", "Fabrikam, Inc.",
                                   "Litware", "Adventure Works", "Tailspin Toys", "Wide World Importers"};
const char* const kProducts[] = {"Office Suite", "PDF Reader", "Backup Agent", "Antivirus", "Database Client",
                                 "Runtime", "Image Editor", "Archive Tool", "Terminal", "Browser"};

// The uninstall entries of one computer, inside its "registry" object.
void WriteApplications(std::ostream& out, Random& random, uint32_t count, bool is64)
{
    // Each entry starts with a comma, since the caller has already written two keys into the still
    // open "registry" object. No entries leave that object valid as it is.
    for (uint32_t i = 0; i < count; ++i) {
        // On a 64-bit computer entries 2, 5, 8 and so on go to the 32-bit view; their install
        // folder below then gets " (x86)".
        const bool view32 = is64 && i % 3 == 2;
        // Product and publisher are drawn before it is known whether the entry is an update, which
        // prints neither. Moving these draws below that test would change the output for a given
        // seed.
        const char* product = kProducts[random.Below(sizeof kProducts / sizeof kProducts[0])];
        const char* publisher = kPublishers[random.Below(sizeof kPublishers / sizeof kPublishers[0])];
        // The literal digits keep the date valid without padding: years 2010 to 2014, months 01 to
        // 09, days 10 to 19. Draws of 3, 4 and 7 give 2013-05-17. Since C++17 the operands of <<
        // are evaluated from left to right, which fixes the order of several draws in one
        // statement.
        out << ", \"HKLM\\\\SOFTWARE\\\\" << (view32 ? "Wow6432Node\\\\" : "")
            << "Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\App" << i << "\": {\"written\": \"20"
            << 10 + random.Below(5) << "-0" << 1 + random.Below(9) << "-1" << random.Below(10) << "T09:00:00Z\""
            << ", \"values\": {";
        // A few entries are updates without a display name.
        if (random.Chance(5)) {
            // An update names the entry before it as its parent. The test keeps i - 1 from
            // wrapping round at entry 0, which names App0. The two braces close "values" and the
            // key, as the end of the loop does for the other entries.
            out << "\"ParentKeyName\": \"App" << (i ? i - 1 : 0) << "\"}}";
            continue;
        }
        out << "\"DisplayName\": \"" << product << " " << i << "\", \"DisplayVersion\": \"" << 1 + random.Below(12)
            << "." << random.Below(10) << "\", \"Publisher\": \"" << publisher << "\", \"EstimatedSize\": "
            << random.Below(500000);
        if (random.Chance(70))
            out << ", \"InstallLocation\": \"C:\\\\Program Files" << (view32 ? " (x86)" : "") << "\\\\" << product
                << " " << i << "\\\\\"";
        else
            out << ", \"DisplayIcon\": \"C:\\\\Apps\\\\App" << i << "\\\\app.exe,0\"";
        out << "}}";
    }
}

// Services and drivers beyond the summary's, with their configuration.
void WriteMoreServices(std::ostream& out, Random& random, uint32_t count, bool first)
{
    // The bounds 4 and 5 in the draws below are the sizes of these arrays and must change with
    // them. A state listed twice is twice as likely: running and stopped come up two times in five
    // each, paused once. `first` tells that the list is still empty, so that entry 0 writes no
    // comma.
    const char* const types[] = {"own", "shared", "kernel", "filesystem"};
    const char* const states[] = {"running", "stopped", "stopped", "running", "paused"};
    const char* const starts[] = {"automatic", "manual", "disabled", "system", "boot"};
    for (uint32_t i = 0; i < count; ++i) {
        out << (first && i == 0 ? "" : ", ") << "{\"name\": \"Svc" << i << "\", \"displayName\": \"Service " << i
            << "\", \"type\": \"" << types[random.Below(4)] << "\", \"state\": \"" << states[random.Below(5)]
            << "\", \"startType\": \"" << starts[random.Below(5)] << "\"";
        // A service depends only on one with a lower number, so dependencies cannot form a cycle
        // and the name has already been written. The test of i must come first: Below(0) would
        // divide by zero.
        if (i > 0 && random.Chance(40)) out << ", \"dependencies\": [\"Svc" << random.Below(i) << "\"]";
        if (random.Chance(20)) out << ", \"group\": \"Group" << random.Below(8) << "\"";
        out << "}";
    }
}

// `count` shares "Share001" ...: disk shares under D:\Shares with a remark
// and uses, three in four with an access list (Everyone read, the domain's
// or the computer's administrators full control, now and then a denial or
// an empty list); every tenth a printer, every fifteenth a device, every
// twentieth temporary.
void WriteShares(std::ostream& out, Random& random, uint32_t count)
{
    const char* const remarks[] = {"Department files", "Projects", "Software", "Scans", "Archive", ""};
    out << ", \"shares\": [";
    for (uint32_t i = 1; i <= count; ++i) {
        char name[16];
        // Three digits are a minimum, so share 1000 becomes Share1000.
        std::snprintf(name, sizeof name, "Share%03u", i);
        out << (i > 1 ? ", " : "") << "{\"name\": \"" << name << "\"";
        // This test comes before the one for devices, so a multiple of both, such as 30, is a
        // printer. Both kinds end their object here and draw no random numbers.
        if (i % 10 == 0) {
            out << ", \"type\": \"printer\", \"path\": \"Printer " << i << "\"}";
            continue;
        }
        if (i % 15 == 0) {
            // The port number stays within 1 to 9: share 15 gets LPT7, share 45 gets LPT1.
            out << ", \"type\": \"device\", \"path\": \"LPT" << i % 9 + 1 << "\"}";
            continue;
        }
        out << ", \"path\": \"D:\\\\Shares\\\\" << name << "\", \"remark\": \""
            << remarks[random.Below(sizeof remarks / sizeof remarks[0])] << "\"";
        if (i % 20 == 0) out << ", \"temporary\": true";
        // Zero stands for no limit drawn, and then both fields are left out. Otherwise the limit
        // is 5 to 54, and the + 1 lets the current uses reach it but not pass it.
        const uint32_t maxUses = random.Chance(30) ? 5 + random.Below(50) : 0;
        if (maxUses) out << ", \"maxUses\": " << maxUses << ", \"currentUses\": " << random.Below(maxUses + 1);
        if (random.Chance(75)) {
            out << ", \"security\": {\"dacl\": [";
            // An empty list differs from a missing "security" member: in Windows an empty DACL
            // grants access to nobody. Both branches close the list and the "security" object
            // themselves.
            if (random.Chance(3)) {
                out << "]}";
            } else {
                out << "{\"type\": \"allow\", \"sid\": \"S-1-1-0\", \"mask\": \"0x1200A9\"}, "
                    << "{\"type\": \"allow\", \"sid\": \"S-1-5-32-544\", \"mask\": \"0x1F01FF\"}";
                if (random.Chance(10))
                    out << ", {\"type\": \"deny\", \"sid\": \"S-1-5-32-546\", \"mask\": \"0x1F01FF\"}";
                out << "]}";
            }
        }
        out << "}";
    }
    out << "]";
}

void WriteComputer(std::ostream& out, Random& random, uint32_t index, uint32_t domain, bool primary, bool backup,
                   const GeneratorOptions& options)
{
    // Every controller counts as a server, and the || below then skips the draw for it.
    const bool controller = primary || backup;
    const bool server = controller || random.Chance(15);
    // Controllers take rows 3 to 7, versions 5.2 to 6.3; the other computers take any of the eight
    // rows.
    const Version& version = controller ? kVersions[3 + random.Below(5)] : kVersions[random.Below(8)];
    const bool is64 = version.has64Bit && random.Chance(server ? 90 : 60);
    char name[24];
    // The index runs through the whole network from 1, not per domain, so the numbers do not
    // repeat. Six digits are a minimum: computer 1 as a controller is DC000001.
    std::snprintf(name, sizeof name, "%s%06u", controller ? "DC" : (server ? "SRV" : "PC"), index);

    out << "    {\"name\": \"" << name << "\", \"domain\": \"" << DomainName(domain) << "\", \"version\": \""
        << version.version << "\", \"type\": [\"WORKSTATION\", \"SERVER\", \"NT\"";
    if (server) out << ", \"SERVER_NT\"";
    if (primary) out << ", \"DOMAIN_CTRL\", \"TIME_SOURCE\", \"MASTER_BROWSER\"";
    if (backup) out << ", \"DOMAIN_BAKCTRL\", \"BACKUP_BROWSER\"";
    out << "]";
    // The draw is made for controllers too, although their text is replaced on the next line.
    const char* comment = kComments[random.Below(sizeof kComments / sizeof kComments[0])];
    if (controller) comment = primary ? "Primary domain controller" : "Backup domain controller";
    if (*comment) out << ", \"comment\": \"" << comment << "\"";
    out << ", \"addresses\": [\"" << Address(domain, index) << "\"]";
    if (is64) out << ", \"architecture\": \"amd64\"";
    out << ", \"systemRoot\": \"" << version.systemRoot << "\"";
    // Controllers are kept out of this and the other failures below, so they stay reachable and
    // listed. For the other computers the draws are independent, and one computer can have several
    // of these at once.
    if (!controller && random.Chance(2)) out << ", \"reachable\": false";
    if (!controller && random.Chance(1)) out << ", \"listed\": false";
    if (!controller && random.Chance(5))
        out << ", \"access\": {\"denial\": " << (random.Chance(50) ? 5 : 1326) << ", \"credentials\": [{\"user\": \""
            << DomainName(domain) << "\\\\admin\", \"password\": \"pw" << index % 97 << "\"}]}";

    // InstallDate: some day between the version's release and the end of 2014.
    const uint32_t released = DaySeconds(version.released);
    // The bound is the number of whole days between the two dates. For version 6.3, from
    // 2013-10-18, it is 439; Below gives 0 to 438, so the latest install falls on 2014-12-30, at a
    // random second of that day. A version released on the last install date would make the bound
    // zero, which Below cannot take.
    const uint32_t installDays = (DaySeconds(kLastInstall) - released) / 86400u;
    const uint32_t installed = released + random.Below(installDays) * 86400u + random.Below(86400u);
    // The text ends with the "registry" object still open, so that WriteApplications can add its
    // keys before the brace after it closes the object.
    out << ", \"standardKeys\": true, \"registry\": {"
        << "\"HKLM\\\\SOFTWARE\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\": {\"values\": {\"ProductName\": \""
        << (server ? version.server : version.workstation) << "\", \"InstallDate\": " << installed << "}}, "
        << "\"HKLM\\\\HARDWARE\\\\DESCRIPTION\\\\System\": {\"values\": {\"SystemBiosVersion\": {\"multi_sz\": "
        << FirmwareLines(random) << "}}}";
    WriteApplications(out, random, options.applications, is64);
    out << "}";

    // A stopped Remote Registry service: the registry refuses, the rest answers.
    if (!controller && random.Chance(1))
        out << ", \"faults\": [{\"operation\": \"RegConnectRegistryW\", \"status\": 1722}]";
    const std::vector<const ServiceShare*> services = Services(random, controller, server);
    // The list is written when either source has something for it. WriteMoreServices learns from
    // services.empty() whether its first entry needs a comma.
    if (!services.empty() || options.services) {
        out << ", \"services\": [";
        for (size_t i = 0; i < services.size(); ++i)
            out << (i ? ", " : "") << "{\"name\": \"" << services[i]->name << "\", \"displayName\": \""
                << services[i]->displayName << "\"}";
        WriteMoreServices(out, random, options.services, services.empty());
        out << "]";
    }
    if (options.shares) WriteShares(out, random, options.shares);
    out << "}";
}

// The file server: a share whose folder holds a generated tree under three
// entries for folders and files (Administrators and SYSTEM full control,
// Users read), which the objects that do not differ inherit.
void WriteFileServer(std::ostream& out, const GeneratorOptions& options)
{
    // Draws nothing from the shared Random. The tree is not written out: the description holds
    // only its parameters and the seed, so its size does not depend on the number of files.
    out << "    {\"name\": \"FILESRV\", \"domain\": \"" << DomainName(0)
        << "\", \"version\": \"6.1\", \"architecture\": \"amd64\", \"systemRoot\": \"C:\\\\Windows\", "
           "\"type\": [\"WORKSTATION\", \"SERVER\", \"NT\", \"SERVER_NT\"], \"comment\": \"File server\", "
           "\"addresses\": [\"10.1.250.250\"], \"standardKeys\": true,\n"
        << "     \"files\": {\"D:\\\\Data\": {\"owner\": \"S-1-5-32-544\", \"inherits\": false, \"dacl\": ["
           "{\"type\": \"allow\", \"sid\": \"S-1-5-32-544\", \"mask\": \"0x1F01FF\", \"flags\": 3}, "
           "{\"type\": \"allow\", \"sid\": \"S-1-5-18\", \"mask\": \"0x1F01FF\", \"flags\": 3}, "
           "{\"type\": \"allow\", \"sid\": \"S-1-5-32-545\", \"mask\": \"0x1200A9\", \"flags\": 3}],\n"
        << "       \"generated\": {\"objects\": " << options.files << ", \"breadth\": " << options.breadth
        << ", \"depth\": " << options.depth << ", \"differing\": " << options.differing
        << ", \"seed\": " << options.seed << "}}},\n"
        << "     \"shares\": [{\"name\": \"Data\", \"path\": \"D:\\\\Data\"}]}";
}

void WriteComputers(std::ostream& out, const GeneratorOptions& options, Random& random)
{
    out << "  \"computers\": [\n";
    // Counts the computers given to each domain so far. Since WriteNetwork allows no more domains
    // than computers, the first round gives every domain its position 0, its primary controller.
    std::vector<uint32_t> perDomain(options.domains, 0);
    for (uint32_t i = 0; i < options.computers; ++i) {
        // The first computers are the primary controllers; then each
        // computer joins a random domain.
        uint32_t domain = i < options.domains ? i : random.Below(options.domains);
        uint32_t position = perDomain[domain]++;
        bool primary = position == 0;
        // Positions 500, 1000 and so on become backup controllers. A domain of 500 computers ends
        // at position 499 and has none.
        bool backup = !primary && position % 500 == 0;
        WriteComputer(out, random, i + 1, domain, primary, backup, options);
        // The last computer still needs a comma when the file server follows it.
        out << (i + 1 < options.computers || options.files ? ",\n" : "\n");
    }
    // Coming last and without draws, the file server leaves the other computers the same for a
    // given seed.
    if (options.files) {
        WriteFileServer(out, options);
        out << "\n";
    }
    out << "  ]\n";
}

}  // namespace

void WriteNetwork(std::ostream& out, const GeneratorOptions& requested)
{
    GeneratorOptions options = requested;
    // A domain beyond the number of computers would have no controller: 2 computers with 3 domains
    // requested give 2 domains. The cap works on a copy and comes before the counts are written,
    // so the description states the real number.
    if (options.domains > options.computers) options.domains = options.computers;
    // The generator lives for this one call, so a second call with the same options starts from
    // the same state. WriteAccounts gets the options but not this object, so asking for accounts
    // does not change the computers.
    Random random(options.seed);
    out << "{\n  \"description\": \"Synthetic network: " << options.computers << " computers, " << options.domains
        << " domains, seed " << options.seed << "\",\n";
    out << "  \"logon\": {\"user\": \"" << DomainName(0) << "\\\\auditor\", \"password\": \"audit\"},\n";
    WriteDomains(out, options);
    WriteComputers(out, options, random);
    out << "}\n";
}

}  // namespace simnet
