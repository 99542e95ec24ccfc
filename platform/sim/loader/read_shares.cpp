// A computer's "shares": folders shared under a name, beside the
// administrative shares (IPC$, ADMIN$ and the drives' X$) every computer has.
//   "shares": [{"name": "Data", "path": "D:\\Data"}]
#include "platform/sim/names.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Windows keeps share names to 80 characters, without these.
constexpr size_t kMaxShareName = 80;
const WString kForbidden = u"\\/:*?\"<>|[]+=;,";

bool IsAdministrativeName(const WString& name)
{
    if (SameName(name, u"IPC$") || SameName(name, u"ADMIN$")) return true;
    const bool letter =
        name.size() == 2 && ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
    return letter && name[1] == u'$';
}

// Whether the file system has a folder at `path`.
bool IsFolder(const FileSystem& files, const DrivePath& path)
{
    const Drive* drive = files.FindDrive(path.drive);
    if (!drive) return false;
    const FileNode* node = &drive->root;
    for (const WString& component : path.components) {
        if (node->generated) return false;  // a share may name the generated folder, not a folder in it
        node = node->Find(component);
        if (!node) return false;
    }
    return node->IsFolder();
}

}  // namespace

std::unique_ptr<std::vector<Share>> ReadShares(const Node& node, const Computer& computer)
{
    node.ExpectArray();
    auto shares = std::make_unique<std::vector<Share>>();
    std::vector<std::string> paths;  // of each share's name, for duplicates
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"name", "path"});
        Node nameNode = fields.Required("name");
        WString name = nameNode.Text();
        bool invalid = name.empty() || name.size() > kMaxShareName;
        for (WCHAR c : name) invalid = invalid || c < 0x20 || kForbidden.find(c) != WString::npos;
        if (invalid)
            nameNode.Fail("invalid share name \"" + ToUtf8(name) +
                          "\" (1 to 80 characters, no control character and none of \\ / : * ? \" < > | [ ] + = ; ,)");
        if (IsAdministrativeName(name))
            nameNode.Fail("\"" + ToUtf8(name) + "\" is an administrative share every computer has");
        for (size_t other = 0; other < shares->size(); ++other)
            if (SameName((*shares)[other].name, name))
                nameNode.Fail("duplicate share name \"" + ToUtf8(name) + "\" (also at " + paths[other] + ")");

        Node pathNode = fields.Required("path");
        WString path = pathNode.Text();
        if (path.size() == 2) path.push_back(u'\\');  // "D:" shares the drive's root
        if (!IsFolder(*computer.files, ReadDrivePath(pathNode, path)))
            pathNode.Fail("no folder \"" + ToUtf8(path) + "\" in the computer's files");
        shares->push_back({std::move(name), std::move(path)});
        paths.push_back(nameNode.path);
    }
    return shares;
}

}  // namespace sim::loader
