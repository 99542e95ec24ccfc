#include "locate.h"

#include <vector>

#include "platform/sim/names.h"

namespace sim {

namespace {

// A path taken apart: the computer (empty for this one), the drive and the
// components below the drive's root.
struct ParsedPath {
    std::u16string_view computer;
    bool remote = false;
    WCHAR drive = 0;
    std::vector<std::u16string_view> below;
};

// Appends the components of `rest`, passing over empty ones and "." and
// going up for "..", but never above `floor` components.
void AddComponents(std::u16string_view rest, size_t floor, std::vector<std::u16string_view>& components)
{
    while (!rest.empty()) {
        size_t slash = rest.find(u'\\');
        std::u16string_view part = rest.substr(0, slash);
        rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
        if (part.empty() || part == u".") continue;
        if (part == u"..") {
            if (components.size() > floor) components.pop_back();
            continue;
        }
        components.push_back(part);
    }
}

bool IsDriveLetter(WCHAR c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

WCHAR Upper(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - u'a' + u'A') : c; }

// "X:\path" into its drive and components; false when it is not of that form.
bool ParseDrivePath(std::u16string_view path, WCHAR& drive, std::vector<std::u16string_view>& below, size_t floor = 0)
{
    if (path.size() < 2 || !IsDriveLetter(path[0]) || path[1] != u':') return false;
    if (path.size() > 2 && path[2] != u'\\') return false;
    drive = Upper(path[0]);
    AddComponents(path.substr(2), floor, below);
    return true;
}

// The folder a share of `computer` stands for, as a drive path.
bool ShareFolder(const Computer& computer, const FileSystem& files, std::u16string_view share, WString& folder)
{
    if (SameName(share, u"ADMIN$")) {
        folder = *computer.systemRoot;
        return true;
    }
    if (share.size() == 2 && share[1] == u'$' && files.FindDrive(share[0])) {
        folder = WString{Upper(share[0]), u':', u'\\'};
        return true;
    }
    if (computer.shares)
        for (const Share& described : *computer.shares)
            if ((described.type & STYPE_MASK) == STYPE_DISKTREE && SameName(*described.name, share)) {
                folder = *described.path;
                return true;
            }
    return false;
}

OwnSecurity OwnOf(const FileSystem& files, const FileNode& node)
{
    return node.security >= 0 ? files.security[static_cast<size_t>(node.security)] : OwnSecurity();
}

// One step down from `at` to the entry `name`; the status when it is not there.
DWORD StepDown(FileLocation& at, std::u16string_view name, bool last, bool withSecurity)
{
    const DWORD missing = last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    if (!at.IsFolder()) return ERROR_PATH_NOT_FOUND;
    if (!at.tree && at.node->generated) {
        at.tree = at.node->generated.get();
        at.heap = 0;
    }
    if (at.tree) {
        const GeneratedTree& tree = *at.tree;
        OwnSecurity own;
        bool folder = true;
        if (uint32_t child = tree.ParseFolderName(name); child && tree.SubfoldersIn(at.heap)) {
            at.heap = at.heap * tree.breadth + child;
            own = tree.SecurityOf(at.heap, 0, true);
        } else if (uint64_t file = tree.ParseFileName(name); file && file <= tree.FilesIn(at.heap)) {
            at.file = file;
            folder = false;
            own = tree.SecurityOf(at.heap, file, false);
        } else {
            return missing;
        }
        if (withSecurity) at.security = DeriveSecurity(at.security, own, folder);
        return 0;
    }
    const FileNode* child = at.node->Find(name);
    if (!child) return missing;
    at.node = child;
    if (withSecurity) at.security = DeriveSecurity(at.security, OwnOf(*at.files, *child), child->IsFolder());
    return 0;
}

}  // namespace

DWORD LocateObject(const WCHAR* path, const char* operation, bool withSecurity, FileLocation& out)
{
    std::u16string_view rest = View(path);
    ParsedPath parsed;
    if (rest.size() > 2 && rest[0] == u'\\' && rest[1] == u'\\') {
        rest.remove_prefix(2);
        const size_t slash = rest.find(u'\\');
        if (slash == 0 || slash == std::u16string_view::npos) return ERROR_BAD_NETPATH;
        parsed.computer = rest.substr(0, slash);
        parsed.remote = true;
        rest.remove_prefix(slash + 1);
    }
    WString computerName(parsed.computer);
    if (DWORD status = Reach(parsed.remote ? computerName.c_str() : nullptr, operation, out.target)) return status;
    const Computer& computer = *out.target.computer;
    out.files = computer.files.get();
    const FileSystem& files = *out.files;

    WString shareFolder;
    if (parsed.remote) {
        const size_t shareEnd = rest.find(u'\\');
        const std::u16string_view share = rest.substr(0, shareEnd);
        if (share.empty() || !ShareFolder(computer, files, share, shareFolder)) return ERROR_BAD_NET_NAME;
        ParseDrivePath(shareFolder, parsed.drive, parsed.below);
        // Nothing above the share's folder can be reached through it.
        const size_t floor = parsed.below.size();
        if (shareEnd != std::u16string_view::npos) AddComponents(rest.substr(shareEnd + 1), floor, parsed.below);
    } else if (!ParseDrivePath(rest, parsed.drive, parsed.below)) {
        return ERROR_PATH_NOT_FOUND;
    }

    const Drive* drive = files.FindDrive(parsed.drive);
    if (!drive) return ERROR_PATH_NOT_FOUND;
    out.node = &drive->root;
    out.driveRoot = parsed.below.empty();
    if (withSecurity) {
        DescriptorSpec nothingAbove;
        nothingAbove.daclPresent = false;
        out.security = DeriveSecurity(nothingAbove, OwnOf(files, drive->root), true);
    }
    for (size_t i = 0; i < parsed.below.size(); ++i)
        if (DWORD status = StepDown(out, parsed.below[i], i + 1 == parsed.below.size(), withSecurity)) return status;
    return 0;
}

}  // namespace sim
