#include "png/Adler32.h"

#include "png/Adler32Chunks.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kBase = 65521;
// The most bytes after which the running sums still fit 32 bits before they must be reduced (zlib's NMAX);
// a multiple of 16.
constexpr std::size_t kBlock = 5552;

} // namespace

#if defined(__SSE2__)
// Over a 16-byte chunk b0 .. b15, s1 grows by their sum and s2 by 16 times s1 before the chunk plus 16 b0 +
// 15 b1 + ... + 1 b15.
void addAdler32ChunksSse2(const uint8_t* p, std::size_t n, uint32_t& s1, uint32_t& s2)
{
    const std::size_t chunks = n / 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsLow = _mm_set_epi16(9, 10, 11, 12, 13, 14, 15, 16);
    const __m128i weightsHigh = _mm_set_epi16(1, 2, 3, 4, 5, 6, 7, 8);
    __m128i byteSums = zero; // the chunks' byte sums so far
    __m128i earlierSums = zero; // byteSums as it stood before each chunk, added up
    __m128i weighted = zero;
    for (std::size_t k = 0; k < chunks; ++k, p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        earlierSums = _mm_add_epi32(earlierSums, byteSums);
        byteSums = _mm_add_epi32(byteSums, _mm_sad_epu8(bytes, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weightsLow));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weightsHigh));
    }
    const auto total = [](__m128i v) {
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(v)));
    };
    const uint64_t grownS2 = s2 + 16 * (chunks * uint64_t{s1} + total(earlierSums)) + total(weighted);
    s1 = static_cast<uint32_t>((s1 + total(byteSums)) % kBase);
    s2 = static_cast<uint32_t>(grownS2 % kBase);
}
#endif

uint32_t Adler32By(VectorWay way, std::span<const uint8_t> bytes, uint32_t adler)
{
    if (!vectorWayRuns(way))
        way = VectorWay::Plain;
    uint32_t s1 = adler & 0xFFFFu;
    uint32_t s2 = adler >> 16;
    const uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        std::size_t n = std::min(left, kBlock);
        left -= n;
        std::size_t chunked = 0;
#if defined(QUILLON_PNG_AVX)
        if (way == VectorWay::Avx) {
            chunked = n / 32 * 32;
            addAdler32ChunksAvx(p, chunked, s1, s2);
        }
#endif
#if defined(__SSE2__)
        if (way == VectorWay::Sse2) {
            chunked = n / 16 * 16;
            addAdler32ChunksSse2(p, chunked, s1, s2);
        }
#endif
        p += chunked;
        n -= chunked;
        for (; n > 0; --n) {
            s1 += *p++;
            s2 += s1;
        }
        s1 %= kBase;
        s2 %= kBase;
    }
    return (s2 << 16) | s1;
}

uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler)
{
    return Adler32By(fastestVectorWay(), bytes, adler);
}
