// "shares": the shares a computer offers beyond its administrative ones,
// each a name, a type, a local path and a remark.
#include "platform/sim/names.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// "disk", "printer", "device", "ipc", or the STYPE_ bits as a number
// ("0x80000000" for a special disk share).
uint32_t ReadShareType(const Node& node)
{
    if (!node.json.is_string() || node.Utf8().rfind("0x", 0) == 0)
        return static_cast<uint32_t>(node.Number(0, 0xFFFFFFFF));
    const std::string kind = node.Utf8();
    if (kind == "disk") return STYPE_DISKTREE;
    if (kind == "printer") return STYPE_PRINTQ;
    if (kind == "device") return STYPE_DEVICE;
    if (kind == "ipc") return STYPE_IPC;
    node.Fail("expected \"disk\", \"printer\", \"device\", \"ipc\" or a number, found \"" + kind + "\"");
}

}  // namespace

std::unique_ptr<std::vector<Share>> ReadShares(const Node& node, const Computer& computer, Network& network)
{
    node.ExpectArray();
    auto shares = std::make_unique<std::vector<Share>>();
    // The administrative shares every computer has.
    const WString drive = computer.systemRoot->substr(0, 1) + u"$";
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"name", "type", "path", "remark"});
        Node nameNode = fields.Required("name");
        const WString name = nameNode.Text();
        if (name.empty() || name.size() > 80 || name.find_first_of(u"\\/:*?\"<>|") != WString::npos)
            nameNode.Fail("invalid share name \"" + ToUtf8(name) + "\" (1 to 80 characters, none of \\ / : * ? \" < > |)");
        for (const char16_t* administrative : {drive.c_str(), u"ADMIN$", u"IPC$"})
            if (SameName(name, administrative))
                nameNode.Fail("\"" + ToUtf8(name) + "\" is an administrative share every computer has");
        for (const Share& other : *shares)
            if (SameName(*other.name, name)) nameNode.Fail("duplicate share name \"" + ToUtf8(name) + "\"");
        Share share;
        share.name = network.texts.Intern(name);
        share.type = fields.Has("type") ? ReadShareType(fields.Required("type")) : STYPE_DISKTREE;
        share.path = network.texts.Intern(fields.Text("path"));
        share.remark = network.texts.Intern(fields.Text("remark"));
        shares->push_back(share);
    }
    return shares;
}

}  // namespace sim::loader
