// Local memory: the blocks that descriptors, SID texts and allocated
// messages come in.
#include "platform/kernel.h"
#include "platform/sim/buffers.h"

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes)
{
    // Every block is zero-filled, which LMEM_FIXED callers cannot tell apart.
    (void)uFlags;
    void* block = sim::AllocateBuffer(sim::BufferKind::Local, uBytes);
    if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

HLOCAL WINAPI LocalFree(HLOCAL hMem)
{
    if (!hMem) return nullptr;
    if (sim::ReleaseBuffer(sim::BufferKind::Local, hMem)) return nullptr;
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
}
