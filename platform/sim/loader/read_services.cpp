// A computer's "services": the services installed on it, by key name.
#include "platform/sim/names.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// The service manager keeps key and display names to 256 characters; a key
// name is a registry key's name, so it holds no slash or backslash.
constexpr size_t kMaxServiceName = 256;

WString ReadServiceName(const Node& node)
{
    WString name = node.Text();
    if (name.empty() || name.size() > kMaxServiceName || name.find_first_of(u"\\/") != WString::npos)
        node.Fail("invalid service name \"" + node.Utf8() + "\" (1 to 256 characters, no slash or backslash)");
    return name;
}

}  // namespace

std::unique_ptr<std::vector<Service>> ReadServices(const Node& node, Network& network)
{
    node.ExpectArray();
    auto services = std::make_unique<std::vector<Service>>();
    services->reserve(node.json.size());
    std::vector<std::string> paths;  // of each service's name, for duplicates
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"name", "displayName", "denied"});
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
        services->push_back(service);
        paths.push_back(nameNode.path);
    }
    return services;
}

}  // namespace sim::loader
