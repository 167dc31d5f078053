#include "matching/modCompareImage.h"

#include "platform/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// Keeps the blue, green and red bytes of four pixels and clears their fourth byte.
alignas(16) constexpr uint8_t kColourBytes[16]
    = {0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0};

// True when every blue, green and red byte of a row is within tolerance of the other row's. The largest
// difference is taken over blocks of four pixels with a fixed mask, a shape that the compiler turns into
// vector code at -O2; the fourth byte of each pixel is masked out, never compared.
bool rowWithin(const uint32_t* a, const uint32_t* b, std::size_t pixelCount, uint8_t tolerance)
{
    const auto* pa = reinterpret_cast<const uint8_t*>(a);
    const auto* pb = reinterpret_cast<const uint8_t*>(b);
    const std::size_t byteCount = pixelCount * 4;
    uint8_t largest = 0;
    std::size_t i = 0;
    for (; i + 16 <= byteCount; i += 16) {
        for (std::size_t k = 0; k < 16; ++k) {
            const uint8_t x = pa[i + k];
            const uint8_t y = pb[i + k];
            const auto difference = static_cast<uint8_t>((x > y ? x - y : y - x) & kColourBytes[k]);
            largest = difference > largest ? difference : largest;
        }
    }
    for (; i < byteCount; ++i) {
        const uint8_t x = pa[i];
        const uint8_t y = pb[i];
        const auto difference = static_cast<uint8_t>((x > y ? x - y : y - x) & kColourBytes[i & 15]);
        largest = difference > largest ? difference : largest;
    }
    return largest <= tolerance;
}

bool compareCaptures(const Capture& a, const Capture& b, uint8_t tolerance, bool ignoreStretch)
{
    if (!sizesCanMatch(a.width, a.height, b.width, b.height, ignoreStretch))
        return false;
    const int32_t rows = comparedRows(a.height, b.height);
    const auto width = static_cast<std::size_t>(a.width);
    for (int32_t y = 0; y < rows; ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * width;
        if (!rowWithin(a.pixels + offset, b.pixels + offset, width, tolerance))
            return false;
    }
    return true;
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
