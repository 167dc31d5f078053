#include "png/RowsOverWhite.h"

#include "platform/Surface.h"
#include "png/DibRowPainter.h"
#include "png/PixelConversion.h"
#include "png/Unfilter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The RGB row takes SSSE3's byte shuffle where the processor has it, checked when the row is chosen.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#define QUILLON_RGB_SHUFFLE 1
#endif

namespace {

// The two commonest kinds of texture go from file samples straight to surface pixels, without the bitmap
// row in between; the bytes are those of converting to the bitmap and drawing it.
using StraightRow = void (*)(const uint8_t* samples, uint32_t* out, std::size_t n);

void rgbOntoSurface(const uint8_t* samples, uint32_t* out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i, samples += 3)
        out[i] = (uint32_t{samples[0]} << 16) | (uint32_t{samples[1]} << 8) | samples[2];
}

#if defined(QUILLON_RGB_SHUFFLE)
// Four pixels a shuffle, (R, G, B) to (B, G, R, 0). Each load takes 16 bytes for the 12 it uses, so the
// shuffles stop while 16 are still left; the row's last four pixels come from its last 16 bytes (bytes 4 to 15),
// a pixel before them that no shuffle took goes alone, and pixels done twice get the same value.
[[gnu::target("ssse3")]] void rgbOntoSurfaceShuffled(const uint8_t* samples, uint32_t* out, std::size_t n)
{
    if (n < 6) {
        rgbOntoSurface(samples, out, n);
        return;
    }
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    std::size_t i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi8(s, order));
    }
    if (i + 4 < n)
        rgbOntoSurface(samples + 3 * i, out + i, n - 4 - i);
    const __m128i lastOrder = _mm_setr_epi8(6, 5, 4, -1, 9, 8, 7, -1, 12, 11, 10, -1, 15, 14, 13, -1);
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 3 * n - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 4), _mm_shuffle_epi8(last, lastOrder));
}
#endif

StraightRow rgbRow()
{
#if defined(QUILLON_RGB_SHUFFLE)
    if (__builtin_cpu_supports("ssse3"))
        return rgbOntoSurfaceShuffled;
#endif
    return rgbOntoSurface;
}

// Straight alpha over white, per channel ((255 - A) x 255 + A x c + 255) \ 256, as DrawOverWhite blends.
void rgbaOverWhite(const uint8_t* samples, uint32_t* out, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i low8 = _mm_set1_epi16(0xFF);
    const __m128i white = _mm_set1_epi16(static_cast<short>(255 * 255 + 255));
    // (255 - A) x 255 + A x c + 255 = 255 x 255 + 255 - A x (255 - c), from 255 to 65280: no lane wraps, and one
    // multiply a channel. 255 - c is c ^ 255. The lanes are (R, G, B, A) of two pixels.
    auto overWhite = [&](__m128i s) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        return _mm_srli_epi16(_mm_sub_epi16(white, _mm_mullo_epi16(a, _mm_xor_si128(s, low8))), 8);
    };
    const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
    const __m128i green = _mm_set1_epi32(0x0000FF00);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 4 * i));
        const __m128i blended
            = _mm_packus_epi16(overWhite(_mm_unpacklo_epi8(s, zero)), overWhite(_mm_unpackhi_epi8(s, zero)));
        // Red and blue trade places (the 16-bit halves holding them swap), alpha is cleared.
        const __m128i swapped = _mm_shufflehi_epi16(
            _mm_shufflelo_epi16(_mm_and_si128(blended, redBlue), _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(swapped, _mm_and_si128(blended, green)));
    }
#endif
    for (; i < n; ++i) {
        const uint8_t* p = samples + 4 * i;
        const uint32_t a = p[3];
        const uint32_t na = 255 - a;
        const uint32_t red = (na * 255 + a * p[0] + 255) >> 8;
        const uint32_t green = (na * 255 + a * p[1] + 255) >> 8;
        const uint32_t blue = (na * 255 + a * p[2] + 255) >> 8;
        out[i] = blue | (green << 8) | (red << 16);
    }
}

StraightRow straightRowFor(const PngHeader& header)
{
    if (header.BitDepth != 8)
        return nullptr;
    return header.ColorType == 2 ? rgbRow() : header.ColorType == 6 ? rgbaOverWhite : nullptr;
}

} // namespace

bool drawRowsOverWhite(const PngHeader& header, const ScanRows& rows, std::span<const uint8_t> plte,
    std::span<const uint8_t> trns, Surface& surface, const std::function<void(int)>& rowDone)
{
    const RowConversion conversion(header, plte, trns);
    if (!conversion.valid())
        return false;
    const DibRowPainter painter(conversion.bitCount(), conversion.palette());
    const auto n = static_cast<std::size_t>(header.Width);
    // One bitmap row, its padding never written.
    std::vector<uint8_t> bitmapRow(
        static_cast<std::size_t>(DecodedImage::RowStride(header.Width, conversion.bitCount())));
    surface.resizeForOverwrite(header.Width, header.Height);

    const StraightRow straight = straightRowFor(header);
    auto drawRow = [&](int y, const uint8_t* samples) {
        uint32_t* out = surface.row(y).data();
        if (straight != nullptr) {
            straight(samples, out, n);
            return;
        }
        conversion.convert(samples, bitmapRow.data());
        if (painter.blends())
            std::fill(out, out + n, Surface::kWhite);
        painter.paint(bitmapRow.data(), 0, n, out, out);
    };
    const int32_t present = std::clamp(rows.present, int32_t{0}, header.Height);
    const uint8_t* prev = nullptr;
    for (int32_t y = 0; y < present; ++y) {
        uint8_t* samples = rows.first + static_cast<std::size_t>(y) * rows.pitch;
        if (rows.filterStep != 0) {
            unfilterRow(samples[-1], samples, prev, rows.rowBytes, rows.filterStep);
            prev = samples;
        }
        drawRow(y, samples);
        if (rowDone)
            rowDone(y);
    }
    // The rows past a short stream all look alike: drawn once, copied after.
    if (present < header.Height) {
        const std::vector<uint8_t> zeroRow(std::max(rows.pitch, rows.rowBytes), 0);
        drawRow(present, zeroRow.data());
        const std::span<const uint32_t> drawn = surface.row(present);
        for (int32_t y = present; y < header.Height; ++y) {
            if (y > present)
                std::memcpy(surface.row(y).data(), drawn.data(), n * sizeof(uint32_t));
            if (rowDone)
                rowDone(y);
        }
    }
    return true;
}
