#include "matching/modCompareImage.h"

#include "platform/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A surface as the comparison reads it: top row first, rows of width pixels with no padding.
struct Capture
{
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

Capture captureOf(const Surface& surface)
{
    return {surface.pixels().data(), surface.width(), surface.height()};
}

#if defined(__SSE2__)
// True when every blue, green and red byte of a span of pixels is within tolerance of the other span's: the
// largest difference of 256 bytes at a time in four registers, the fourth byte of each pixel masked out
// (never compared), so that a mismatch stops the comparison within a stretch of its place.
bool rowWithin(const uint32_t* a, const uint32_t* b, std::size_t pixelCount, uint8_t tolerance)
{
    const auto* pa = reinterpret_cast<const uint8_t*>(a);
    const auto* pb = reinterpret_cast<const uint8_t*>(b);
    const std::size_t byteCount = pixelCount * 4;
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i limit = _mm_set1_epi8(static_cast<char>(tolerance));
    const auto difference = [&](std::size_t at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + at));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + at));
        return _mm_and_si128(_mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x)), colour);
    };
    const auto beyond = [&](__m128i largest) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(largest, limit), _mm_setzero_si128())) != 0xFFFF;
    };
    constexpr std::size_t kStretch = 256;
    std::size_t i = 0;
    for (; i + kStretch <= byteCount; i += kStretch) {
        __m128i m0 = difference(i);
        __m128i m1 = difference(i + 16);
        __m128i m2 = difference(i + 32);
        __m128i m3 = difference(i + 48);
        for (std::size_t j = i + 64; j < i + kStretch; j += 64) {
            m0 = _mm_max_epu8(m0, difference(j));
            m1 = _mm_max_epu8(m1, difference(j + 16));
            m2 = _mm_max_epu8(m2, difference(j + 32));
            m3 = _mm_max_epu8(m3, difference(j + 48));
        }
        if (beyond(_mm_max_epu8(_mm_max_epu8(m0, m1), _mm_max_epu8(m2, m3))))
            return false;
    }
    __m128i largest = _mm_setzero_si128();
    for (; i + 16 <= byteCount; i += 16)
        largest = _mm_max_epu8(largest, difference(i));
    if (beyond(largest))
        return false;
    for (; i < byteCount; ++i) {
        const uint8_t x = pa[i];
        const uint8_t y = pb[i];
        if (i % 4 != 3 && (x > y ? x - y : y - x) > tolerance)
            return false;
    }
    return true;
}
#else
// Keeps the blue, green and red bytes of four pixels and clears their fourth byte.
alignas(16) constexpr uint8_t kColourBytes[16]
    = {0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0};

// True when every blue, green and red byte of a span of pixels is within tolerance of the other span's. The
// largest difference is taken over blocks of four pixels with a fixed mask; the fourth byte of each pixel is
// masked out, never compared.
bool rowWithin(const uint32_t* a, const uint32_t* b, std::size_t pixelCount, uint8_t tolerance)
{
    const auto* pa = reinterpret_cast<const uint8_t*>(a);
    const auto* pb = reinterpret_cast<const uint8_t*>(b);
    const std::size_t byteCount = pixelCount * 4;
    uint8_t largest = 0;
    for (std::size_t i = 0; i < byteCount; ++i) {
        const uint8_t x = pa[i];
        const uint8_t y = pb[i];
        const auto difference = static_cast<uint8_t>((x > y ? x - y : y - x) & kColourBytes[i & 15]);
        largest = difference > largest ? difference : largest;
    }
    return largest <= tolerance;
}
#endif

bool compareCaptures(const Capture& a, const Capture& b, uint8_t tolerance, bool ignoreStretch)
{
    if (!sizesCanMatch(a.width, a.height, b.width, b.height, ignoreStretch))
        return false;
    // The rows follow one another with no gap, so the compared rows are one span.
    const int32_t rows = comparedRows(a.height, b.height);
    return rowWithin(a.pixels, b.pixels, static_cast<std::size_t>(rows) * static_cast<std::size_t>(a.width), tolerance);
}

} // namespace

bool RowWithinTolerance(const uint32_t* a, const uint32_t* b, std::size_t pixelCount, uint8_t tolerance)
{
    return rowWithin(a, b, pixelCount, tolerance);
}

void GetImageBits(PixelGrid& grid, const Surface& surface, BitmapDescription& description)
{
    description.bmWidth = surface.width();
    description.bmHeight = surface.height();
    description.bmWidthBytes = surface.width() * 4;
    description.bmBitsPixel = 32;
    grid.channels = description.bmBitsPixel / 8;
    grid.width = surface.width();
    grid.height = surface.height();
    grid.bytes.assign(surface.bytes(), surface.bytes() + surface.byteCount());
}

int32_t StretchAllowance(int32_t smallerHeight)
{
    if (smallerHeight <= 0)
        return 0;
    const int32_t quarter = smallerHeight / 4;
    switch (smallerHeight % 4) {
    case 2: // exactly half way: the even neighbour
        return quarter + (quarter & 1);
    case 3:
        return quarter + 1;
    default:
        return quarter;
    }
}

bool sizesCanMatch(int32_t widthA, int32_t heightA, int32_t widthB, int32_t heightB, bool ignoreStretch)
{
    if (widthA != widthB)
        return false;
    if (heightA == heightB)
        return true;
    return ignoreStretch && std::abs(heightA - heightB) <= StretchAllowance(comparedRows(heightA, heightB));
}

uint8_t toleranceFromSlider(int sliderValue)
{
    return static_cast<uint8_t>(std::clamp(sliderValue, 0, 255));
}

bool CompareImage(const Surface& a, const Surface& b, uint8_t tolerance, bool ignoreStretch)
{
    return compareCaptures(captureOf(a), captureOf(b), tolerance, ignoreStretch);
}

bool CompareImage(
    const Surface& a, const Surface& b, uint8_t tolerance, bool ignoreStretch, const std::function<void()>& doEvents)
{
    if (!doEvents)
        return CompareImage(a, b, tolerance, ignoreStretch);

    // The events run between the two reads may redraw or resize a, so a is read into a snapshot of its own.
    doEvents();
    const std::span<const uint32_t> pixels = a.pixels();
    const std::vector<uint32_t> snapshot(pixels.begin(), pixels.end());
    const Capture first{snapshot.data(), a.width(), a.height()};

    doEvents();
    return compareCaptures(first, captureOf(b), tolerance, ignoreStretch);
}

MatchVerdict verdictFor(bool matched)
{
    if (matched)
        return {true, "MATCH", kMatchVerdictColor};
    return {false, "MISMATCH", kMismatchVerdictColor};
}

std::optional<MatchVerdict> CompareLoadedTextures(const Surface& surface0, std::string_view tag0,
    const Surface& surface1, std::string_view tag1, int sliderValue, bool ignoreStretchChecked,
    const std::function<void()>& doEvents)
{
    if (tag0 != "OK" || tag1 != "OK")
        return std::nullopt;
    return verdictFor(
        CompareImage(surface0, surface1, toleranceFromSlider(sliderValue), ignoreStretchChecked, doEvents));
}
