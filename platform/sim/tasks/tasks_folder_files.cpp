#include "tasks_folder_files.h"

#include "platform/sim/files/locate.h"
#include "platform/sim/names.h"
#include "platform/sim/tasks/task_store.h"

namespace sim {

namespace {

// The security of the Tasks folder `tasks` in `files`: as the description
// describes the folder, or (missing from it) what the Windows folder above
// passes on.  False when the description makes it something else (a file).
bool TasksFolderSecurity(const FileSystem& files, DrivePath tasks, ObjectLocation& out)
{
    if (FindObject(files, tasks, true, out) == 0) return !out.tree && out.IsFolder();
    tasks.components.pop_back();
    if (FindObject(files, tasks, true, out) != 0 || out.tree) return false;
    out.security = DeriveSecurity(out.security, OwnSecurity(), true);
    return true;
}

}  // namespace

bool TaskFolderSecurity(const WCHAR* path, DWORD& status, std::string& descriptor)
{
    ResolvedPath resolved;
    if (ResolvePath(View(path), "GetNamedSecurityInfoW", resolved) != 0) return false;
    const Computer& computer = *resolved.target.computer;
    DrivePath tasks;
    if (!ResolveDrivePath(*computer.systemRoot, tasks)) return false;
    tasks.components.push_back(u"Tasks");

    // The Tasks folder itself, or a job file in it.
    DrivePath& named = resolved.path;
    const bool folderItself = named.Same(tasks);
    WString job;
    if (!folderItself) {
        if (named.components.empty()) return false;
        job = std::move(named.components.back());
        named.components.pop_back();
        if (!named.Same(tasks)) return false;
    }
    ObjectLocation folder;
    if (!TasksFolderSecurity(*computer.files, tasks, folder)) return false;
    if (folderItself) {
        status = 0;
        descriptor = BuildSelfRelative(folder.security);
        return true;
    }
    OwnSecurity own;
    if (!TasksOf(resolved.target)->SecurityOf(job, own)) {
        status = ERROR_FILE_NOT_FOUND;
        return true;
    }
    status = 0;
    descriptor = BuildSelfRelative(DeriveSecurity(folder.security, own, false));
    return true;
}

}  // namespace sim
