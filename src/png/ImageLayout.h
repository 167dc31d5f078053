#pragma once

#include "png/PngHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Sizes of the inflated image data that follow from a header: row lengths, the filter step and, for
// Adam7, where each pass lies in the inflated stream.
struct ImageLayout
{
    struct Pass
    {
        int32_t width = 0; // pixels per row of this pass; 0 when the pass is empty
        int32_t height = 0;
        int32_t rowBytes = 0; // packed bytes per row, without the filter byte
        std::size_t offset = 0; // of the pass's first filter byte in the inflated stream
    };

    int32_t bitsPerPixel = 0;
    int32_t filterStep = 0; // bytes between a byte and its "left" neighbour when unfiltering
    int32_t rowBytes = 0; // packed bytes per image row, without the filter byte
    int32_t scanlineLength = 0; // rowBytes + 1
    int32_t expectedSize = 0; // bytes the image data must inflate to
    bool interlaced = false;
    std::array<Pass, 7> passes{}; // only meaningful when interlaced
};

// Adam7 pass origins and steps, pass 1 first.
struct Adam7Pass
{
    int32_t x0, y0, dx, dy;
};
inline constexpr std::array<Adam7Pass, 7> kAdam7 = {{
    {0, 0, 8, 8},
    {4, 0, 8, 8},
    {0, 4, 4, 8},
    {2, 0, 4, 4},
    {0, 2, 2, 4},
    {1, 0, 2, 2},
    {0, 1, 1, 2},
}};

// Bits per pixel of a colour type and bit depth; 0 for a colour type that does not exist.
[[nodiscard]] int32_t BitsPerPixel(int colorType, int bitDepth);

// The layout of a validated header, or nothing when a size does not fit in a signed 32-bit value.
[[nodiscard]] std::optional<ImageLayout> computeLayout(const PngHeader& header);
