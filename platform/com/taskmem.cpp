// The task allocator: memory one module allocates and another frees (texts
// handed out by StringFromCLSID, ProgIDFromCLSID and the like).  Everything
// lives in this one shared library, so plain malloc/free is enough.
#include <cstdlib>

#include "platform/com.h"

STDAPI_(LPVOID) CoTaskMemAlloc(SIZE_T cb)
{
    // A zero-byte request still yields a distinct block that CoTaskMemFree accepts.
    return std::malloc(cb != 0 ? cb : 1);
}

STDAPI_(LPVOID) CoTaskMemRealloc(LPVOID pv, SIZE_T cb)
{
    if (pv == nullptr) return CoTaskMemAlloc(cb);
    if (cb == 0) {
        // Shrinking to nothing frees the block; there is nothing to hand back.
        std::free(pv);
        return nullptr;
    }
    return std::realloc(pv, cb);
}

STDAPI_(void) CoTaskMemFree(LPVOID pv)
{
    std::free(pv);
}
