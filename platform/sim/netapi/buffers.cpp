// The network family's buffers.
#include "platform/sim/buffers.h"
#include "platform/netapi.h"

NET_API_STATUS NetApiBufferAllocate(DWORD ByteCount, LPVOID* Buffer)
{
    if (!Buffer) return ERROR_INVALID_PARAMETER;
    *Buffer = sim::AllocateBuffer(sim::BufferKind::Net, ByteCount);
    return *Buffer ? NERR_Success : ERROR_NOT_ENOUGH_MEMORY;
}

// Freeing null succeeds without reaching ReleaseBuffer; a pointer that ReleaseBuffer refuses gives
// ERROR_INVALID_PARAMETER.
NET_API_STATUS NetApiBufferFree(LPVOID Buffer)
{
    if (!Buffer) return NERR_Success;
    return sim::ReleaseBuffer(sim::BufferKind::Net, Buffer) ? NERR_Success : ERROR_INVALID_PARAMETER;
}
