#include "png/Adler32Chunks.h"

#include <immintrin.h>

// Compiled with the AVX flags (see CMakeLists.txt), and called only where the processor runs AVX. 32 bytes a
// turn: over a chunk b0 .. b31, s1 grows by their sum and s2 by 32 times s1 before the chunk plus 32 b0 + 31 b1
// + ... + 1 b31, the weighted sum taken by SSSE3's multiply-add of unsigned bytes by signed weights (at most
// 255 x (32 + 31 + 16 + 15) per 16-bit lane once the halves are added: no saturation).
void addAdler32ChunksAvx(const uint8_t* p, std::size_t n, uint32_t& s1, uint32_t& s2)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i weightsLow = _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i weightsHigh = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    __m128i byteSums = zero; // the chunks' byte sums so far
    __m128i earlierSums = zero; // byteSums as it stood before each chunk, added up
    __m128i weighted = zero;
    const std::size_t chunks = n / 32;
    for (std::size_t k = 0; k < chunks; ++k, p += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        earlierSums = _mm_add_epi32(earlierSums, byteSums);
        byteSums = _mm_add_epi32(byteSums, _mm_add_epi32(_mm_sad_epu8(low, zero), _mm_sad_epu8(high, zero)));
        const __m128i products
            = _mm_add_epi16(_mm_maddubs_epi16(low, weightsLow), _mm_maddubs_epi16(high, weightsHigh));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(products, ones));
    }
    const auto total = [](__m128i v) {
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(v)));
    };
    constexpr uint32_t kBase = 65521;
    const uint64_t grownS2 = s2 + 32 * (chunks * uint64_t{s1} + total(earlierSums)) + total(weighted);
    s1 = static_cast<uint32_t>((s1 + total(byteSums)) % kBase);
    s2 = static_cast<uint32_t>(grownS2 % kBase);
}
