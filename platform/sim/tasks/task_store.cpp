/*
 * Keeps the job files of each computer in each installation and hands every caller that reaches a
 * computer the same folder object. TasksOf finds or makes that folder, and the later calls go to
 * the folder itself. A folder lives either in memory, with bytes, security and account together in
 * one entry, or on the host's disk, where an entry adds only what the file does not carry. One
 * mutex per folder guards the entries; Find, ReadLocked and WriteLocked expect it to be held
 * already.
 */
#include "task_store.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/sim/names.h"
#include "platform/wtext.h"

namespace sim {

namespace {

bool EndsWithJob(std::u16string_view name)
{
    // The length is tested first, since size() - 4 would wrap around for a shorter name.
    return name.size() >= 4 && SameName(name.substr(name.size() - 4), u".job");
}

// The folders of each installation, made at first use.  Keyed by the
// installation itself, so that calls still under way in an installation
// that has been replaced (or one made beside the current) never take the
// folders of another; the folders go when their installation does.
using FoldersByComputer = std::map<uint32_t, std::shared_ptr<TaskFolder>>;

// Guards the map alone; a folder taken from it has its own mutex.
std::mutex g_foldersMutex;
// owner_less compares the control blocks, so a key keeps its place in the order even after its
// installation has expired.
std::map<std::weak_ptr<Installation>, FoldersByComputer, std::owner_less<std::weak_ptr<Installation>>> g_folders;

}  // namespace

// A name that ends in ".job" in any letter case comes back unchanged, so "Backup.JOB" does not
// become "Backup.JOB.job".
WString JobFileName(std::u16string_view task)
{
    WString file(task);
    if (!EndsWithJob(task)) file += u".job";
    return file;
}

bool ValidTaskName(std::u16string_view task)
{
    // Refusing separators keeps the name inside one folder; the limit counts UTF-16 units of the
    // text passed in.
    return !task.empty() && task.size() <= 200 && task.find_first_of(u"\\/:*?\"<>|") == std::u16string_view::npos;
}

TaskFolder::TaskFolder(const TaskFolderDescription* description, std::string hostFolder)
    : m_hostFolder(std::move(hostFolder))
{
    if (description) m_scheduler = description->scheduler;
    // The scheduler's state is taken before this return, so it applies to a host folder too, while
    // the described jobs do not.
    if (!description || OnHost()) return;
    for (const DescribedJob& job : description->jobs) {
        Entry entry{job.file, job.bytes, job.security, std::nullopt};
        // Without an account the entry keeps nullopt, which differs from an account named "", the
        // local system account.
        if (job.hasAccount) entry.account = StoredAccount{job.account, false};
        m_entries.push_back(std::move(entry));
    }
    // WriteLocked's binary search and the in-memory branch of Names both rely on this order.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return CompareNames(a.file, b.file) < 0; });
}

TaskFolder::Entry* TaskFolder::Find(std::u16string_view file)
{
    // A linear search, so it does not depend on the order. The pointer it gives is good only until
    // m_entries next grows or shrinks.
    for (Entry& entry : m_entries)
        if (SameName(entry.file, file)) return &entry;
    return nullptr;
}

const TaskFolder::Entry* TaskFolder::Find(std::u16string_view file) const
{
    return const_cast<TaskFolder*>(this)->Find(file);
}

std::string TaskFolder::HostPath(std::u16string_view file) const
{
    // Names on disk keep the letter case they have; look for one that
    // differs only in case first, as Windows would find it.
    std::error_code ignored;
    // A folder that cannot be opened gives an empty listing instead of an exception, and the name
    // is then used as given.
    for (const auto& item : std::filesystem::directory_iterator(m_hostFolder, ignored))
        if (SameName(FromUtf8(item.path().filename().string()), file)) return item.path().string();
    return (std::filesystem::path(m_hostFolder) / ToUtf8(WString(file))).string();
}

std::vector<WString> TaskFolder::Names() const
{
    std::lock_guard lock(m_mutex);
    std::vector<WString> names;
    if (!OnHost()) {
        for (const Entry& entry : m_entries) names.push_back(entry.file);
        return names;
    }
    std::error_code ignored;
    for (const auto& item : std::filesystem::directory_iterator(m_hostFolder, ignored)) {
        WString name = FromUtf8(item.path().filename().string());
        // Folders named like a job are left out, and so are the ".saving" files of a write under
        // way.
        if (EndsWithJob(name) && item.is_regular_file(ignored)) names.push_back(std::move(name));
    }
    // A directory listing comes in no particular order.
    std::sort(names.begin(), names.end(), [](const WString& a, const WString& b) { return CompareNames(a, b) < 0; });
    return names;
}

bool TaskFolder::Exists(std::u16string_view file) const
{
    // Takes the mutex itself, so it must not be called with the mutex held. On the host it looks
    // only at the disk.
    if (!OnHost()) {
        std::lock_guard lock(m_mutex);
        return Find(file) != nullptr;
    }
    std::error_code ignored;
    return std::filesystem::is_regular_file(HostPath(file), ignored);
}

DWORD TaskFolder::Read(std::u16string_view file, std::string& bytes) const
{
    std::lock_guard lock(m_mutex);
    return ReadLocked(file, bytes);
}

DWORD TaskFolder::Write(std::u16string_view file, const std::string& bytes)
{
    std::lock_guard lock(m_mutex);
    return WriteLocked(file, bytes);
}

DWORD TaskFolder::Update(std::u16string_view file, const std::function<DWORD(const std::string* stored, std::string& bytes)>& change)
{
    // The lock is held while `change` runs, and std::mutex is not recursive: a `change` that calls
    // back into this folder's locking methods would deadlock.
    std::lock_guard lock(m_mutex);
    std::string stored, bytes;
    const DWORD read = ReadLocked(file, stored);
    // A missing file is not a failure here; `change` gets null and may create it.
    if (read != 0 && read != ERROR_FILE_NOT_FOUND) return read;
    if (DWORD status = change(read == 0 ? &stored : nullptr, bytes)) return status;
    return WriteLocked(file, bytes);
}

DWORD TaskFolder::ReadLocked(std::u16string_view file, std::string& bytes) const
{
    if (!OnHost()) {
        const Entry* entry = Find(file);
        if (!entry) return ERROR_FILE_NOT_FOUND;
        bytes = entry->bytes;
        return 0;
    }
    const std::string path = HostPath(file);
    std::error_code ignored;
    // Tested before opening, so that a missing file and one that cannot be opened get different
    // statuses.
    if (!std::filesystem::is_regular_file(path, ignored)) return ERROR_FILE_NOT_FOUND;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ERROR_ACCESS_DENIED;
    std::ostringstream data;
    data << in.rdbuf();
    bytes = data.str();
    return 0;
}

DWORD TaskFolder::WriteLocked(std::u16string_view file, const std::string& bytes)
{
    if (OnHost()) {
        // A new file beside the old one, then renamed over it: a reader
        // never sees half a job file.
        const std::string path = HostPath(file);
        const std::string temporary = path + ".saving";
        {
            // The inner block closes the stream before the rename, because Windows does not
            // normally rename a file that is still open for writing.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out) return ERROR_ACCESS_DENIED;
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out.flush()) return ERROR_ACCESS_DENIED;
        }
        std::error_code failed;
        std::filesystem::rename(temporary, path, failed);
        if (failed) {
            std::filesystem::remove(temporary, failed);
            return ERROR_ACCESS_DENIED;
        }
        if (!Find(file)) m_entries.push_back({WString(file), std::string(), OwnSecurity(), std::nullopt});
        return 0;
    }
    // Only the bytes are replaced; security and account stay with the entry.
    if (Entry* entry = Find(file)) {
        entry->bytes = bytes;
        return 0;
    }
    Entry entry{WString(file), bytes, OwnSecurity(), std::nullopt};
    // Inserts in place to keep the name order: "Backup.job" goes between "Alpha.job" and
    // "Clean.job".
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), entry,
                               [](const Entry& a, const Entry& b) { return CompareNames(a.file, b.file) < 0; });
    m_entries.insert(at, std::move(entry));
    return 0;
}

DWORD TaskFolder::Remove(std::u16string_view file)
{
    std::lock_guard lock(m_mutex);
    Entry* entry = Find(file);
    if (OnHost()) {
        const std::string path = HostPath(file);
        std::error_code failed;
        if (!std::filesystem::is_regular_file(path, failed)) return ERROR_FILE_NOT_FOUND;
        if (!std::filesystem::remove(path, failed) || failed) return ERROR_ACCESS_DENIED;
    } else if (!entry) {
        return ERROR_FILE_NOT_FOUND;
    }
    // The entry goes with its file, so a later job of the same name does not inherit its account.
    // On the host there may be no entry to erase.
    if (entry) m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
    return 0;
}

bool TaskFolder::SecurityOf(std::u16string_view file, OwnSecurity& security) const
{
    // Exists locks the mutex itself, so it has to be called before the lock below is taken.
    if (!Exists(file)) return false;
    std::lock_guard lock(m_mutex);
    const Entry* entry = Find(file);
    security = entry ? entry->security : OwnSecurity();
    return true;
}

std::optional<StoredAccount> TaskFolder::Account(std::u16string_view file) const
{
    std::lock_guard lock(m_mutex);
    const Entry* entry = Find(file);
    // Answers nullopt both for an unknown file and for an entry without an account.
    return entry ? entry->account : std::nullopt;
}

void TaskFolder::SetAccount(std::u16string_view file, std::optional<StoredAccount> account)
{
    std::lock_guard lock(m_mutex);
    if (Entry* entry = Find(file)) {
        // In memory, an account for an unknown file is dropped; on the host an entry is made for
        // it, since files there may have none yet.
        entry->account = std::move(account);
    } else if (OnHost()) {
        m_entries.push_back({WString(file), std::string(), OwnSecurity(), std::move(account)});
    }
}

std::shared_ptr<TaskFolder> TasksOf(const Target& target)
{
    std::lock_guard lock(g_foldersMutex);
    // Drops the folders of installations that are gone; erase already answers the next position.
    for (auto it = g_folders.begin(); it != g_folders.end();)
        it = it->first.expired() ? g_folders.erase(it) : std::next(it);
    // A reference into the map, null at first use. It is filled under the same lock, so that two
    // first callers share one folder.
    std::shared_ptr<TaskFolder>& folder = g_folders[target.installation][target.Index()];
    if (!folder) {
        const TaskFolderDescription* description = target.computer->tasks.get();
        std::string host;
        if (target.local) {
            // The variable wins over the description, but an empty one counts as not set. Neither
            // is looked at for a computer that is not the local one.
            if (const char* variable = std::getenv("CORVANE_TASKS_FOLDER"); variable && *variable)
                host = variable;
            else if (description)
                host = description->hostFolder;
        }
        folder = std::make_shared<TaskFolder>(description, host);
    }
    return folder;
}

}  // namespace sim
