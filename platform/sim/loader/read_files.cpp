// A computer's "files": its drives with their folders and files, written as
// drive paths, each with what it says about itself:
//   "D:\\Data": {"owner": "S-1-5-32-544", "dacl": [...], "inherits": false},
//   "D:\\Data\\plan.doc": {"file": true, "size": 1200},
//   "D:\\Data\\Archive": {"generated": {"objects": 5000, "breadth": 5, "depth": 3}}
// Folders on the way are created as needed; the system root always exists.
#include <algorithm>
#include <map>

#include "platform/sim/files/locate.h"
#include "platform/sim/names.h"
#include "platform/sim/windows_paths.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Builds a computer's drives, folders and files from paths, and offers the path checks that other
// readers use. ReadFiles hands each member to a FilesReader, which parses the path, walks down
// from the drive's root creating folders on the way, and fills in the node it reaches. The system
// root is added after the described entries, and Finish gives up the completed tree. Nodes refer
// to their security by index into one list shared by the whole file system. Entries may come in
// any order, so conflicts between a file or generated folder and the entries below it are checked
// from both sides.
constexpr uint64_t kMaxGeneratedObjects = 1000000000;
constexpr uint64_t kMaxGeneratedBreadth = 10000;
constexpr uint64_t kMaxGeneratedDepth = 64;

struct AttributeName {
    const char* name;
    uint32_t bit;
};
// The directory flag has no name here, because ReadObject sets it from the "file" field.
constexpr AttributeName kAttributeNames[] = {
    {"readonly", FILE_ATTRIBUTE_READONLY},     {"hidden", FILE_ATTRIBUTE_HIDDEN},
    {"system", FILE_ATTRIBUTE_SYSTEM},         {"archive", FILE_ATTRIBUTE_ARCHIVE},
    {"normal", FILE_ATTRIBUTE_NORMAL},         {"temporary", FILE_ATTRIBUTE_TEMPORARY},
    {"compressed", FILE_ATTRIBUTE_COMPRESSED},
};

}  // namespace

// Turns each kind of problem the parser reports into a failure with its own text. Fail does not
// return, so the parsed path reaches the caller only when none of these kinds was found.
DrivePath ReadDrivePath(const Node& where, const WString& path)
{
    using Kind = DrivePathProblem::Kind;
    DrivePath parsed;
    const DrivePathProblem problem = ParseDescribedDrivePath(path, parsed);
    if (problem.kind == Kind::NotADrivePath)
        where.Fail("expected a drive path such as \"D:\\\\Data\", found \"" + ToUtf8(path) + "\"");
    if (problem.kind == Kind::TooLong) where.Fail("a path longer than 32,767 characters");
    if (problem.kind == Kind::BadName) where.Fail("\"" + ToUtf8(path) + "\" has " + problem.name);
    if (problem.kind == Kind::TrailingBackslash) where.Fail("\"" + ToUtf8(path) + "\" ends with a backslash");
    return parsed;
}

DrivePath ReadPathBelowRoot(const Node& where, const WString& path, const std::string& expected)
{
    WCHAR drive = 0;
    std::u16string_view rest;
    // A rest of at most one character is the bare drive or its root, so "C:\\" is refused here
    // although ReadDrivePath may take a root.
    if (!SplitDrive(path, drive, rest) || rest.size() <= 1)
        where.Fail("expected " + expected + ", found \"" + ToUtf8(path) + "\"");
    return ReadDrivePath(where, path);
}

// For paths that must name a file on the computer. It needs computer.systemRoot set, and
// computer.files as well when filesDescribed is true.
DrivePath ReadFilePath(const Node& where, const WString& path, const Computer& computer, bool filesDescribed,
                       const char* example)
{
    // Expanded first, because a path that begins with the system root's variable has no drive
    // letter until then.
    WString expanded = ExpandSystemRoot(path, *computer.systemRoot);
    for (WCHAR& c : expanded)
        if (c == u'/') c = u'\\';
    DrivePath parsed = ReadPathBelowRoot(where, expanded, std::string("a path on the computer such as \"") + example + "\"");
    // Without described files there is nothing to hold the path against, so only its form is
    // checked. The location is looked at only after FindObject has returned 0, which means found.
    if (filesDescribed) {
        ObjectLocation file;
        if (FindObject(*computer.files, parsed, false, file) != 0 || file.IsFolder())
            where.Fail("no file \"" + ToUtf8(parsed.Text()) + "\" in the computer's files");
    }
    return parsed;
}

namespace {

uint32_t ReadAttributes(const Node& node)
{
    // Any number is accepted, but its directory bit is cleared: 0x11 becomes 0x01. ReadObject puts
    // the bit back for folders, so the number cannot contradict "file".
    if (!node.json.is_array()) return static_cast<uint32_t>(node.Number(0, 0xFFFFFFFF)) & ~FILE_ATTRIBUTE_DIRECTORY;
    uint32_t attributes = 0;
    for (size_t i = 0; i < node.json.size(); ++i) {
        Node element = node.Element(i);
        std::string name = element.Utf8();
        bool known = false;
        for (const AttributeName& attribute : kAttributeNames)
            if (name == attribute.name) {
                attributes |= attribute.bit;
                known = true;
            }
        if (!known)
            element.Fail("unknown attribute \"" + name +
                         "\" (known: readonly, hidden, system, archive, normal, temporary, compressed)");
    }
    return attributes;
}

// Reads the measures of a tree that is described by its size instead of entry by entry. Only
// "objects" is required.
std::shared_ptr<const GeneratedTree> ReadGenerated(const Node& node)
{
    Fields fields(node, {"objects", "breadth", "depth", "differing", "seed", "accounts"});
    auto tree = std::make_shared<GeneratedTree>();
    tree->objects = fields.Required("objects").Number(1, kMaxGeneratedObjects);
    tree->breadth = static_cast<uint32_t>(fields.Number("breadth", 10, 1, kMaxGeneratedBreadth));
    tree->depth = static_cast<uint32_t>(fields.Number("depth", 3, 1, kMaxGeneratedDepth));
    tree->differing = static_cast<uint32_t>(fields.Number("differing", 10, 0, 100));
    tree->seed = fields.Number("seed", 1, 0, UINT64_MAX);
    if (auto accounts = fields.Get("accounts")) {
        accounts->ExpectArray();
        for (size_t i = 0; i < accounts->json.size(); ++i) tree->accounts.push_back(ReadSid(accounts->Element(i)));
        // An empty list is an error and not a way to ask for the default; leaving the field out
        // does that.
        if (tree->accounts.empty()) accounts->Fail("no accounts (leave it out for the built-in groups)");
    } else {
        // Parse is dereferenced unchecked, which is right only for well-formed texts like these;
        // anything added to the list must be one too.
        for (const char* sid : {"S-1-5-32-545", "S-1-5-32-547", "S-1-5-32-551", "S-1-5-11", "S-1-1-0"})
            tree->accounts.push_back(*Sid::Parse(sid));
    }
    // Runs once the other values are all set, since it judges them together: it fails when
    // "objects" cannot cover the folders that breadth and depth call for.
    if (!tree->Prepare())
        node.Fail("fewer objects than the folders a tree of breadth " + std::to_string(tree->breadth) + " and depth " +
                  std::to_string(tree->depth) + " holds");
    return tree;
}

// Collects one computer's file system. Call ReadObject for each described path, then
// AddSystemRoot, then Finish once. It keeps a reference to the computer, which must outlive it.
class FilesReader {
public:
    explicit FilesReader(const Computer& computer) : m_computer(computer) {}

    void ReadObject(const Node& where, const WString& path, const Node& description)
    {
        const DrivePath parsed = ReadDrivePath(where, path);
        // Upper case makes "D:\\Data" and "d:\\DATA" the same key, so the second of them fails
        // with the place of the first.
        const WString key = ToUpperText(parsed.Text());
        if (auto seen = m_described.find(key); seen != m_described.end())
            where.Fail("\"" + ToUtf8(path) + "\" described twice (also at " + seen->second + ")");
        m_described.emplace(key, where.path);

        // The node may exist already, as a folder made on the way to an entry read earlier. If
        // "D:\\Data\\plan.doc" came before "D:\\Data", its child is there by now, and the checks
        // below refuse to make the folder a file or a generated tree.
        FileNode& node = Walk(where, path, parsed);
        Fields fields(description, {"file", "attributes", "size", "written", "owner", "group", "dacl", "inherits",
                                    "denied", "generated"});
        const bool root = parsed.components.empty();
        const bool file = fields.Bool("file", false);
        if (file && root) fields.Required("file").Fail("a drive's root is a folder");
        if (file && !node.children.empty())
            fields.Required("file").Fail("\"" + ToUtf8(path) + "\" holds entries, so it is a folder");
        if (file && node.generated) fields.Required("file").Fail("a generated folder is a folder");
        // Files default to the archive flag, and a folder gets the directory flag whatever else is
        // given. A file with an empty "attributes" list ends up with 0.
        node.attributes = (fields.Has("attributes") ? ReadAttributes(fields.Required("attributes"))
                                                    : (file ? FILE_ATTRIBUTE_ARCHIVE : 0)) |
                          (file ? 0 : FILE_ATTRIBUTE_DIRECTORY);
        if (auto size = fields.Get("size")) {
            if (!file) size->Fail("only files have a size");
            node.size = size->Number(0, UINT64_MAX);
        }
        if (auto written = fields.Get("written")) node.written = ReadTime(*written);
        ReadDenied(fields, node);
        ReadOwnSecurity(fields, node, root);
        if (auto generated = fields.Get("generated")) {
            if (file) generated->Fail("a file holds no tree");
            if (!node.children.empty()) generated->Fail("a generated folder holds no described entries");
            node.generated = ReadGenerated(*generated);
        }
    }

    // The Windows folder every computer has.
    void AddSystemRoot(const Node& where)
    {
        const WString& systemRoot = *m_computer.systemRoot;
        DrivePath parsed = ReadDrivePath(where, systemRoot);
        // Walks down much as Walk does, but also requires the last component to be a folder. The
        // generated check comes before each step down, so the system root may itself be a
        // generated folder but may not lie inside one.
        FileNode* node = &DriveRoot(parsed.drive);
        for (const WString& component : parsed.components) {
            if (node->generated)
                where.Fail("the system root \"" + ToUtf8(systemRoot) + "\" lies in a generated folder");
            node = &node->Child(component);
            if (!node->IsFolder()) where.Fail("the system root \"" + ToUtf8(systemRoot) + "\" is a file");
        }
    }

    // Puts the drives in order of their letters, since they were added in the order the paths
    // named them. The file system is moved out, so the reader cannot be used afterwards.
    std::shared_ptr<const FileSystem> Finish()
    {
        std::sort(m_files->drives.begin(), m_files->drives.end(),
                  [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
        return std::move(m_files);
    }

private:
    // Finds the drive or adds it with standard security. Adding one can move the others, so a
    // reference to a node should not be kept across a later call.
    FileNode& DriveRoot(WCHAR letter)
    {
        for (Drive& drive : m_files->drives)
            if (drive.letter == letter) return drive.root;
        Drive drive;
        drive.letter = letter;
        // Taken before the push, so it is the index of the entry that the next line adds.
        drive.root.security = static_cast<int32_t>(m_files->security.size());
        m_files->security.push_back(StandardDriveSecurity());
        m_files->drives.push_back(std::move(drive));
        return m_files->drives.back().root;
    }

    // The node of the path, with the folders on the way.
    FileNode& Walk(const Node& where, const WString& path, const DrivePath& parsed)
    {
        FileNode* node = &DriveRoot(parsed.drive);
        for (const WString& component : parsed.components) {
            // Checked before each step down but not on the node finally reached, so the path may
            // end at a file or a generated folder but cannot pass through one.
            if (!node->IsFolder())
                where.Fail("\"" + ToUtf8(path) + "\" lies below the file \"" + ToUtf8(node->name) + "\"");
            if (node->generated)
                where.Fail("\"" + ToUtf8(path) + "\" lies in the generated folder \"" + ToUtf8(node->name) + "\"");
            node = &node->Child(component);
        }
        return *node;
    }

    static void ReadDenied(const Fields& fields, FileNode& node)
    {
        auto denied = fields.Get("denied");
        if (!denied) return;
        if (denied->json.is_boolean()) {
            // A boolean sets both flags alike, while the texts below set just one of them.
            node.listDenied = node.securityDenied = denied->Bool();
            return;
        }
        // A value that is neither boolean nor text becomes an empty string here, matches nothing
        // and ends in Fail.
        const std::string what = denied->json.is_string() ? denied->Utf8() : std::string();
        if (what == "list")
            node.listDenied = true;
        else if (what == "security")
            node.securityDenied = true;
        else
            denied->Fail("expected true, false, \"list\" or \"security\", found " + denied->json.dump());
    }

    void ReadOwnSecurity(const Fields& fields, FileNode& node, bool root)
    {
        // Nothing lies above a drive's root: its own entries are all it has.
        if (root && fields.Has("inherits")) fields.Required("inherits").Fail("a drive's root inherits from nothing");
        OwnSecurity own;
        // The qualifier is needed because this member hides the free function of the same name.
        // When that returns false the node keeps the security it had, which for a root is the
        // standard one from DriveRoot.
        if (!loader::ReadOwnSecurity(fields, own)) return;
        if (root) {
            const OwnSecurity standard = StandardDriveSecurity();
            // A root cannot inherit what its description leaves out, so the gaps are filled from
            // the standard security. The entries are judged by whether "dacl" is present, so an
            // empty list stays empty.
            if (!own.owner) own.owner = standard.owner;
            if (!own.group) own.group = standard.group;
            if (!fields.Has("dacl")) own.entries = standard.entries;
            own.inherits = false;
        }
        node.security = static_cast<int32_t>(m_files->security.size());
        m_files->security.push_back(std::move(own));
    }

    const Computer& m_computer;
    std::shared_ptr<FileSystem> m_files = std::make_shared<FileSystem>();
    std::map<WString, std::string> m_described;  // upper-case path -> where it was described
};

}  // namespace

std::shared_ptr<const FileSystem> ReadFiles(const std::optional<Node>& node, const Computer& computer)
{
    // Without "files" the computer gets a default file system built around its system root.
    if (!node) return DefaultFileSystem(*computer.systemRoot);
    node->ExpectObject();
    FilesReader reader(computer);
    for (const auto& member : node->json.items()) {
        Node where{node->context, member.value(), node->path + "/" + member.key()};
        // The same node serves as the place to report failures and as the description to read.
        reader.ReadObject(where, FromUtf8(member.key()), where);
    }
    reader.AddSystemRoot(*node);
    return reader.Finish();
}

}  // namespace sim::loader
