#include "png/Unfilter.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Each filter is specialised for its step. Where SSE2 is there, steps of whole pixels (3, 4, 6 and 8
// bytes) reconstruct one pixel per iteration with every channel at once, since the only dependency runs
// from a pixel to its right neighbour; the byte results are those of the plain definition.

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

#if defined(__SSE2__)

// One pixel of N bytes, widened to 16-bit lanes. Loads and stores move exactly N bytes, so nothing outside
// the row is touched; they are built from whole words so no pixel goes through memory twice.
template <int N> inline __m128i loadPixel(const uint8_t* p)
{
    __m128i v;
    if constexpr (N == 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        v = _mm_cvtsi64_si128(static_cast<long long>(w));
    } else if constexpr (N == 4) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        v = _mm_cvtsi32_si128(static_cast<int>(w));
    } else if constexpr (N == 6) {
        uint32_t lo;
        uint16_t hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 2);
        v = _mm_cvtsi64_si128(static_cast<long long>(uint64_t{lo} | (uint64_t{hi} << 32)));
    } else {
        static_assert(N == 3);
        uint16_t lo;
        std::memcpy(&lo, p, 2);
        v = _mm_cvtsi32_si128(static_cast<int>(uint32_t{lo} | (uint32_t{p[2]} << 16)));
    }
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}

template <int N> inline void storePixel(uint8_t* p, __m128i wide)
{
    const __m128i packed = _mm_packus_epi16(wide, wide);
    if constexpr (N == 8) {
        const auto w = static_cast<uint64_t>(_mm_cvtsi128_si64(packed));
        std::memcpy(p, &w, 8);
    } else if constexpr (N == 6) {
        const auto w = static_cast<uint64_t>(_mm_cvtsi128_si64(packed));
        const auto lo = static_cast<uint32_t>(w);
        const auto hi = static_cast<uint16_t>(w >> 32);
        std::memcpy(p, &lo, 4);
        std::memcpy(p + 4, &hi, 2);
    } else {
        const auto w = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
        if constexpr (N == 4) {
            std::memcpy(p, &w, 4);
        } else {
            const auto lo = static_cast<uint16_t>(w);
            std::memcpy(p, &lo, 2);
            p[2] = static_cast<uint8_t>(w >> 16);
        }
    }
}

// For pixels of 3 bytes that are not the last of their row: a 4-byte load whose extra lane is ignored.
template <int N> inline __m128i loadPixelWide(const uint8_t* p)
{
    if constexpr (N == 3) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(w)), _mm_setzero_si128());
    } else {
        return loadPixel<N>(p);
    }
}

inline __m128i abs16(__m128i x)
{
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

inline __m128i select16(__m128i mask, __m128i ifSet, __m128i ifClear)
{
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// The tails below handle bytes past the last whole pixel, which only rows of other lengths have.

template <int N> void pixelsSub(uint8_t* row, std::size_t length)
{
    const __m128i mask = _mm_set1_epi16(0xFF);
    __m128i a = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + N <= length; i += N) {
        a = _mm_and_si128(_mm_add_epi16(loadPixel<N>(row + i), a), mask);
        storePixel<N>(row + i, a);
    }
    for (; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + (i >= N ? row[i - N] : 0));
}

template <int N> void pixelsAverage(uint8_t* row, const uint8_t* prev, std::size_t length)
{
    const __m128i mask = _mm_set1_epi16(0xFF);
    __m128i a = _mm_setzero_si128();
    std::size_t i = 0;
    auto step = [&](__m128i x, __m128i b) {
        const __m128i avg = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
        a = _mm_and_si128(_mm_add_epi16(x, avg), mask);
        storePixel<N>(row + i, a);
    };
    for (; i + N + 1 <= length; i += N)
        step(loadPixelWide<N>(row + i), loadPixelWide<N>(prev + i));
    for (; i + N <= length; i += N)
        step(loadPixel<N>(row + i), loadPixel<N>(prev + i));
    for (; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + (((i >= N ? row[i - N] : 0) + prev[i]) >> 1));
}

template <int N> void pixelsPaeth(uint8_t* row, const uint8_t* prev, std::size_t length)
{
    const __m128i mask = _mm_set1_epi16(0xFF);
    // Left and upper-left start as 0, which makes the first pixel predict up, as it must.
    __m128i a = _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
    std::size_t i = 0;
    // pa does not depend on the pixel to the left, so the chain from one pixel to the next is only
    // d = a - c, the two distances that use it, two compares and the selects.
    auto step = [&](__m128i x, __m128i b) {
        const __m128i pa0 = _mm_sub_epi16(b, c); // p - a
        const __m128i pa = abs16(pa0);
        const __m128i d = _mm_sub_epi16(a, c); // p - b
        const __m128i pb = abs16(d);
        const __m128i pc = abs16(_mm_add_epi16(pa0, d)); // p - c
        // Not a when pa > pb or pa > pc; then not b when pb > pc. Ties go to a, then b.
        const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
        const __m128i bOrC = select16(_mm_cmpgt_epi16(pb, pc), c, b);
        const __m128i nearest = select16(notA, bOrC, a);
        a = _mm_and_si128(_mm_add_epi16(x, nearest), mask);
        storePixel<N>(row + i, a);
        c = b;
    };
    for (; i + N + 1 <= length; i += N)
        step(loadPixelWide<N>(row + i), loadPixelWide<N>(prev + i));
    for (; i + N <= length; i += N)
        step(loadPixel<N>(row + i), loadPixel<N>(prev + i));
    for (; i < length; ++i) {
        const uint8_t left = i >= N ? row[i - N] : 0;
        const uint8_t upLeft = i >= N ? prev[i - N] : 0;
        row[i] = static_cast<uint8_t>(row[i] + PaethPredictor(left, prev[i], upLeft));
    }
}

void bytesUp(uint8_t* row, const uint8_t* prev, std::size_t length)
{
    std::size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(x, b));
    }
    for (; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + prev[i]);
}

template <int N> void unfilterRowPixels(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length)
{
    switch (filterType) {
    case 1:
        pixelsSub<N>(row, length);
        break;
    case 2:
        if (prev)
            bytesUp(row, prev, length);
        break;
    case 3:
        if (prev)
            pixelsAverage<N>(row, prev, length);
        else
            unfilterAverage<N>(row, prev, length);
        break;
    case 4:
        // With a zero row above, Paeth is Sub.
        if (prev)
            pixelsPaeth<N>(row, prev, length);
        else
            pixelsSub<N>(row, length);
        break;
    default:
        break;
    }
}

template <int N> void unfilterWholePixels(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length)
{
    unfilterRowPixels<N>(filterType, row, prev, length);
}

#else

template <int N> void unfilterWholePixels(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length)
{
    unfilterRowN<N>(filterType, row, prev, length);
}

#endif

} // namespace

void unfilterRow(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step)
{
    switch (step) {
    case 1:
        unfilterRowN<1>(filterType, row, prev, length);
        break;
    case 2:
        unfilterRowN<2>(filterType, row, prev, length);
        break;
    case 3:
        unfilterWholePixels<3>(filterType, row, prev, length);
        break;
    case 4:
        unfilterWholePixels<4>(filterType, row, prev, length);
        break;
    case 6:
        unfilterWholePixels<6>(filterType, row, prev, length);
        break;
    case 8:
        unfilterWholePixels<8>(filterType, row, prev, length);
        break;
    default:
        break;
    }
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
