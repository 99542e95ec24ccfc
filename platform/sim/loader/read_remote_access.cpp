// A computer's "rasConnections": its active dial-up and VPN connections.
#include "platform/ras.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Returns the fallback unchecked if the field is absent. A field that is present must have 1 to
// `limit` characters, so an empty text is an error and does not select the fallback.
WString ReadName(const Fields& fields, const char* name, size_t limit, const WString& fallback)
{
    auto node = fields.Get(name);
    if (!node) return fallback;
    WString text = node->Text();
    if (text.empty() || text.size() > limit)
        node->Fail("expected 1 to " + std::to_string(limit) + " characters, found \"" + node->Utf8() + "\"");
    return text;
}

}  // namespace

std::unique_ptr<std::vector<RasConnection>> ReadRasConnections(const Node& node, Network& network)
{
    node.ExpectArray();
    auto connections = std::make_unique<std::vector<RasConnection>>();
    connections->reserve(node.json.size());
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"entry", "deviceType", "deviceName"});
        // Called only to fail when the field is missing. ReadName would otherwise quietly return
        // its empty fallback as the entry's name.
        fields.Required("entry");
        RasConnection connection;
        connection.entry = network.texts.Intern(ReadName(fields, "entry", RAS_MaxEntryName, WString()));
        // The limits are the RAS_Max constants, which count characters without the terminator.
        connection.deviceType = network.texts.Intern(ReadName(fields, "deviceType", RAS_MaxDeviceType, u"modem"));
        connection.deviceName =
            network.texts.Intern(ReadName(fields, "deviceName", RAS_MaxDeviceName, u"Standard Modem"));
        connections->push_back(connection);
    }
    return connections;
}

}  // namespace sim::loader
