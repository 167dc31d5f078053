#pragma once

#include "lists/TextColor.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class Surface;

// Comparison of two comparison surfaces: equal widths, equal heights (or, with Ignore Stretching, heights
// within a quarter of the smaller one, compared over their common top rows), and every blue, green and red
// byte within the tolerance. The fourth byte of a pixel is never compared.

// What a capture reports about a surface (the fields of the bitmap record that the comparison uses).
struct BitmapDescription
{
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0; // bytes per row
    uint16_t bmBitsPixel = 0;
};

// A surface read back as bytes, indexed (channel, x, y): the surface's rows, top row first, each pixel blue,
// green, red and an unused fourth byte.
struct PixelGrid
{
    std::vector<uint8_t> bytes;
    int channels = 0;
    int width = 0;
    int height = 0;

    [[nodiscard]] uint8_t at(int channel, int x, int y) const
    {
        return bytes[(static_cast<std::size_t>(y) * width + x) * channels + channel];
    }
};

// Copies surface into grid and describes it (32 bits per pixel, rows of width × 4 bytes). Earlier contents of
// grid are dropped.
void GetImageBits(PixelGrid& grid, const Surface& surface, BitmapDescription& description);

// The height difference that Ignore Stretching forgives when the smaller height is smallerHeight:
// smallerHeight × 0.25 rounded to the nearest whole number, an exact half to the even neighbour.
[[nodiscard]] int32_t StretchAllowance(int32_t smallerHeight);

// Whether the sizes alone let two surfaces match: equal widths, and equal heights or (with Ignore
// Stretching) heights that differ by at most the allowance of the smaller one.
[[nodiscard]] bool sizesCanMatch(int32_t widthA, int32_t heightA, int32_t widthB, int32_t heightB, bool ignoreStretch);

// The rows that a comparison of the two heights looks at (the smaller height).
[[nodiscard]] inline int32_t comparedRows(int32_t heightA, int32_t heightB)
{
    return heightA < heightB ? heightA : heightB;
}

// The tolerance that a slider position stands for, as every comparison takes it.
[[nodiscard]] uint8_t toleranceFromSlider(int sliderValue);

// True when every blue, green and red byte of one row of pixelCount pixels is within tolerance of the other's.
[[nodiscard]] bool RowWithinTolerance(const uint32_t* a, const uint32_t* b, std::size_t pixelCount, uint8_t tolerance);

// True when a and b show the same picture within tolerance. The order of a and b does not matter.
[[nodiscard]] bool CompareImage(const Surface& a, const Surface& b, uint8_t tolerance, bool ignoreStretch);

// The same, calling doEvents once before reading each surface (twice in all, before any test), so that the
// window can run pending events there. a is read after the first call, b after the second; a is snapshotted,
// so whatever the events do to it afterwards does not reach this comparison. A null doEvents is not called.
[[nodiscard]] bool CompareImage(
    const Surface& a, const Surface& b, uint8_t tolerance, bool ignoreStretch, const std::function<void()>& doEvents);

// The verdict that the window shows in its match label.
struct MatchVerdict
{
    bool matched = false;
    std::string_view caption; // "MATCH" or "MISMATCH"
    TextColor colour = 0; // RGB(0, 200, 0) or RGB(255, 0, 0)
};

inline constexpr TextColor kMatchVerdictColor = rgbColor(0, 200, 0);
inline constexpr TextColor kMismatchVerdictColor = rgbColor(255, 0, 0);

[[nodiscard]] MatchVerdict verdictFor(bool matched);

// The preview comparison without widgets: nullopt ("leave the label as it is") unless both tags are "OK";
// otherwise the verdict of CompareImage(surface0, surface1) with toleranceFromSlider(sliderValue) and Ignore
// Stretching on exactly when its box is checked. doEvents as for CompareImage.
[[nodiscard]] std::optional<MatchVerdict> CompareLoadedTextures(const Surface& surface0, std::string_view tag0,
    const Surface& surface1, std::string_view tag1, int sliderValue, bool ignoreStretchChecked,
    const std::function<void()>& doEvents = {});
