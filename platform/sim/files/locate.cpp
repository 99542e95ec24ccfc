/*
 * Follows a path to an object in two stages: ResolvePath picks the computer and a drive path on
 * it, then FindObject walks that path from the drive's root. StepDown moves the ObjectLocation one
 * name at a time, through described nodes and, below a generated folder, through a tree whose
 * objects are only numbers. Security is derived along the way, each object's from that of the
 * folder above, so asking for it at the end means having carried it from the root.
 */
#include "locate.h"

#include <vector>

#include "platform/sim/names.h"
#include "platform/sim/shares.h"

namespace sim {

namespace {

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// Where the first "\\" or "/" stands in `text`, npos when none does.
size_t SeparatorIn(std::u16string_view text) { return text.find_first_of(u"\\/"); }

OwnSecurity OwnOf(const FileSystem& files, const FileNode& node)
{
    // A negative index means the node has no security of its own; the default value leaves its
    // entries to be inherited.
    return node.security >= 0 ? files.security[static_cast<size_t>(node.security)] : OwnSecurity();
}

// One step down from `at` to the entry `name`; the status when it is not there.
DWORD StepDown(ObjectLocation& at, std::u16string_view name, bool last, bool withSecurity)
{
    const DWORD missing = last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    // Going below a file is a path error even for the last name, so "a.txt\x" does not give
    // ERROR_FILE_NOT_FOUND.
    if (!at.IsFolder()) return ERROR_PATH_NOT_FOUND;
    // The first step below a generated folder switches to its tree, where heap number 0 is that
    // folder itself. `node` stays on it from then on.
    if (!at.tree && at.node->generated) {
        at.tree = at.node->generated.get();
        at.heap = 0;
    }
    if (at.tree) {
        const GeneratedTree& tree = *at.tree;
        OwnSecurity own;
        bool folder = true;
        if (uint32_t child = tree.ParseFolderName(name); child && tree.SubfoldersIn(at.heap)) {
            // The children of folder h are numbered from h * breadth + 1 to h * breadth + breadth.
            // With breadth 3, child 2 of folder 1 is 1 * 3 + 2 = 5.
            at.heap = at.heap * tree.breadth + child;
            own = tree.SecurityOf(at.heap, 0, true);
        } else if (uint64_t file = tree.ParseFileName(name); file && file <= tree.FilesIn(at.heap)) {
            // A nonzero file number makes IsFolder() false, so a further step is refused.
            at.file = file;
            folder = false;
            own = tree.SecurityOf(at.heap, file, false);
        } else {
            return missing;
        }
        // On the right at.security is still the folder's descriptor; the result replaces it for
        // the next step.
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

bool IsUncPath(std::u16string_view path)
{
    return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

DWORD ResolvePath(std::u16string_view path, const char* operation, ResolvedPath& out)
{
    if (!IsUncPath(path)) {
        // The local computer's faults come before the path is judged, so an injected status wins
        // over ERROR_PATH_NOT_FOUND.
        if (DWORD status = Reach(nullptr, operation, out.target)) return status;
        return ResolveDrivePath(path, out.path) ? 0 : ERROR_PATH_NOT_FOUND;
    }
    std::u16string_view rest = path.substr(2);
    const size_t computerEnd = SeparatorIn(rest);
    if (computerEnd == 0 || computerEnd == std::u16string_view::npos) return ERROR_BAD_NETPATH;
    const WString computer(rest.substr(0, computerEnd));
    if (DWORD status = Reach(computer.c_str(), operation, out.target)) return status;
    rest.remove_prefix(computerEnd + 1);
    const size_t shareEnd = SeparatorIn(rest);
    const std::u16string_view share = rest.substr(0, shareEnd);
    if (share.empty() || !ShareFolder(*out.target.computer, share, out.path)) return ERROR_BAD_NET_NAME;
    // Nothing above the share's folder can be reached through it.
    const size_t floor = out.path.components.size();
    if (shareEnd != std::u16string_view::npos) AddComponents(rest.substr(shareEnd + 1), floor, out.path.components);
    return 0;
}

DWORD FindObject(const FileSystem& files, const DrivePath& path, bool withSecurity, ObjectLocation& out)
{
    out.files = &files;
    // A tree left from an earlier search would make StepDown look the names up there.
    out.tree = nullptr;
    out.heap = out.file = 0;
    const Drive* drive = files.FindDrive(path.drive);
    if (!drive) return ERROR_PATH_NOT_FOUND;
    out.node = &drive->root;
    out.driveRoot = path.components.empty();
    if (withSecurity) {
        DescriptorSpec nothingAbove;
        // With no access list above, DeriveSecurity passes nothing on and the root gets just its
        // own entries.
        nothingAbove.daclPresent = false;
        out.security = DeriveSecurity(nothingAbove, OwnOf(files, drive->root), true);
    }
    for (size_t i = 0; i < path.components.size(); ++i)
        if (DWORD status = StepDown(out, path.components[i], i + 1 == path.components.size(), withSecurity))
            return status;
    return 0;
}

DWORD LocateObject(std::u16string_view path, const char* operation, bool withSecurity, ObjectLocation& out)
{
    ResolvedPath resolved;
    if (DWORD status = ResolvePath(path, operation, resolved)) return status;
    out.target = std::move(resolved.target);
    // The target is stored first because its computer supplies the files; `files`, `node` and
    // `tree` then point into them without owning them.
    return FindObject(*out.target.computer->files, resolved.path, withSecurity, out);
}

}  // namespace sim
