#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Test-only reference decode with libpng, set up to convert as our decoder must: tRNS only for palette
// images, 16-bit samples cut to their high byte, grey spread to RGB, no gamma, Adam7 de-interlaced; then
// composited over white with ((255 - A) x 255 + A x src + 255) \ 256.
struct OracleImage
{
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first
};

[[nodiscard]] OracleImage decodeWithLibpng(std::span<const uint8_t> bytes, bool ignoreCrc);
