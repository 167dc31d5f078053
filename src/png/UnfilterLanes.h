#pragma once

// The vector way of unfiltering, included by each file that compiles it for one instruction set (the SSE2 of
// every x86-64 processor, and AVX where the processor has it: three-operand forms, and the SSSE3 absolute value
// and SSE4.1 blend its compiler flags allow). Internal to those files: everything here has internal linkage, so
// no function compiled for AVX can stand in for one of the baseline build.
//
// A pixel's channels are reconstructed at once in 16-bit lanes, since the only dependency runs from a pixel to
// its right neighbour. Pixels of 3 and 4 bytes go 16 bytes at a time: the block is loaded once and each pixel's
// lanes are taken from it in registers. The byte results are those of the plain way.

#include "png/Unfilter.h"
#include "png/UnfilterPaths.h"

#include <cstring>
#include <immintrin.h>
#include <utility>

namespace {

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
#if defined(__SSSE3__)
    return _mm_abs_epi16(x);
#else
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
#endif
}

// mask's lanes are all ones or all zeros.
inline __m128i select16(__m128i mask, __m128i ifSet, __m128i ifClear)
{
#if defined(__SSE4_1__)
    return _mm_blendv_epi8(ifClear, ifSet, mask);
#else
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
#endif
}

// Every lane holds 0 to 255, so a byte add is the sum modulo 256 with the lane's high byte left 0.
inline __m128i addModulo256(__m128i x, __m128i prediction)
{
    return _mm_add_epi8(x, prediction);
}

// The reconstructed pixel from its filtered bytes x, up b, and the pixel to the left a and upper left c.
inline __m128i averagePixel(__m128i x, __m128i a, __m128i b)
{
    return addModulo256(x, _mm_srli_epi16(_mm_add_epi16(a, b), 1));
}

// pa does not depend on the pixel to the left, so the chain from one pixel to the next is only d = a - c,
// the two distances that use it, the compares and the selects.
inline __m128i paethPixel(__m128i x, __m128i a, __m128i b, __m128i c)
{
    const __m128i pa0 = _mm_sub_epi16(b, c); // p - a
    const __m128i pa = abs16(pa0);
    const __m128i d = _mm_sub_epi16(a, c); // p - b
    const __m128i pb = abs16(d);
    const __m128i pc = abs16(_mm_add_epi16(pa0, d)); // p - c
    // Not a when pa > pb or pa > pc; then not b when pb > pc. Ties go to a, then b.
    const __m128i notA = _mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc));
    const __m128i bOrC = select16(_mm_cmpgt_epi16(pb, pc), c, b);
    return addModulo256(x, select16(notA, bOrC, a));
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

// The left pixel a (and for Paeth the upper-left c) carried from one pixel to the next, from the row's start.
struct Chain
{
    __m128i a = _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
    std::size_t at = 0; // bytes done
};

// Pixel K of a 16-byte block, in 16-bit lanes; lanes past its N bytes hold the bytes after it.
template <int N, int K> inline __m128i blockPixel(__m128i block)
{
    return _mm_unpacklo_epi8(_mm_srli_si128(block, N * K), _mm_setzero_si128());
}

// Stores pixel K of a block: four bytes, whose fourth (for N = 3) the next pixel's store puts right, except at
// the block's last pixel, whose fourth byte is the next block's and not yet read.
template <int N, int K> inline void storeBlockPixel(uint8_t* block, __m128i wide)
{
    if constexpr (N == 3 && K == 16 / N - 1) {
        storePixel<3>(block + N * K, wide);
    } else {
        const auto w = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(wide, wide)));
        std::memcpy(block + N * K, &w, 4);
    }
}

template <int N, bool Paeth, int... K>
inline void blockPixels(uint8_t* block, __m128i xs, __m128i bs, Chain& chain, std::integer_sequence<int, K...>)
{
    const auto one = [&](auto k) {
        constexpr int kIndex = decltype(k)::value;
        const __m128i x = blockPixel<N, kIndex>(xs);
        const __m128i b = blockPixel<N, kIndex>(bs);
        if constexpr (Paeth) {
            chain.a = paethPixel(x, chain.a, b, chain.c);
            chain.c = b;
        } else {
            chain.a = averagePixel(x, chain.a, b);
        }
        storeBlockPixel<N, kIndex>(block, chain.a);
    };
    (one(std::integral_constant<int, K>{}), ...);
}

// Average (Paeth = false) or Paeth of a row with a row above, pixels of 3 or 4 bytes.
template <int N, bool Paeth>
void blocksAverageOrPaeth(uint8_t* row, const uint8_t* prev, std::size_t length, Chain& chain)
{
    constexpr int kPixels = 16 / N; // 5 or 4
    // A copy whose address nobody has: the byte stores could otherwise be taken to change it.
    Chain local = chain;
    for (; local.at + 16 <= length; local.at += N * kPixels) {
        const __m128i xs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + local.at));
        const __m128i bs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + local.at));
        blockPixels<N, Paeth>(row + local.at, xs, bs, local, std::make_integer_sequence<int, kPixels>{});
    }
    chain = local;
}

template <int N> void pixelsAverage(uint8_t* row, const uint8_t* prev, std::size_t length)
{
    Chain chain;
    if constexpr (N <= 4)
        blocksAverageOrPaeth<N, false>(row, prev, length, chain);
    std::size_t& i = chain.at;
    for (; i + N + 1 <= length; i += N) {
        chain.a = averagePixel(loadPixelWide<N>(row + i), chain.a, loadPixelWide<N>(prev + i));
        storePixel<N>(row + i, chain.a);
    }
    for (; i + N <= length; i += N) {
        chain.a = averagePixel(loadPixel<N>(row + i), chain.a, loadPixel<N>(prev + i));
        storePixel<N>(row + i, chain.a);
    }
    for (; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + (((i >= N ? row[i - N] : 0) + prev[i]) >> 1));
}

template <int N> void pixelsPaeth(uint8_t* row, const uint8_t* prev, std::size_t length)
{
    // Left and upper-left start as 0, which makes the first pixel predict up, as it must.
    Chain chain;
    if constexpr (N <= 4)
        blocksAverageOrPaeth<N, true>(row, prev, length, chain);
    std::size_t& i = chain.at;
    const auto step = [&](__m128i x, __m128i b) {
        chain.a = paethPixel(x, chain.a, b, chain.c);
        storePixel<N>(row + i, chain.a);
        chain.c = b;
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

template <int N> void unfilterWholePixels(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length)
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
            unfilterRowPlain(filterType, row, prev, length, N);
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

inline void unfilterRowLanes(uint8_t filterType, uint8_t* row, const uint8_t* prev, std::size_t length, int step)
{
    switch (step) {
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
        unfilterRowPlain(filterType, row, prev, length, step);
        break;
    }
}

} // namespace
