#pragma once

#include "png/DecodedImage.h"
#include "png/PngHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The grey ramp for a bit depth: 2^depth entries (256 for 16), evenly spaced from 0 to 255.
[[nodiscard]] std::vector<RgbQuad> GrayPalette(int bitDepth);

// PLTE entries (red, green, blue) as colour-table entries; only whole entries are taken.
[[nodiscard]] std::vector<RgbQuad> PaletteToQuads(std::span<const uint8_t> plte);

// How the unfiltered rows of one image (samples as in the file) become rows of its bitmap: the bit count,
// the colour table and one row at a time. Bound to where it lies (its colour lookup is its own).
class RowConversion final
{
public:
    struct Context
    {
        std::size_t width = 0;
        std::size_t packedBytes = 0; // bytes of one 1-, 4- or 8-bit row before alignment
        const uint32_t* lut = nullptr; // palette with alpha, as B,G,R,A little-endian words
    };
    using Converter = void (*)(const uint8_t* src, uint8_t* dst, const Context& ctx);

    // tRNS matters only for palette images; a palette index past the palette reads as opaque black.
    RowConversion(const PngHeader& header, std::span<const uint8_t> plte, std::span<const uint8_t> trns);
    RowConversion(const RowConversion&) = delete;
    RowConversion& operator=(const RowConversion&) = delete;

    // False for a colour type that does not exist.
    [[nodiscard]] bool valid() const { return m_convert != nullptr; }
    [[nodiscard]] int bitCount() const { return m_bitCount; }
    [[nodiscard]] const std::vector<RgbQuad>& palette() const { return m_palette; }
    [[nodiscard]] std::vector<RgbQuad> takePalette() { return std::move(m_palette); }
    // One unfiltered row (samples as in the file) into one bitmap row of RowStride(width, bitCount) bytes;
    // the padding bytes are not written.
    void convert(const uint8_t* src, uint8_t* dst) const { m_convert(src, dst, m_ctx); }

private:
    Context m_ctx;
    std::array<uint32_t, 256> m_lut{};
    Converter m_convert = nullptr;
    int m_bitCount = 0;
    std::vector<RgbQuad> m_palette;
};

// Converts unfiltered rows (top row first, pitch bytes apart, samples as in the file) into the bottom-up
// bitmap of out. Rows from rowsPresent on are not read: they are all zero samples (a stream that ended
// early). tRNS matters only for palette images; a palette index past the palette reads as opaque black.
// False when the bitmap's size does not fit in memory sizes.
[[nodiscard]] bool convertToImage(const PngHeader& header, const uint8_t* rows, std::size_t pitch, int32_t rowsPresent,
    std::span<const uint8_t> plte, std::span<const uint8_t> trns, DecodedImage& out);
