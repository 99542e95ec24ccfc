// The Tasks folders of the computers as the Task Scheduler changes them:
// job files created, rewritten and deleted, with the account each task
// runs under (kept beside the files, as the scheduler keeps its own
// credentials; a password is never kept).  Each installation of a network
// starts from what its description holds; the local computer's folder may
// instead be a folder of this machine (CORVANE_TASKS_FOLDER, or the
// description's "folder"), whose .job files are read and written as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "platform/sim/gate.h"
#include "platform/sim/tasks/task_model.h"

namespace sim {

struct StoredAccount {
    WString name;  // "" the local system account
    bool hasPassword = false;
};

class TaskFolder {
public:
    TaskFolder(const TaskFolderDescription* description, std::string hostFolder);

    SchedulerState Scheduler() const { return m_scheduler; }
    bool OnHost() const { return !m_hostFolder.empty(); }

    // The job file names, in name order (letter case ignored).
    std::vector<WString> Names() const;
    // 0, ERROR_FILE_NOT_FOUND, or a host file's read failure.
    DWORD Read(std::u16string_view file, std::string& bytes) const;
    // Creates or replaces the file (its security stays when it is replaced).
    DWORD Write(std::u16string_view file, const std::string& bytes);
    // Reads, changes and writes the file with no other call on the folder
    // in between: `change` gets the stored bytes (null when there is no
    // such file) and fills `bytes`, or answers a status and nothing is
    // written.  A read failure other than a missing file is answered as is.
    DWORD Update(std::u16string_view file,
                 const std::function<DWORD(const std::string* stored, std::string& bytes)>& change);
    DWORD Remove(std::u16string_view file);
    bool Exists(std::u16string_view file) const;
    // The file's own security; false when there is no such file.
    bool SecurityOf(std::u16string_view file, OwnSecurity& security) const;

    std::optional<StoredAccount> Account(std::u16string_view file) const;
    void SetAccount(std::u16string_view file, std::optional<StoredAccount> account);

private:
    struct Entry {
        WString file;
        std::string bytes;  // unused for a folder of this machine
        OwnSecurity security;
        std::optional<StoredAccount> account;
    };
    Entry* Find(std::u16string_view file);
    const Entry* Find(std::u16string_view file) const;
    std::string HostPath(std::u16string_view file) const;
    DWORD ReadLocked(std::u16string_view file, std::string& bytes) const;
    DWORD WriteLocked(std::u16string_view file, const std::string& bytes);

    SchedulerState m_scheduler = SchedulerState::Running;
    std::string m_hostFolder;
    mutable std::mutex m_mutex;
    // Kept in name order.  On the host, entries hold only accounts and
    // security; the files themselves are on disk.
    std::vector<Entry> m_entries;
};

// The Tasks folder of the computer `target` reached, in its installation.
PLATFORM_API std::shared_ptr<TaskFolder> TasksOf(const Target& target);

// "Backup" and "Backup.job" both name "Backup.job".
WString JobFileName(std::u16string_view task);
// A task name is a file name: not empty, none of \ / : * ? " < > |.
bool ValidTaskName(std::u16string_view task);

}  // namespace sim
