#include "matching/ColumnSums.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void addColumnSumsPlain(const uint32_t* row, int begin, int end, uint32_t* sums)
{
    for (int x = begin; x < end; ++x) {
        sums[0] += row[x] & 0xFFu;
        sums[1] += (row[x] >> 8) & 0xFFu;
        sums[2] += (row[x] >> 16) & 0xFFu;
    }
}

#if defined(__SSE2__)
namespace {

// Eight pixels a step, their bytes widened to 16-bit lanes, each lane taking four bytes a step: 64 steps
// (65,280 at most) cannot overflow, so the lanes are widened to 32 bits every 64 steps; then four pixels,
// then the last three at most one by one (blocks of small pictures are that narrow).
inline void addSpanSums(const uint32_t* row, int begin, int end, uint32_t* sums)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i total = zero; // blue, green, red and the fourth byte, 32 bits each
    int x = begin;
    while (end - x >= 8) {
        const int steps = std::min((end - x) / 8, 64);
        __m128i wide = zero;
        for (int k = 0; k < steps; ++k, x += 8) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 4));
            const __m128i pairs = _mm_add_epi16(_mm_unpacklo_epi8(first, zero), _mm_unpackhi_epi8(first, zero));
            wide = _mm_add_epi16(wide, pairs);
            wide = _mm_add_epi16(wide, _mm_unpacklo_epi8(second, zero));
            wide = _mm_add_epi16(wide, _mm_unpackhi_epi8(second, zero));
        }
        total = _mm_add_epi32(total, _mm_add_epi32(_mm_unpacklo_epi16(wide, zero), _mm_unpackhi_epi16(wide, zero)));
    }
    if (end - x >= 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i pairs = _mm_add_epi16(_mm_unpacklo_epi8(four, zero), _mm_unpackhi_epi8(four, zero));
        total = _mm_add_epi32(total, _mm_add_epi32(_mm_unpacklo_epi16(pairs, zero), _mm_unpackhi_epi16(pairs, zero)));
        x += 4;
    }
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), total);
    sums[0] += lanes[0];
    sums[1] += lanes[1];
    sums[2] += lanes[2];
    addColumnSumsPlain(row, x, end, sums);
}

} // namespace
#else
namespace {

inline void addSpanSums(const uint32_t* row, int begin, int end, uint32_t* sums)
{
    addColumnSumsPlain(row, begin, end, sums);
}

} // namespace
#endif

void addColumnSums(const uint32_t* row, int begin, int end, uint32_t* sums)
{
    addSpanSums(row, begin, end, sums);
}

void addBlockSums(const uint32_t* row, const int* edges, int blocks, uint32_t* sums)
{
    for (int b = 0; b < blocks; ++b)
        addSpanSums(row, edges[b], edges[b + 1], sums + 3 * b);
}
