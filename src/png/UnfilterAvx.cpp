#include "png/UnfilterPaths.h"

// Compiled with the AVX flags (see CMakeLists.txt), and called only where the processor runs AVX.
#include "png/UnfilterLanes.h"

void unfilterRowAvx(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step)
{
    unfilterRowLanes(filterType, row, prev, length, step);
}
