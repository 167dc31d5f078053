#include "png/PixelConversion.h"

#include "png/Checked.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using RowContext = RowConversion::Context;

inline void store32(uint8_t* dst, uint32_t v)
{
    std::memcpy(dst, &v, 4);
}

void copyPacked(const uint8_t* src, uint8_t* dst, const RowContext& ctx)
{
    std::memcpy(dst, src, ctx.packedBytes);
}

void expandTwoBit(const uint8_t* src, uint8_t* dst, const RowContext& ctx)
{
    for (std::size_t x = 0; x < ctx.width; ++x)
        dst[x] = static_cast<uint8_t>((src[x >> 2] >> (6 - 2 * (x & 3))) & 3);
}

void grey16(const uint8_t* src, uint8_t* dst, const RowContext& ctx)
{
    for (std::size_t x = 0; x < ctx.width; ++x)
        dst[x] = src[2 * x];
}

void rgb8(const uint8_t* src, uint8_t* dst, const RowContext& ctx)
{
    std::size_t x = 0;
#if defined(__SSE2__)
    // Five pixels a block: the middle byte of each stays, the outer two trade places. Each block moves 16 bytes
    // for the 15 it converts (the next block writes the last one), so blocks stop while 16 are still left.
    const __m128i middle = _mm_setr_epi8(0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0);
    const __m128i first = _mm_setr_epi8(-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0);
    const __m128i last = _mm_setr_epi8(0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0);
    for (; 3 * x + 16 <= 3 * ctx.width; x += 5) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
        const __m128i swapped = _mm_or_si128(_mm_and_si128(_mm_srli_si128(v, 2), first),
            _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), last), _mm_and_si128(v, middle)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), swapped);
    }
#endif
    for (; x < ctx.width; ++x) {
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
    }
}

void rgb16(const uint8_t* src, uint8_t* dst, const RowContext& ctx)
{
    for (std::size_t x = 0; x < ctx.width; ++x) {
        dst[3 * x] = src[6 * x + 4];
        dst[3 * x + 1] = src[6 * x + 2];
        dst[3 * x + 2] = src[6 * x];
    }
}

void greyAlpha8(const uint8_t* src, uint8_t* dst, const RowContext& ctx)
{
    for (std::size_t x = 0; x < ctx.width; ++x) {
        const uint32_t g = src[2 * x];
        store32(dst + 4 * x, g | (g << 8) | (g << 16) | (uint32_t{src[2 * x + 1]} << 24));
    }
}

void greyAlpha16(const uint8_t* src, uint8_t* dst, const RowContext& ctx)
{
    for (std::size_t x = 0; x < ctx.width; ++x) {
        const uint32_t g = src[4 * x];
        store32(dst + 4 * x, g | (g << 8) | (g << 16) | (uint32_t{src[4 * x + 2]} << 24));
    }
}

void rgba8(const uint8_t* src, uint8_t* dst, const RowContext& ctx)
{
    std::size_t x = 0;
#if defined(__SSE2__)
    // Four pixels a block: the 16-bit halves holding red and blue trade places, green and alpha stay.
    const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    for (; x + 4 <= ctx.width; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
        const __m128i redBlue = _mm_andnot_si128(greenAlpha, v);
        const __m128i swapped
            = _mm_shufflehi_epi16(_mm_shufflelo_epi16(redBlue, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x), _mm_or_si128(swapped, _mm_and_si128(v, greenAlpha)));
    }
#endif
    for (; x < ctx.width; ++x) {
        uint32_t v;
        std::memcpy(&v, src + 4 * x, 4);
        store32(dst + 4 * x, (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16));
    }
}

void rgba16(const uint8_t* src, uint8_t* dst, const RowContext& ctx)
{
    for (std::size_t x = 0; x < ctx.width; ++x) {
        const uint8_t* s = src + 8 * x;
        store32(dst + 4 * x, uint32_t{s[4]} | (uint32_t{s[2]} << 8) | (uint32_t{s[0]} << 16) | (uint32_t{s[6]} << 24));
    }
}

template <int Depth> void paletteAlpha(const uint8_t* src, uint8_t* dst, const RowContext& ctx)
{
    constexpr unsigned perByte = 8 / Depth;
    constexpr unsigned mask = (1u << Depth) - 1u;
    for (std::size_t x = 0; x < ctx.width; ++x) {
        const unsigned shift = 8 - Depth - Depth * static_cast<unsigned>(x % perByte);
        const unsigned index = (src[x / perByte] >> shift) & mask;
        store32(dst + 4 * x, ctx.lut[index]);
    }
}

} // namespace

std::vector<RgbQuad> GrayPalette(int bitDepth)
{
    const int n = bitDepth >= 8 ? 256 : 1 << bitDepth;
    const int step = 255 / (n - 1);
    std::vector<RgbQuad> ramp(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto v = static_cast<uint8_t>(i * step);
        ramp[static_cast<std::size_t>(i)] = {v, v, v, 0};
    }
    return ramp;
}

std::vector<RgbQuad> PaletteToQuads(std::span<const uint8_t> plte)
{
    std::vector<RgbQuad> quads(plte.size() / 3);
    for (std::size_t i = 0; i < quads.size(); ++i)
        quads[i] = {plte[3 * i + 2], plte[3 * i + 1], plte[3 * i], 0};
    return quads;
}

RowConversion::RowConversion(const PngHeader& header, std::span<const uint8_t> plte, std::span<const uint8_t> trns)
{
    const int depth = header.BitDepth;
    const bool withTransparency = header.ColorType == 3 && !trns.empty();
    m_ctx.width = static_cast<std::size_t>(header.Width);
    switch (header.ColorType) {
    case 0:
        m_palette = GrayPalette(depth);
        m_bitCount = depth == 2 || depth == 16 ? 8 : depth;
        m_convert = depth == 2 ? expandTwoBit : depth == 16 ? grey16 : copyPacked;
        break;
    case 2:
        m_bitCount = 24;
        m_convert = depth == 16 ? rgb16 : rgb8;
        break;
    case 3:
        m_palette = PaletteToQuads(plte);
        if (withTransparency) {
            m_bitCount = 32;
            // Indices past the palette read as opaque black.
            m_lut.fill(0xFF000000u);
            for (std::size_t i = 0; i < m_palette.size() && i < m_lut.size(); ++i) {
                const uint32_t alpha = i < trns.size() ? trns[i] : 255u;
                m_lut[i] = uint32_t{m_palette[i].blue} | (uint32_t{m_palette[i].green} << 8)
                    | (uint32_t{m_palette[i].red} << 16) | (alpha << 24);
            }
            m_ctx.lut = m_lut.data();
            m_convert = depth == 1 ? paletteAlpha<1>
                : depth == 2       ? paletteAlpha<2>
                : depth == 4       ? paletteAlpha<4>
                                   : paletteAlpha<8>;
        } else {
            m_bitCount = depth == 2 ? 8 : depth;
            m_convert = depth == 2 ? expandTwoBit : copyPacked;
        }
        break;
    case 4:
        m_bitCount = 32;
        m_convert = depth == 16 ? greyAlpha16 : greyAlpha8;
        break;
    case 6:
        m_bitCount = 32;
        m_convert = depth == 16 ? rgba16 : rgba8;
        break;
    default:
        break;
    }
    if (m_convert == copyPacked)
        m_ctx.packedBytes = (m_ctx.width * static_cast<std::size_t>(m_bitCount) + 7) / 8;
}

bool convertToImage(const PngHeader& header, const uint8_t* rows, std::size_t pitch, int32_t rowsPresent,
    std::span<const uint8_t> plte, std::span<const uint8_t> trns, DecodedImage& out)
{
    RowConversion conversion(header, plte, trns);
    if (!conversion.valid())
        return false;
    const int bitCount = conversion.bitCount();
    const int64_t stride = DecodedImage::RowStride(header.Width, bitCount);
    const auto size = checkedMul(stride, int64_t{header.Height});
    if (!size || static_cast<uint64_t>(*size) > SIZE_MAX)
        return false;

    DecodedImage image;
    image.header.size = 40;
    image.header.width = header.Width;
    image.header.height = header.Height;
    image.header.planes = 1;
    image.header.bitCount = static_cast<uint16_t>(bitCount);
    if (header.ColorType == 3 && bitCount <= 8)
        image.header.clrUsed = static_cast<uint32_t>(conversion.palette().size());
    image.pixels.resize(static_cast<std::size_t>(*size));
    const auto height = static_cast<std::size_t>(header.Height);
    const auto ustride = static_cast<std::size_t>(stride);
    const std::size_t present = std::min(height, static_cast<std::size_t>(std::max(rowsPresent, int32_t{0})));
    for (std::size_t y = 0; y < present; ++y)
        conversion.convert(rows + y * pitch, image.pixels.data() + (height - 1 - y) * ustride);
    if (present < height) {
        const std::vector<uint8_t> zeroRow(pitch, 0);
        for (std::size_t y = present; y < height; ++y)
            conversion.convert(zeroRow.data(), image.pixels.data() + (height - 1 - y) * ustride);
    }
    image.palette = conversion.takePalette();
    out = std::move(image);
    return true;
}
