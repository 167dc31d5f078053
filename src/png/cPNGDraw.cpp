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

// Draws pixels [x0, x0 + n) of image rows onto output rows, over the background row for images with alpha.
class RowDrawer
{
public:
    explicit RowDrawer(const DecodedImage& img)
        : m_img(img)
        , m_stride(img.rowStride())
    {
        // Colour table for indexed pixels; entries past the palette (or the grey ramp) are black.
        for (std::size_t i = 0; i < img.palette.size() && i < m_lut.size(); ++i) {
            const RgbQuad& q = img.palette[i];
            m_lut[i] = uint32_t{q.blue} | (uint32_t{q.green} << 8) | (uint32_t{q.red} << 16);
        }
    }

    // Whether the image holds pixels in a layout this drawer knows.
    [[nodiscard]] bool drawable() const
    {
        const int bitCount = m_img.header.bitCount;
        const bool knownDepth = bitCount == 32 || bitCount == 24 || bitCount == 8 || bitCount == 4 || bitCount == 1;
        return !m_img.isEmpty() && knownDepth
            && static_cast<uint64_t>(m_stride) * static_cast<uint64_t>(m_img.header.height) <= m_img.pixels.size();
    }
    [[nodiscard]] bool blends() const { return m_img.header.bitCount == 32; }

    // Row y counts from the top; out may be the background row itself.
    void draw(int64_t y, int64_t x0, std::size_t n, const uint32_t* background, uint32_t* out) const
    {
        // Stored bottom-up.
        const uint8_t* row = m_img.pixels.data() + static_cast<std::size_t>((m_img.header.height - 1 - y) * m_stride);
        switch (m_img.header.bitCount) {
        case 32:
            blendRow(row + 4 * x0, background, out, n);
            break;
        case 24:
            bgrRow(row + 3 * x0, out, n);
            break;
        case 8:
            indexedRow<8>(row, static_cast<std::size_t>(x0), m_lut, out, n);
            break;
        case 4:
            indexedRow<4>(row, static_cast<std::size_t>(x0), m_lut, out, n);
            break;
        case 1:
            indexedRow<1>(row, static_cast<std::size_t>(x0), m_lut, out, n);
            break;
        default:
            break;
        }
    }

private:
    const DecodedImage& m_img;
    int64_t m_stride;
    std::array<uint32_t, 256> m_lut{};
};

} // namespace

void cPNG::DrawToDC(Surface& dc, int X, int Y) const
{
    const RowDrawer drawer(m_image);
    if (!drawer.drawable())
        return;
    const int64_t w = m_image.header.width;
    const int64_t h = m_image.header.height;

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
    for (int64_t y = y0; y < y1; ++y) {
        const int dy = static_cast<int>(Y + y);
        if (drawer.blends())
            dc.getPixels(dx, dy, static_cast<int>(n), 1, line);
        drawer.draw(y, x0, n, line.data(), line.data());
        dc.putPixels(dx, dy, static_cast<int>(n), 1, line);
    }
}

bool cPNG::DrawOverWhite(Surface& surface, const std::function<void(int)>& rowDone) const
{
    const RowDrawer drawer(m_image);
    if (!drawer.drawable())
        return false;
    const int w = static_cast<int>(m_image.header.width);
    const int h = static_cast<int>(m_image.header.height);
    surface.resizeForOverwrite(w, h);
    const auto n = static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y) {
        uint32_t* out = surface.row(y).data();
        if (drawer.blends())
            std::fill(out, out + n, Surface::kWhite);
        drawer.draw(y, 0, n, out, out);
        if (rowDone)
            rowDone(y);
    }
    return true;
}
