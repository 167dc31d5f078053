#include "png/UnfilterPaths.h"

#if defined(__SSE2__)

#include "png/UnfilterLanes.h"

void unfilterRowSse2(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step)
{
    unfilterRowLanes(filterType, row, prev, length, step);
}

#endif
