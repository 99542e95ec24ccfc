// "shares": the shares a computer offers beyond its administrative ones
// (IPC$, ADMIN$ and each drive's X$), each a name, a type, a local path and
// a remark.  A disk share has a drive path, which on a computer whose files
// are described must lead to one of its folders.
//   "shares": [{"name": "Data", "path": "D:\\Data", "remark": "Department files"},
//              {"name": "HPLJ4250", "path": "HP LaserJet 4250", "type": "printer"}]
#include "platform/sim/files/locate.h"
#include "platform/sim/names.h"
#include "platform/sim/shares.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Windows keeps share names to 80 characters, without these.
constexpr size_t kMaxShareName = 80;
const WString kForbidden = u"\\/:*?\"<>|[]+=;,";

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

std::unique_ptr<std::vector<Share>> ReadShares(const Node& node, const Computer& computer, bool filesDescribed,
                                               Network& network)
{
    node.ExpectArray();
    auto shares = std::make_unique<std::vector<Share>>();
    std::vector<std::string> places;  // where each share's name stands, for duplicates
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"name", "type", "path", "remark"});
        Node nameNode = fields.Required("name");
        const WString name = nameNode.Text();
        bool invalid = name.empty() || name.size() > kMaxShareName;
        for (WCHAR c : name) invalid = invalid || c < 0x20 || kForbidden.find(c) != WString::npos;
        if (invalid)
            nameNode.Fail("invalid share name \"" + ToUtf8(name) +
                          "\" (1 to 80 characters, no control character and none of \\ / : * ? \" < > | [ ] + = ; ,)");
        if (IsAdministrativeShareName(name))
            nameNode.Fail("\"" + ToUtf8(name) + "\" is an administrative share every computer has");
        for (size_t other = 0; other < shares->size(); ++other)
            if (SameName(*(*shares)[other].name, name))
                nameNode.Fail("duplicate share name \"" + ToUtf8(name) + "\" (also at " + places[other] + ")");

        Share share;
        share.name = network.texts.Intern(name);
        share.type = fields.Has("type") ? ReadShareType(fields.Required("type")) : STYPE_DISKTREE;
        WString path = fields.Text("path");
        if ((share.type & STYPE_MASK) == STYPE_DISKTREE) {
            // A disk share leads to a folder: its path is one, and on a
            // computer whose files are described, one of them.
            Node pathNode = fields.Required("path");
            const DrivePath folder = ReadDrivePath(pathNode, path);
            if (path.size() == 2) path.push_back(u'\\');  // "D:" shares the drive's root
            ObjectLocation found;
            if (filesDescribed && (FindObject(*computer.files, folder, false, found) != 0 || !found.IsFolder()))
                pathNode.Fail("no folder \"" + ToUtf8(path) + "\" in the computer's files");
        }
        share.path = network.texts.Intern(path);
        share.remark = network.texts.Intern(fields.Text("remark"));
        shares->push_back(share);
        places.push_back(nameNode.path);
    }
    return shares;
}

}  // namespace sim::loader
