// A computer's "services": the services and drivers installed on it, by key
// name, with the configuration and state the service calls answer.
#include "platform/service.h"
#include "platform/sim/names.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// The service manager keeps key and display names to 256 characters; a key
// name is a registry key's name, so it holds no slash or backslash.
constexpr size_t kMaxServiceName = 256;
// Paths, groups and accounts are registry texts; this keeps a description
// from asking for configurations no service manager hands out.
constexpr size_t kMaxConfigText = 2048;

struct NamedNumber {
    const char* name;
    uint32_t value;
};

constexpr NamedNumber kTypes[] = {
    {"own", SERVICE_WIN32_OWN_PROCESS},      {"shared", SERVICE_WIN32_SHARE_PROCESS},
    {"kernel", SERVICE_KERNEL_DRIVER},       {"filesystem", SERVICE_FILE_SYSTEM_DRIVER},
    {"adapter", SERVICE_ADAPTER},            {"recognizer", SERVICE_RECOGNIZER_DRIVER},
};
constexpr NamedNumber kStates[] = {
    {"stopped", SERVICE_STOPPED},
    {"start-pending", SERVICE_START_PENDING},
    {"stop-pending", SERVICE_STOP_PENDING},
    {"running", SERVICE_RUNNING},
    {"continue-pending", SERVICE_CONTINUE_PENDING},
    {"pause-pending", SERVICE_PAUSE_PENDING},
    {"paused", SERVICE_PAUSED},
};
constexpr NamedNumber kStartTypes[] = {
    {"boot", SERVICE_BOOT_START},   {"system", SERVICE_SYSTEM_START},     {"automatic", SERVICE_AUTO_START},
    {"manual", SERVICE_DEMAND_START}, {"disabled", SERVICE_DISABLED},
};
constexpr NamedNumber kErrorControls[] = {
    {"ignore", SERVICE_ERROR_IGNORE},
    {"normal", SERVICE_ERROR_NORMAL},
    {"severe", SERVICE_ERROR_SEVERE},
    {"critical", SERVICE_ERROR_CRITICAL},
};

// A name from the table or any number (the service manager hands out what
// its registry holds, so unusual values are describable too).
template <size_t N>
uint32_t ReadNamed(const Node& node, const NamedNumber (&names)[N])
{
    if (!node.json.is_string() || (node.Utf8().rfind("0x", 0) == 0))
        return static_cast<uint32_t>(node.Number(0, 0xFFFFFFFF));
    const std::string text = node.Utf8();
    std::string known;
    for (const NamedNumber& named : names) {
        if (text == named.name) return named.value;
        known += (known.empty() ? "\"" : ", \"") + std::string(named.name) + "\"";
    }
    node.Fail("expected " + known + " or a number, found \"" + text + "\"");
}

WString ReadServiceName(const Node& node)
{
    WString name = node.Text();
    if (name.empty() || name.size() > kMaxServiceName || name.find_first_of(u"\\/") != WString::npos)
        node.Fail("invalid service name \"" + node.Utf8() + "\" (1 to 256 characters, no slash or backslash)");
    return name;
}

WString ReadConfigText(const Node& node)
{
    WString text = node.Text();
    if (text.size() > kMaxConfigText) node.Fail("text longer than 2048 characters");
    return text;
}

// A dependency names a service by key name or, after '+', a load-order group.
WString ReadDependency(const Node& node)
{
    WString name = node.Text();
    const bool group = !name.empty() && name[0] == SC_GROUP_IDENTIFIERW;
    if (name.size() == (group ? 1u : 0u) || name.size() > kMaxServiceName + 1)
        node.Fail("invalid dependency \"" + node.Utf8() + "\" (a service name, or '+' and a group name)");
    return name;
}

// What the service manager holds for a service whose description leaves
// its program and account out.
void DefaultConfiguration(Service& service, const Computer& computer, Network& network)
{
    const bool driver = (service.type & SERVICE_DRIVER) != 0;
    if (!service.path) {
        WString path;
        if (driver)
            path = u"\\SystemRoot\\System32\\drivers\\" + *service.name + u".sys";
        else if (service.type & SERVICE_WIN32_SHARE_PROCESS)
            path = *computer.systemRoot + u"\\System32\\svchost.exe -k netsvcs";
        else
            path = *computer.systemRoot + u"\\System32\\" + *service.name + u".exe";
        service.path = network.texts.Intern(path);
    }
    if (!service.account) service.account = network.texts.Intern(driver ? WString() : WString(u"LocalSystem"));
    if (!service.group) service.group = network.texts.Intern(WString());
}

}  // namespace

std::unique_ptr<std::vector<Service>> ReadServices(const Node& node, Network& network, const Computer& computer)
{
    node.ExpectArray();
    auto services = std::make_unique<std::vector<Service>>();
    services->reserve(node.json.size());
    std::vector<std::string> paths;  // of each service's name, for duplicates
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"name", "displayName", "denied", "type", "interactive", "state", "startType",
                                        "errorControl", "path", "group", "account", "dependencies", "configError"});
        Node nameNode = fields.Required("name");
        WString name = ReadServiceName(nameNode);
        for (size_t other = 0; other < services->size(); ++other)
            if (SameName(*(*services)[other].name, name))
                nameNode.Fail("duplicate service name \"" + ToUtf8(name) + "\" (also at " + paths[other] + ")");

        Service service;
        service.name = network.texts.Intern(name);
        service.displayName = service.name;
        if (auto display = fields.Get("displayName")) {
            WString text = display->Text();
            if (text.empty() || text.size() > kMaxServiceName)
                display->Fail("invalid display name \"" + display->Utf8() + "\" (1 to 256 characters)");
            service.displayName = network.texts.Intern(text);
        }
        service.denied = fields.Bool("denied", false);
        if (auto type = fields.Get("type")) service.type = ReadNamed(*type, kTypes);
        if (fields.Bool("interactive", false)) service.type |= SERVICE_INTERACTIVE_PROCESS;
        if (auto state = fields.Get("state")) service.state = ReadNamed(*state, kStates);
        if (auto start = fields.Get("startType")) service.startType = ReadNamed(*start, kStartTypes);
        if (auto control = fields.Get("errorControl")) service.errorControl = ReadNamed(*control, kErrorControls);
        if (auto path = fields.Get("path")) service.path = network.texts.Intern(ReadConfigText(*path));
        if (auto group = fields.Get("group")) service.group = network.texts.Intern(ReadConfigText(*group));
        if (auto account = fields.Get("account")) service.account = network.texts.Intern(ReadConfigText(*account));
        if (auto dependencies = fields.Get("dependencies")) {
            dependencies->ExpectArray();
            for (size_t d = 0; d < dependencies->json.size(); ++d)
                service.dependencies.push_back(network.texts.Intern(ReadDependency(dependencies->Element(d))));
        }
        service.configError = static_cast<uint32_t>(fields.Number("configError", 0, 0, 0xFFFFFFFF));
        DefaultConfiguration(service, computer, network);
        services->push_back(service);
        paths.push_back(nameNode.path);
    }
    return services;
}

}  // namespace sim::loader
