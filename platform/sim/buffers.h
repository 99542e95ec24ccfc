// Blocks handed to callers, each remembered with the family whose release
// call owns it.  A release through another family's call, twice, or of a
// foreign pointer is refused without touching the memory, and tests can
// count what is still outstanding.
#pragma once

#include <cstddef>

namespace sim {

enum class BufferKind { Net, Lsa, Local, Count };

// Zero-filled block of `bytes` (at least one byte is reserved); null when
// memory runs out.
void* AllocateBuffer(BufferKind kind, size_t bytes);
// True when `block` was a live block of `kind` (now released).
bool ReleaseBuffer(BufferKind kind, void* block);
size_t LiveBuffers(BufferKind kind);

}  // namespace sim
