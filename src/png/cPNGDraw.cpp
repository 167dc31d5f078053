#include "png/cPNG.h"

#include "platform/Surface.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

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

void cPNG::DrawToDC(Surface& dc, int X, int Y) const
{
    const DecodedImage& img = m_image;
    if (img.isEmpty())
        return;
    const int64_t w = img.header.width;
    const int64_t h = img.header.height;
    const int bitCount = img.header.bitCount;
    const int64_t stride = img.rowStride();
    if (static_cast<uint64_t>(stride) * static_cast<uint64_t>(h) > img.pixels.size())
        return;

    // The part of the image that lands on the surface.
    const int64_t x0 = std::max<int64_t>(0, -int64_t{X});
    const int64_t x1 = std::min<int64_t>(w, int64_t{dc.width()} - X);
    const int64_t y0 = std::max<int64_t>(0, -int64_t{Y});
    const int64_t y1 = std::min<int64_t>(h, int64_t{dc.height()} - Y);
    if (x1 <= x0 || y1 <= y0)
        return;
    const auto n = static_cast<std::size_t>(x1 - x0);
    const int dx = static_cast<int>(X + x0);
    std::vector<uint32_t> line(n);

    // Colour table for indexed pixels; entries past the palette (or the grey ramp) are black.
    std::array<uint32_t, 256> lut{};
    for (std::size_t i = 0; i < img.palette.size() && i < lut.size(); ++i) {
        const RgbQuad& q = img.palette[i];
        lut[i] = uint32_t{q.blue} | (uint32_t{q.green} << 8) | (uint32_t{q.red} << 16);
    }

    std::vector<uint32_t> background(bitCount == 32 ? n : 0);
    for (int64_t y = y0; y < y1; ++y) {
        // Stored bottom-up.
        const uint8_t* row = img.pixels.data() + static_cast<std::size_t>((h - 1 - y) * stride);
        const int dy = static_cast<int>(Y + y);
        switch (bitCount) {
        case 32:
            dc.getPixels(dx, dy, static_cast<int>(n), 1, background);
            blendRow(row + 4 * x0, background.data(), line.data(), n);
            break;
        case 24:
            bgrRow(row + 3 * x0, line.data(), n);
            break;
        case 8:
            indexedRow<8>(row, static_cast<std::size_t>(x0), lut, line.data(), n);
            break;
        case 4:
            indexedRow<4>(row, static_cast<std::size_t>(x0), lut, line.data(), n);
            break;
        case 1:
            indexedRow<1>(row, static_cast<std::size_t>(x0), lut, line.data(), n);
            break;
        default:
            return;
        }
        dc.putPixels(dx, dy, static_cast<int>(n), 1, line);
    }
}
