/*
 * Keeps shared objects under numeric handles, each with a kind that a lookup must match. One table
 * behind one mutex serves all the functions. A lookup returns its own shared_ptr, so an object in
 * use outlives the removal of its handle.
 */
#include "handle_table.h"

#include <mutex>
#include <unordered_map>

namespace sim {

namespace {

struct Entry {
    HandleKind kind;
    std::shared_ptr<void> object;
};

struct Table {
    std::mutex mutex;
    uintptr_t next = 0x10000;
    std::unordered_map<uintptr_t, Entry> entries;
};

Table& TheTable()
{
    static Table* table = new Table;  // lives until exit, for handles closed late
    return *table;
}

}  // namespace

uintptr_t AddHandle(HandleKind kind, std::shared_ptr<void> object)
{
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    uintptr_t handle = table.next;
    // Numbers are not reused after removal, so a closed handle does not come to mean a newer
    // object.
    table.next += 8;
    table.entries.emplace(handle, Entry{kind, std::move(object)});
    return handle;
}

std::shared_ptr<void> FindHandleObject(uintptr_t handle, HandleKind kind)
{
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto found = table.entries.find(handle);
    if (found == table.entries.end() || found->second.kind != kind) return nullptr;
    return found->second.object;
}

bool RemoveHandle(uintptr_t handle, HandleKind kind)
{
    std::shared_ptr<void> object;  // released outside the lock
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto found = table.entries.find(handle);
    if (found == table.entries.end() || found->second.kind != kind) return false;
    // Erasing alone could run the object's destructor under the lock, where using this table again
    // would deadlock.
    object = std::move(found->second.object);
    table.entries.erase(found);
    return true;
}

size_t OpenHandleCount()
{
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    return table.entries.size();
}

}  // namespace sim
