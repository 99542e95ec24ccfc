// One element of "computers".
#include <cstdio>

#include "platform/netapi.h"
#include "platform/sim/names.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Turns one element of the list into a Computer for the network and a matching PendingComputer for
// the build. The small readers ahead of ReadComputer each check one field's value and call Fail on
// the node that holds it, so a bad value is reported at its own place. ReadComputer takes the
// fields in an order that later steps lean on: name, architecture and system root come first, then
// the files, then the logs and registry layers that use them. The computer joins the network's
// list only after its last field has been read; its name is indexed earlier.
struct TypeName {
    const char* name;
    uint32_t bit;
};
// ReadType compares these names case-sensitively after taking off a leading SV_TYPE_, so an entry
// written here with that prefix would never match.
constexpr TypeName kTypeNames[] = {
    {"WORKSTATION", SV_TYPE_WORKSTATION},
    {"SERVER", SV_TYPE_SERVER},
    {"SQLSERVER", SV_TYPE_SQLSERVER},
    {"DOMAIN_CTRL", SV_TYPE_DOMAIN_CTRL},
    {"DOMAIN_BAKCTRL", SV_TYPE_DOMAIN_BAKCTRL},
    {"TIME_SOURCE", SV_TYPE_TIME_SOURCE},
    {"AFP", SV_TYPE_AFP},
    {"NOVELL", SV_TYPE_NOVELL},
    {"DOMAIN_MEMBER", SV_TYPE_DOMAIN_MEMBER},
    {"PRINTQ_SERVER", SV_TYPE_PRINTQ_SERVER},
    {"DIALIN_SERVER", SV_TYPE_DIALIN_SERVER},
    {"SERVER_UNIX", SV_TYPE_SERVER_UNIX},
    {"NT", SV_TYPE_NT},
    {"WFW", SV_TYPE_WFW},
    {"SERVER_MFPN", SV_TYPE_SERVER_MFPN},
    {"SERVER_NT", SV_TYPE_SERVER_NT},
    {"POTENTIAL_BROWSER", SV_TYPE_POTENTIAL_BROWSER},
    {"BACKUP_BROWSER", SV_TYPE_BACKUP_BROWSER},
    {"MASTER_BROWSER", SV_TYPE_MASTER_BROWSER},
    {"DOMAIN_MASTER", SV_TYPE_DOMAIN_MASTER},
    {"SERVER_OSF", SV_TYPE_SERVER_OSF},
    {"SERVER_VMS", SV_TYPE_SERVER_VMS},
    {"WINDOWS", SV_TYPE_WINDOWS},
    {"DFS", SV_TYPE_DFS},
    {"CLUSTER_NT", SV_TYPE_CLUSTER_NT},
    {"TERMINALSERVER", SV_TYPE_TERMINALSERVER},
    {"CLUSTER_VS_NT", SV_TYPE_CLUSTER_VS_NT},
    {"DCE", SV_TYPE_DCE},
    {"ALTERNATE_XPORT", SV_TYPE_ALTERNATE_XPORT},
    {"LOCAL_LIST_ONLY", SV_TYPE_LOCAL_LIST_ONLY},
};

// A value that is not an array is taken as the whole 32-bit mask. An array is OR-ed together name
// by name: ["SV_TYPE_SERVER", "NT"] gives 0x2 | 0x1000 = 0x1002. An empty array gives 0, not the
// default that ReadComputer uses when the field is absent.
uint32_t ReadType(const Node& node)
{
    if (!node.json.is_array()) return static_cast<uint32_t>(node.Number(0, 0xFFFFFFFF));
    uint32_t type = 0;
    for (size_t i = 0; i < node.json.size(); ++i) {
        Node element = node.Element(i);
        std::string name = element.Utf8();
        // The prefix is eight characters long, and rfind from position 0 finds it only at the very
        // start. The full name is kept for the error message.
        std::string bare = name.rfind("SV_TYPE_", 0) == 0 ? name.substr(8) : name;
        bool known = false;
        for (const TypeName& typeName : kTypeNames) {
            if (bare == typeName.name) {
                type |= typeName.bit;
                known = true;
            }
        }
        if (!known) element.Fail("unknown server type \"" + name + "\"");
    }
    return type;
}

// The two parts are separate whole numbers, not a decimal fraction: "5.10" gives major 5 and minor
// 10.
void ReadVersion(const Node& node, Computer& computer)
{
    std::string text = node.Utf8();
    unsigned major = 0, minor = 0;
    char tail = 0;
    // Exactly two numbers must be filled: "5" fills one, and "5.1.2600" makes three conversions
    // because %c catches the second dot. The character test refuses what %u alone would accept,
    // such as a leading blank or a sign.
    if (std::sscanf(text.c_str(), "%u.%u%c", &major, &minor, &tail) != 2 ||
        text.find_first_not_of("0123456789.") != std::string::npos)
        node.Fail("expected a version \"major.minor\", found \"" + text + "\"");
    // The major version travels in the low four bits of its field.
    if (major < 1 || major > 15 || minor > 255)
        node.Fail("out of range: \"" + text + "\" (major 1 to 15, minor 0 to 255)");
    computer.major = static_cast<uint8_t>(major);
    computer.minor = static_cast<uint8_t>(minor);
}

Architecture ReadArchitecture(const Node& node)
{
    WString name = node.Text();
    if (SameName(name, u"x86")) return Architecture::X86;
    if (SameName(name, u"amd64") || SameName(name, u"x64")) return Architecture::Amd64;
    if (SameName(name, u"ia64")) return Architecture::Ia64;
    node.Fail("expected \"x86\", \"amd64\" or \"ia64\", found \"" + node.Utf8() + "\"");
}

// The Windows folder: a folder below a drive's root, as "files" writes paths.
WString ReadSystemRoot(const Node& node)
{
    WString root = node.Text();
    // Called for its checks alone: the parsed path is dropped and the text is returned as it was
    // written.
    ReadPathBelowRoot(node, root, "a folder such as \"C:\\\\WINDOWS\"");
    return root;
}

}  // namespace

void ReadComputer(const Node& node, Build& build)
{
    Fields fields(node, {"name", "domain", "platform", "version", "type", "comment", "addresses", "reachable", "listed",
                         "architecture", "systemRoot", "sid", "accounts", "access", "faults", "registry",
                         "standardKeys", "services", "rasConnections", "builtinGroups", "rights", "files", "shares",
                         "eventLogs", "savedLogs", "messageFiles", "tasks", "policy", "securityOptions",
                         "ipsecPolicies",
                         "printers", "sessions", "openFiles", "replication", "dataSources"});
    Network& network = *build.network;
    Computer computer;
    Node name = fields.Required("name");
    computer.name = name.Text();
    CheckComputerName(name, computer.name);
    // The place this computer will take in the list. IndexComputer hands back the index held for
    // the name, so any other value than this one means that an earlier computer already has it.
    const uint32_t index = static_cast<uint32_t>(network.computers.size());
    if (uint32_t first = network.IndexComputer(computer.name, index); first != index)
        name.Fail("duplicate computer name \"" + ToUtf8(computer.name) + "\" (also at " +
                  Build::ComputerPath(first, "name") + ")");

    PendingComputer pending;
    if (auto domain = fields.Get("domain")) pending.domainName = build.DomainNameReference(domain->Text());

    computer.platformId = static_cast<uint16_t>(fields.Number("platform", PLATFORM_ID_NT, 0, 0xFFFF));
    if (auto version = fields.Get("version")) ReadVersion(*version, computer);
    // An absent field gives an ordinary NT workstation that also runs the server service.
    computer.type =
        fields.Has("type") ? ReadType(fields.Required("type")) : (SV_TYPE_WORKSTATION | SV_TYPE_SERVER | SV_TYPE_NT);
    computer.comment = network.texts.Intern(fields.Text("comment"));
    if (auto addresses = fields.Get("addresses")) {
        addresses->ExpectArray();
        for (size_t i = 0; i < addresses->json.size(); ++i)
            computer.addresses.push_back(ReadAddress(addresses->Element(i)));
    }
    computer.reachable = fields.Bool("reachable", true);
    computer.listed = fields.Bool("listed", true);
    if (auto architecture = fields.Get("architecture")) computer.architecture = ReadArchitecture(*architecture);
    // Has to be set before the files are read, because ReadFiles dereferences it both for the
    // default file system and for a described one.
    computer.systemRoot = network.texts.Intern(fields.Has("systemRoot") ? ReadSystemRoot(fields.Required("systemRoot"))
                                                                        : WString(u"C:\\WINDOWS"));
    if (auto sid = fields.Get("sid")) {
        computer.sid = ReadSid(*sid);
        pending.hasSid = true;
    } else {
        // Without a "sid" the computer gets one derived from its name; pending.hasSid stays unset,
        // so the two cases can still be told apart.
        computer.sid = DerivedDomainSid(computer.name);
    }
    // One of the three fields is enough to create the account database; with none of them
    // computer.accounts is left as it was.
    if (fields.Has("accounts") || fields.Has("builtinGroups") || fields.Has("rights")) {
        computer.accounts = std::make_unique<AccountDatabase>();
        ReadAccountDatabase(fields, true, index, *computer.accounts, build);
    }
    if (auto access = fields.Get("access")) computer.access = ReadAccess(*access);
    if (auto faults = fields.Get("faults")) computer.faults = ReadFaults(*faults);
    if (auto services = fields.Get("services")) computer.services = ReadServices(*services, network, computer);
    if (auto connections = fields.Get("rasConnections"))
        computer.rasConnections = ReadRasConnections(*connections, network);
    // Shares lead to folders, so the files come first.
    computer.files = ReadFiles(fields.Get("files"), computer);
    if (auto shares = fields.Get("shares")) computer.shares = ReadShares(*shares, computer, fields.Has("files"), network);
    if (auto policy = fields.Get("policy")) computer.policy = ReadPolicy(*policy);
    // Keys that follow from other fields are gathered as layers first, since ReadRegistry takes
    // them all in one call. The data sources need the architecture by now: a 32-bit view is
    // refused unless computer.Is64Bit().
    std::vector<RegistryLayer> layers = ReadPolicyKeys(fields);
    if (computer.shares) layers.push_back(SharesRegistryLayer(*computer.shares, fields.Required("shares").path));
    if (auto sources = fields.Get("dataSources")) layers.push_back(DataSourcesRegistryLayer(*sources, computer));
    computer.registry =
        ReadRegistry(fields.Get("registry"), fields.Bool("standardKeys", false), computer, build, layers);
    // Paths of saved logs go through ReadFilePath, which looks them up in computer.files when
    // "files" is given, so this call must stay behind ReadFiles.
    computer.eventLogs =
        ReadEventLogs(fields.Get("eventLogs"), fields.Get("savedLogs"), computer, fields.Has("files"), build);
    if (auto files = fields.Get("messageFiles"))
        computer.messageFiles = ReadMessageFiles(*files, computer, fields.Has("files"), build);
    if (auto tasks = fields.Get("tasks")) computer.tasks = ReadTasks(*tasks, build);
    if (auto printers = fields.Get("printers")) computer.printers = ReadPrinters(*printers, network);
    if (auto sessions = fields.Get("sessions")) computer.sessions = ReadSessions(*sessions, network);
    if (auto files = fields.Get("openFiles")) computer.openFiles = ReadOpenFiles(*files, network);
    if (auto replication = fields.Get("replication")) computer.replication = ReadReplication(*replication, network);

    // Correct only while no other computer was added since the index was taken from the list's
    // size. The pending entry is pushed along with its computer so that both lists grow in step.
    computer.index = index;
    network.computers.push_back(std::move(computer));
    build.computers.push_back(std::move(pending));
}

}  // namespace sim::loader
