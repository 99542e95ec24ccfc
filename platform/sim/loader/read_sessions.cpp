// A computer's "sessions": the network sessions clients have open on it,
// with the times NetSessionEnum answers.
#include "platform/netapi.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// The server keeps a session's texts short; a description may give up to
// 256 characters each, enough for a batch to need more than one kilobyte.
constexpr size_t kMaxSessionText = 256;

WString ReadSessionText(const Fields& fields, const char* name, const WString& fallback, bool required)
{
    auto node = required ? std::optional<Node>(fields.Required(name)) : fields.Get(name);
    if (!node) return fallback;
    WString text = node->Text();
    if ((required && text.empty()) || text.size() > kMaxSessionText)
        node->Fail("expected " + std::string(required ? "1" : "0") + " to " + std::to_string(kMaxSessionText) +
                   " characters, found \"" + node->Utf8() + "\"");
    return text;
}

}  // namespace

std::unique_ptr<std::vector<Session>> ReadSessions(const Node& node, Network& network)
{
    node.ExpectArray();
    auto sessions = std::make_unique<std::vector<Session>>();
    sessions->reserve(node.json.size());
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i),
                      {"client", "user", "opens", "time", "idleTime", "guest", "encrypted", "clientType", "transport"});
        Session session;
        session.client = network.texts.Intern(ReadSessionText(fields, "client", WString(), true));
        session.user = network.texts.Intern(ReadSessionText(fields, "user", WString(), false));
        session.clientType = network.texts.Intern(ReadSessionText(fields, "clientType", WString(), false));
        session.transport =
            network.texts.Intern(ReadSessionText(fields, "transport", u"\\Device\\NetbiosSmb", false));
        session.opens = static_cast<uint32_t>(fields.Number("opens", 0, 0, 0xFFFFFFFF));
        session.time = static_cast<uint32_t>(fields.Number("time", 0, 0, 0xFFFFFFFF));
        session.idleTime = static_cast<uint32_t>(fields.Number("idleTime", 0, 0, session.time));
        if (fields.Bool("guest", false)) session.flags |= SESS_GUEST;
        if (!fields.Bool("encrypted", true)) session.flags |= SESS_NOENCRYPTION;
        sessions->push_back(session);
    }
    return sessions;
}

}  // namespace sim::loader
