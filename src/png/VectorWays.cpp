#include "png/VectorWays.h"

namespace {

bool processorRunsAvx()
{
#if defined(QUILLON_PNG_AVX)
    static const bool runs = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return runs;
#else
    return false;
#endif
}

} // namespace

bool vectorWayRuns(VectorWay way)
{
    switch (way) {
    case VectorWay::Plain:
        return true;
    case VectorWay::Sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case VectorWay::Avx:
        return processorRunsAvx();
    }
    return false;
}

VectorWay fastestVectorWay()
{
    if (processorRunsAvx())
        return VectorWay::Avx;
    return vectorWayRuns(VectorWay::Sse2) ? VectorWay::Sse2 : VectorWay::Plain;
}
