#include "platform/ado/engine/database_pool.h"

#include <sys/stat.h>

#include <chrono>
#include <map>
#include <vector>

#include "platform/ado/engine/ado_failure.h"

namespace adosql {

namespace {

using Clock = std::chrono::steady_clock;

// How long a file nobody uses stays open.
constexpr auto kIdleTime = std::chrono::seconds(3);

struct FileKey {
    dev_t device;
    ino_t inode;
    bool operator<(const FileKey& other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

}  // namespace

class PoolState : public std::enable_shared_from_this<PoolState> {
public:
    DatabaseLease Acquire(const std::string& path)
    {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            Fail(E_FAIL, "Could not find file '" + path + "'.");
        const FileKey key{info.st_dev, info.st_ino};

        // Declared before the guard: expired files close after the lock is
        // given up (closing a file checkpoints it).
        std::vector<std::shared_ptr<Database>> closing;
        std::lock_guard<std::mutex> guard(m_mutex);
        TakeExpired(closing, &key);
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            // Opened under the pool's lock: two threads opening one file at
            // once must share one handle, not race two handles into setting
            // the file up.
            it = m_entries.try_emplace(key, Entry{std::make_shared<Database>(path), 0, {}}).first;
        }
        ++it->second.users;
        return DatabaseLease(shared_from_this(), it->second.database);
    }

    void AddUser(const std::shared_ptr<Database>& database)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (auto& [key, entry] : m_entries)
            if (entry.database == database) ++entry.users;
    }

    void Release(const std::shared_ptr<Database>& database)
    {
        std::vector<std::shared_ptr<Database>> closing;
        std::lock_guard<std::mutex> guard(m_mutex);
        for (auto& [key, entry] : m_entries) {
            if (entry.database != database || entry.users == 0) continue;
            if (--entry.users == 0) entry.idleSince = Clock::now();
        }
        TakeExpired(closing, nullptr);  // closed once the guard is gone, as in Acquire
    }

    void CloseIdle()
    {
        std::vector<std::shared_ptr<Database>> closing;
        std::lock_guard<std::mutex> guard(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second.users == 0) {
                closing.push_back(std::move(it->second.database));
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Entry {
        std::shared_ptr<Database> database;
        int users;
        Clock::time_point idleSince;
    };

    // Moves the entries idle for longer than kIdleTime (but not `keep`) to
    // `closing`, so they are closed once the lock is given up.
    void TakeExpired(std::vector<std::shared_ptr<Database>>& closing, const FileKey* keep)
    {
        const auto now = Clock::now();
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            const bool kept = keep && !(*keep < it->first) && !(it->first < *keep);
            if (!kept && it->second.users == 0 && now - it->second.idleSince > kIdleTime) {
                closing.push_back(std::move(it->second.database));
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex m_mutex;
    std::map<FileKey, Entry> m_entries;
};

namespace {

// The pool of the loaded module.  When the module unloads (or the process
// exits) the idle files are closed; files still leased stay open until
// their last lease ends, since the leases share the pool's state.
class ModulePool {
public:
    ModulePool() : m_state(std::make_shared<PoolState>()) {}
    ~ModulePool() { m_state->CloseIdle(); }
    const std::shared_ptr<PoolState>& State() const { return m_state; }

private:
    std::shared_ptr<PoolState> m_state;
};

ModulePool& Pool()
{
    static ModulePool pool;
    return pool;
}

}  // namespace

DatabaseLease::DatabaseLease(std::shared_ptr<PoolState> pool, std::shared_ptr<Database> database)
    : m_pool(std::move(pool)), m_database(std::move(database))
{
}

DatabaseLease::DatabaseLease(const DatabaseLease& other) : m_pool(other.m_pool), m_database(other.m_database)
{
    if (m_pool) m_pool->AddUser(m_database);
}

DatabaseLease& DatabaseLease::operator=(DatabaseLease other) noexcept
{
    std::swap(m_pool, other.m_pool);
    std::swap(m_database, other.m_database);
    return *this;
}

DatabaseLease::~DatabaseLease() { Reset(); }

void DatabaseLease::Reset()
{
    if (m_pool) m_pool->Release(m_database);
    m_pool.reset();
    m_database.reset();
}

DatabaseLease AcquireDatabase(const std::string& path) { return Pool().State()->Acquire(path); }

}  // namespace adosql
