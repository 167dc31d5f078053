#include "png/DibRowPainter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Straight alpha over the background, per channel ((255 - A) x bg + A x src + 255) \ 256; this gives
// src exactly at A = 255 and bg exactly at A = 0, so no case needs a branch. The sum never exceeds
// 255 x 255 + 255, so 16-bit lanes hold it.
void blendRow(const uint8_t* src, const uint32_t* bg, uint32_t* out, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    auto blendHalf = [&](__m128i s, __m128i b) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m128i na = _mm_sub_epi16(c255, a);
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(na, b), _mm_mullo_epi16(a, s)), c255);
        return _mm_srli_epi16(sum, 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bg + i));
        const __m128i lo = blendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i hi = blendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(_mm_packus_epi16(lo, hi), rgbMask));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = src[4 * i + 3];
        const uint32_t na = 255 - a;
        const uint32_t b = bg[i];
        const uint32_t blue = (na * (b & 0xFF) + a * src[4 * i] + 255) >> 8;
        const uint32_t green = (na * ((b >> 8) & 0xFF) + a * src[4 * i + 1] + 255) >> 8;
        const uint32_t red = (na * ((b >> 16) & 0xFF) + a * src[4 * i + 2] + 255) >> 8;
        out[i] = blue | (green << 8) | (red << 16);
    }
}

void bgrRow(const uint8_t* src, uint32_t* out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = uint32_t{src[3 * i]} | (uint32_t{src[3 * i + 1]} << 8) | (uint32_t{src[3 * i + 2]} << 16);
}

// Pixels first..first+n of a 1-, 4- or 8-bit row through the colour table.
template <int Bits>
void indexedRow(
    const uint8_t* row, std::size_t first, const std::array<uint32_t, 256>& lut, uint32_t* out, std::size_t n)
{
    constexpr unsigned perByte = 8 / Bits;
    constexpr unsigned mask = (1u << Bits) - 1u;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t x = first + i;
        const unsigned shift = 8 - Bits - Bits * static_cast<unsigned>(x % perByte);
        out[i] = lut[(row[x / perByte] >> shift) & mask];
    }
}

} // namespace

DibRowPainter::DibRowPainter(int bitCount, std::span<const RgbQuad> palette)
    : m_bitCount(bitCount)
{
    for (std::size_t i = 0; i < palette.size() && i < m_lut.size(); ++i) {
        const RgbQuad& q = palette[i];
        m_lut[i] = uint32_t{q.blue} | (uint32_t{q.green} << 8) | (uint32_t{q.red} << 16);
    }
}

bool DibRowPainter::knownDepth() const
{
    return m_bitCount == 32 || m_bitCount == 24 || m_bitCount == 8 || m_bitCount == 4 || m_bitCount == 1;
}

void DibRowPainter::paint(
    const uint8_t* row, std::size_t x0, std::size_t n, const uint32_t* background, uint32_t* out) const
{
    switch (m_bitCount) {
    case 32:
        blendRow(row + 4 * x0, background, out, n);
        break;
    case 24:
        bgrRow(row + 3 * x0, out, n);
        break;
    case 8:
        indexedRow<8>(row, x0, m_lut, out, n);
        break;
    case 4:
        indexedRow<4>(row, x0, m_lut, out, n);
        break;
    case 1:
        indexedRow<1>(row, x0, m_lut, out, n);
        break;
    default:
        break;
    }
}
