/*
 * Hands out zeroed heap blocks and keeps a table from each live block to its kind, which a release
 * consults before it frees anything. One mutex guards the table for allocation, release and
 * counting.
 */
#include "buffers.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace sim {

namespace {

struct BufferRegistry {
    std::mutex mutex;
    std::unordered_map<void*, BufferKind> live;
};

BufferRegistry& Registry()
{
    static BufferRegistry* registry = new BufferRegistry;  // lives until exit, for late releases
    return *registry;
}

}  // namespace

void* AllocateBuffer(BufferKind kind, size_t bytes)
{
    // calloc may return null for 0 bytes, which would look like memory running out, so 1 is asked
    // for.
    void* block = std::calloc(1, bytes == 0 ? 1 : bytes);
    if (!block) return nullptr;
    BufferRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.live.emplace(block, kind);
    return block;
}

bool ReleaseBuffer(BufferKind kind, void* block)
{
    BufferRegistry& registry = Registry();
    {
        std::lock_guard lock(registry.mutex);
        auto found = registry.live.find(block);
        if (found == registry.live.end() || found->second != kind) return false;
        registry.live.erase(found);
    }
    // Freed after the entry is gone; otherwise the allocator could hand out the same address again
    // while the table still lists it.
    std::free(block);
    return true;
}

size_t LiveBuffers(BufferKind kind)
{
    BufferRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    size_t count = 0;
    for (const auto& [block, blockKind] : registry.live)
        if (blockKind == kind) ++count;
    return count;
}

}  // namespace sim
