#pragma once

#include <cstdint>
#include <vector>

// The 40-byte bitmap-info header of a device-independent bitmap (little-endian on every platform we
// build for, which is the layout the fields have in memory here).
struct BitmapInfoHeader
{
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0; // positive: rows stored bottom-up
    uint16_t planes = 0;
    uint16_t bitCount = 0; // 1, 4, 8, 24 or 32
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// One colour-table entry: blue, green, red, 0.
struct RgbQuad
{
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};
static_assert(sizeof(RgbQuad) == 4);

// The decoder's drawable image: a bottom-up device-independent bitmap. Row r of pixels is picture row
// height - 1 - r, padded to rowStride() bytes; 24-bit pixels are B,G,R and 32-bit pixels B,G,R,A with
// straight alpha; sub-byte pixels keep the leftmost pixel in the high bits.
struct DecodedImage
{
    BitmapInfoHeader header;
    std::vector<RgbQuad> palette;
    std::vector<uint8_t> pixels;

    [[nodiscard]] bool isEmpty() const { return header.width <= 0 || header.height <= 0 || pixels.empty(); }
    // ((bit count x width + 31) \ 32) x 4.
    [[nodiscard]] static int64_t RowStride(int64_t width, int bitCount) { return (bitCount * width + 31) / 32 * 4; }
    [[nodiscard]] int64_t rowStride() const { return RowStride(header.width, header.bitCount); }
};
