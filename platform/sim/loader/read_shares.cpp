// "shares": the shares a computer offers beyond its administrative ones
// (IPC$, ADMIN$ and each drive's X$), each a name, a type (with the special
// and temporary flags), a local path, a remark, its maximum and current
// uses and its security descriptor.  A disk share has a drive path, which
// on a computer whose files are described must lead to one of its folders.
//   "shares": [{"name": "Data", "path": "D:\\Data", "remark": "Department files", "maxUses": 10,
//               "currentUses": 2, "security": {"dacl": [{"type": "allow", "sid": "S-1-1-0", "mask": "0x1200A9"}]}},
//              {"name": "HPLJ4250", "path": "HP LaserJet 4250", "type": "printer"}]
// The server keeps the persistent ones (every share but the temporary
// ones) as values of its LanmanServer\Shares key, which SharesRegistryLayer
// lays down.
#include "platform/sim/files/locate.h"
#include "platform/sim/names.h"
#include "platform/sim/shares.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Windows keeps share names to 80 characters, without these; remarks to
// 256 (MAXCOMMENTSZ) and paths to MAX_PATH with the terminator.
constexpr size_t kMaxShareName = 80;
constexpr size_t kMaxRemark = 256;
constexpr size_t kMaxPath = 259;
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

// A count of uses: a number, or "unlimited" (0xFFFFFFFF).
uint32_t ReadUses(const Fields& fields, const char* name, uint32_t fallback)
{
    auto node = fields.Get(name);
    if (!node) return fallback;
    if (node->json.is_string() && node->Utf8() == "unlimited") return SHI_USES_UNLIMITED;
    return static_cast<uint32_t>(node->Number(0, 0xFFFFFFFF));
}

}  // namespace

RegistryLayer SharesRegistryLayer(const std::vector<Share>& shares, const std::string& path)
{
    // Each value as the server writes it: a multi-string of "Key=value" lines.
    Json values = Json::object();
    for (const Share& share : shares) {
        if (share.type & STYPE_TEMPORARY) continue;  // gone with the next restart: never written
        values[ToUtf8(*share.name)] = {
            {"multi_sz",
             {"CSCFlags=0", "MaxUses=" + std::to_string(share.maxUses), "Path=" + ToUtf8(*share.path), "Permissions=0",
              "Remark=" + ToUtf8(*share.remark), "Type=" + std::to_string(share.type)}}};
    }
    RegistryLayer layer{Json::object(), path};
    layer.keys["HKLM\\SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares"] = {{"values", values}};
    return layer;
}

std::unique_ptr<std::vector<Share>> ReadShares(const Node& node, const Computer& computer, bool filesDescribed,
                                               Network& network)
{
    node.ExpectArray();
    auto shares = std::make_unique<std::vector<Share>>();
    std::vector<std::string> places;  // where each share's name stands, for duplicates
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"name", "type", "path", "remark", "special", "temporary", "maxUses",
                                        "currentUses", "security"});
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
        if (fields.Bool("special", false)) share.type |= STYPE_SPECIAL;
        if (fields.Bool("temporary", false)) share.type |= STYPE_TEMPORARY;
        WString path = fields.Text("path");
        if (path.size() > kMaxPath)
            fields.Required("path").Fail("a path longer than " + std::to_string(kMaxPath) + " characters");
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
        const WString remark = fields.Text("remark");
        if (remark.size() > kMaxRemark)
            fields.Required("remark").Fail("a remark longer than " + std::to_string(kMaxRemark) + " characters");
        share.remark = network.texts.Intern(remark);
        share.maxUses = ReadUses(fields, "maxUses", SHI_USES_UNLIMITED);
        share.currentUses = ReadUses(fields, "currentUses", 0);
        if (share.currentUses != SHI_USES_UNLIMITED && share.maxUses != SHI_USES_UNLIMITED &&
            share.currentUses > share.maxUses)
            fields.Required("currentUses").Fail("more current uses than the share allows (" +
                                                std::to_string(share.maxUses) + ")");
        // Without "security" (or with null) the share has no descriptor.
        if (auto security = fields.Get("security"); security && !security->json.is_null())
            share.security = network.texts.InternBytes(ReadSecurity(*security));
        shares->push_back(share);
        places.push_back(nameNode.path);
    }
    return shares;
}

}  // namespace sim::loader
