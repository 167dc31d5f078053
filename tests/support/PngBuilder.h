#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Test-only PNG writer. PngBuilder assembles a file chunk by chunk, with real CRCs or deliberately bad
// ones and with declared lengths that may lie; encodePng and the make*Png helpers build whole, valid PNGs
// from pixels (optionally interlaced, filtered, split over many IDAT chunks) to use as test textures.

// The CRC-32 a PNG stores for a chunk: over the type and the data.
[[nodiscard]] uint32_t pngCrc(std::string_view type, std::span<const uint8_t> data);
// A zlib stream of data at the given level.
[[nodiscard]] std::vector<uint8_t> zlibCompress(std::span<const uint8_t> data, int level = 6);

class PngBuilder final
{
public:
    // Starts with the 8-byte signature unless told not to.
    explicit PngBuilder(bool withSignature = true);

    // A chunk with its real CRC.
    PngBuilder& chunk(std::string_view type, std::span<const uint8_t> data = {});
    // A chunk whose stored CRC is wrong.
    PngBuilder& chunkBadCrc(std::string_view type, std::span<const uint8_t> data = {});
    // A chunk whose declared length need not match the data written after it.
    PngBuilder& chunkDeclaring(
        uint32_t declaredLength, std::string_view type, std::span<const uint8_t> data, uint32_t crc = 0);
    // Any bytes, as they are.
    PngBuilder& raw(std::span<const uint8_t> bytes);

    PngBuilder& ihdr(int32_t width, int32_t height, uint8_t bitDepth, uint8_t colorType, uint8_t interlace = 0,
        uint8_t compression = 0, uint8_t filter = 0);
    PngBuilder& plte(std::span<const uint8_t> rgb);
    PngBuilder& trns(std::span<const uint8_t> data);
    // The data in one IDAT chunk, or in chunks of at most chunkSize bytes.
    PngBuilder& idat(std::span<const uint8_t> zlibData, std::size_t chunkSize = 0);
    PngBuilder& iend();

    [[nodiscard]] const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// How encodePng lays out the image data.
struct PngEncodeOptions
{
    static constexpr int kCycleFilters = -1; // row y uses filter y mod 5
    static constexpr int kAdaptive = -2; // per row the filter with the least sum of absolute differences
    bool interlaced = false;
    int filter = 0; // 0 to 4 (7 and other values are written as they are), or one of the above
    int level = 6; // zlib level
    std::size_t idatChunkSize = 0; // 0: one IDAT chunk
};

// A picture as samples: width x height pixels of channels(colorType) samples each, row-major, each sample
// in 0 .. 2^bitDepth - 1 (palette indices for colour type 3).
struct PngPixels
{
    int32_t width = 0;
    int32_t height = 0;
    uint8_t colorType = 6;
    uint8_t bitDepth = 8;
    std::vector<uint16_t> samples;
    std::vector<uint8_t> palette; // PLTE data (r, g, b per entry), colour type 3
    std::vector<uint8_t> transparency; // tRNS data, written when not empty
};

[[nodiscard]] int pngChannels(int colorType);

// The unfiltered image data: packed rows (one filter byte each) of the whole image, or of the seven passes.
[[nodiscard]] std::vector<uint8_t> pngScanlines(const PngPixels& pixels, const PngEncodeOptions& options = {});
// A complete file: IHDR, PLTE, tRNS, IDAT(s), IEND.
[[nodiscard]] std::vector<uint8_t> encodePng(const PngPixels& pixels, const PngEncodeOptions& options = {});

// Convenience for test textures. rgba / rgb are 8-bit bytes in file order, row-major.
[[nodiscard]] std::vector<uint8_t> makeRgba8Png(
    int32_t width, int32_t height, std::span<const uint8_t> rgba, const PngEncodeOptions& options = {});
[[nodiscard]] std::vector<uint8_t> makeRgb8Png(
    int32_t width, int32_t height, std::span<const uint8_t> rgb, const PngEncodeOptions& options = {});
// One sample per pixel at bitDepth 1, 2, 4, 8 or 16.
[[nodiscard]] std::vector<uint8_t> makeGreyPng(int32_t width, int32_t height, uint8_t bitDepth,
    std::span<const uint16_t> grey, const PngEncodeOptions& options = {});
// One index per pixel at bitDepth 1, 2, 4 or 8; palette is r, g, b per entry; transparency may be empty.
[[nodiscard]] std::vector<uint8_t> makePalettePng(int32_t width, int32_t height, uint8_t bitDepth,
    std::span<const uint8_t> indices, std::span<const uint8_t> palette, std::span<const uint8_t> transparency = {},
    const PngEncodeOptions& options = {});
