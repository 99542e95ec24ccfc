#include "tasks_folder_files.h"

#include "platform/sim/files/locate.h"
#include "platform/sim/names.h"
#include "platform/sim/tasks/task_store.h"

namespace sim {

namespace {

// The node of a drive path on a computer's own file system.
const FileNode* FindDrivePath(const FileSystem& files, std::u16string_view path)
{
    if (path.size() < 2 || path[1] != u':') return nullptr;
    const WCHAR letter = path[0] >= u'a' && path[0] <= u'z' ? static_cast<WCHAR>(path[0] - u'a' + u'A') : path[0];
    const Drive* drive = files.FindDrive(letter);
    if (!drive) return nullptr;
    const FileNode* node = &drive->root;
    std::u16string_view rest = path.substr(2);
    while (node && !rest.empty()) {
        const size_t slash = rest.find(u'\\');
        std::u16string_view part = rest.substr(0, slash);
        rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
        if (!part.empty()) node = node->Find(part);
    }
    return node;
}

std::u16string_view Parent(std::u16string_view path, std::u16string_view& leaf)
{
    while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
    const size_t slash = path.find_last_of(u'\\');
    if (slash == std::u16string_view::npos) return {};
    leaf = path.substr(slash + 1);
    return path.substr(0, slash);
}

// The Tasks folder that `folder` names: located there, or (missing from the
// description) right below the computer's Windows folder.
bool LocateTasksFolder(std::u16string_view folder, FileLocation& out)
{
    const WString folderPath(folder);
    DWORD status = LocateObject(folderPath.c_str(), "GetNamedSecurityInfoW", true, out);
    if (status == 0) {
        const FileNode* windows = FindDrivePath(*out.files, *out.target.computer->systemRoot);
        const FileNode* tasks = windows ? windows->Find(u"Tasks") : nullptr;
        return tasks && !out.tree && out.node == tasks;
    }
    std::u16string_view leaf;
    std::u16string_view parent = Parent(folder, leaf);
    if (parent.empty() || !SameName(leaf, u"Tasks")) return false;
    const WString parentPath(parent);
    if (LocateObject(parentPath.c_str(), "GetNamedSecurityInfoW", true, out) != 0 || out.tree) return false;
    if (out.node != FindDrivePath(*out.files, *out.target.computer->systemRoot)) return false;
    out.security = DeriveSecurity(out.security, OwnSecurity(), true);
    return true;
}

}  // namespace

bool TaskFolderSecurity(const WCHAR* path, DWORD& status, std::string& descriptor)
{
    std::u16string_view whole = View(path);
    std::u16string_view leaf;
    std::u16string_view folder = Parent(whole, leaf);
    FileLocation tasks;
    // The Tasks folder itself.
    if (SameName(leaf, u"Tasks") && LocateTasksFolder(whole, tasks)) {
        status = 0;
        descriptor = BuildSelfRelative(tasks.security);
        return true;
    }
    if (folder.empty() || !LocateTasksFolder(folder, tasks)) return false;
    OwnSecurity own;
    if (!TasksOf(tasks.target)->SecurityOf(leaf, own)) {
        status = ERROR_FILE_NOT_FOUND;
        return true;
    }
    status = 0;
    descriptor = BuildSelfRelative(DeriveSecurity(tasks.security, own, false));
    return true;
}

}  // namespace sim
