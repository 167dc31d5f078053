#pragma once

#include "png/DecodedImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Paints bitmap rows of one bit count and colour table as surface pixels (0x00RRGGBB): 32-bit rows are
// composited over the background with their straight alpha, the others replace it.
class DibRowPainter final
{
public:
    // Entries past the palette (or the grey ramp) are black.
    DibRowPainter(int bitCount, std::span<const RgbQuad> palette);

    // Whether rows of this bit count can be painted (1, 4, 8, 24 or 32).
    [[nodiscard]] bool knownDepth() const;
    [[nodiscard]] bool blends() const { return m_bitCount == 32; }

    // Pixels [x0, x0 + n) of one bitmap row onto out, over background for 32-bit rows; out may be the
    // background itself.
    void paint(const uint8_t* row, std::size_t x0, std::size_t n, const uint32_t* background, uint32_t* out) const;

private:
    int m_bitCount;
    std::array<uint32_t, 256> m_lut{};
};
