#pragma once

#include "png/DecodedImage.h"
#include "png/PngHeader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The grey ramp for a bit depth: 2^depth entries (256 for 16), evenly spaced from 0 to 255.
[[nodiscard]] std::vector<RgbQuad> GrayPalette(int bitDepth);

// PLTE entries (red, green, blue) as colour-table entries; only whole entries are taken.
[[nodiscard]] std::vector<RgbQuad> PaletteToQuads(std::span<const uint8_t> plte);

// Converts unfiltered rows (top row first, pitch bytes apart, samples as in the file) into the bottom-up
// bitmap of out. Rows from rowsPresent on are not read: they are all zero samples (a stream that ended
// early). tRNS matters only for palette images; a palette index past the palette reads as opaque black.
// False when the bitmap's size does not fit in memory sizes.
[[nodiscard]] bool convertToImage(const PngHeader& header, const uint8_t* rows, std::size_t pitch, int32_t rowsPresent,
    std::span<const uint8_t> plte, std::span<const uint8_t> trns, DecodedImage& out);
