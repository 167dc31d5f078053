#include "platform/AllocatorArenas.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void limitAllocatorArenas()
{
#if defined(__GLIBC__)
    // Four measured as fast as one per thread with 15 decode workers, and nearly as small as one.
    constexpr int kArenas = 4;
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr)
        (void)mallopt(M_ARENA_MAX, kArenas);
#endif
}
