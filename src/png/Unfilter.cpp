#include "png/Unfilter.h"

#include "png/UnfilterPaths.h"

// The plain way, specialised for each step; the byte results define what every other way must give.

namespace {

template <int N> void unfilterSub(uint8_t* row, std::size_t length)
{
    for (std::size_t i = N; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + row[i - N]);
}

void unfilterUp(uint8_t* row, const uint8_t* prev, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + prev[i]);
}

template <int N> void unfilterAverage(uint8_t* row, const uint8_t* prev, std::size_t length)
{
    const std::size_t head = length < N ? length : N;
    if (prev) {
        for (std::size_t i = 0; i < head; ++i)
            row[i] = static_cast<uint8_t>(row[i] + (prev[i] >> 1));
        for (std::size_t i = N; i < length; ++i)
            row[i] = static_cast<uint8_t>(row[i] + ((row[i - N] + prev[i]) >> 1));
    } else {
        for (std::size_t i = N; i < length; ++i)
            row[i] = static_cast<uint8_t>(row[i] + (row[i - N] >> 1));
    }
}

template <int N> void unfilterPaeth(uint8_t* row, const uint8_t* prev, std::size_t length)
{
    if (!prev) {
        // With a zero row above, the predictor always picks left: Paeth becomes Sub.
        unfilterSub<N>(row, length);
        return;
    }
    const std::size_t head = length < N ? length : N;
    // Left and upper-left are 0: the predictor picks up.
    for (std::size_t i = 0; i < head; ++i)
        row[i] = static_cast<uint8_t>(row[i] + prev[i]);
    for (std::size_t i = N; i < length; ++i) {
        const int a = row[i - N];
        const int b = prev[i];
        const int c = prev[i - N];
        const int pa0 = b - c;
        const int pb0 = a - c;
        const int pa = pa0 < 0 ? -pa0 : pa0;
        const int pb = pb0 < 0 ? -pb0 : pb0;
        const int pc0 = pa0 + pb0;
        const int pc = pc0 < 0 ? -pc0 : pc0;
        const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        row[i] = static_cast<uint8_t>(row[i] + pred);
    }
}

template <int N> void unfilterRowN(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length)
{
    switch (filterType) {
    case 1:
        unfilterSub<N>(row, length);
        break;
    case 2:
        if (prev)
            unfilterUp(row, prev, length);
        break;
    case 3:
        unfilterAverage<N>(row, prev, length);
        break;
    case 4:
        unfilterPaeth<N>(row, prev, length);
        break;
    default:
        // 0, and unknown types taken as they stand.
        break;
    }
}

} // namespace

void unfilterRowPlain(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step)
{
    switch (step) {
    case 1:
        unfilterRowN<1>(filterType, row, prev, length);
        break;
    case 2:
        unfilterRowN<2>(filterType, row, prev, length);
        break;
    case 3:
        unfilterRowN<3>(filterType, row, prev, length);
        break;
    case 4:
        unfilterRowN<4>(filterType, row, prev, length);
        break;
    case 6:
        unfilterRowN<6>(filterType, row, prev, length);
        break;
    case 8:
        unfilterRowN<8>(filterType, row, prev, length);
        break;
    default:
        break;
    }
}

void unfilterRowBy(VectorWay way, uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step)
{
    if (!vectorWayRuns(way))
        way = VectorWay::Plain;
    switch (way) {
#if defined(QUILLON_PNG_AVX)
    case VectorWay::Avx:
        unfilterRowAvx(filterType, row, prev, length, step);
        return;
#endif
#if defined(__SSE2__)
    case VectorWay::Sse2:
        unfilterRowSse2(filterType, row, prev, length, step);
        return;
#endif
    default:
        unfilterRowPlain(filterType, row, prev, length, step);
        return;
    }
}

void unfilterRow(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step)
{
    unfilterRowBy(fastestVectorWay(), filterType, row, prev, length, step);
}

void unfilterScanlines(uint8_t* scanlines, int32_t height, std::size_t rowBytes, int step)
{
    const std::size_t pitch = rowBytes + 1;
    const uint8_t* prev = nullptr;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* line = scanlines + static_cast<std::size_t>(y) * pitch;
        unfilterRow(line[0], line + 1, prev, rowBytes, step);
        prev = line + 1;
    }
}
