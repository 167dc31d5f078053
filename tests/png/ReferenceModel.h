#pragma once

#include "support/PngBuilder.h"

#include <cstdint>
#include <random>
#include <vector>

// What a picture must look like once decoded and drawn over white, worked out from its samples alone.

struct Rgba
{
    uint32_t r, g, b, a;
};

inline Rgba expectedRgba(const PngPixels& p, int x, int y)
{
    const int ch = pngChannels(p.colorType);
    const std::size_t base = (static_cast<std::size_t>(y) * p.width + x) * ch;
    auto s = [&](int c) -> uint32_t {
        const uint32_t v = p.samples[base + c];
        if (p.bitDepth == 16)
            return v >> 8;
        if (p.bitDepth < 8)
            return v * (255 / ((1u << p.bitDepth) - 1));
        return v;
    };
    switch (p.colorType) {
    case 0:
        return {s(0), s(0), s(0), 255};
    case 2:
        return {s(0), s(1), s(2), 255};
    case 3: {
        const std::size_t i = p.samples[base];
        if (3 * i + 2 >= p.palette.size())
            return {0, 0, 0, 255};
        const uint32_t a = i < p.transparency.size() ? p.transparency[i] : 255;
        return {p.palette[3 * i], p.palette[3 * i + 1], p.palette[3 * i + 2], a};
    }
    case 4:
        return {s(0), s(0), s(0), s(1)};
    default:
        return {s(0), s(1), s(2), s(3)};
    }
}

// 0x00RRGGBB over a background pixel.
inline uint32_t compositeOver(const Rgba& c, uint32_t bg)
{
    auto ch = [&](uint32_t src, int shift) {
        const uint32_t b = (bg >> shift) & 0xFF;
        return (((255 - c.a) * b + c.a * src + 255) / 256) << shift;
    };
    return ch(c.r, 16) | ch(c.g, 8) | ch(c.b, 0);
}

// Random samples for a format; palette images get a palette of paletteSize entries (indices may point
// past it when maxIndex is larger).
inline PngPixels randomPixels(
    int w, int h, int colorType, int depth, unsigned seed, int paletteSize = 0, int trnsSize = 0, int maxIndex = -1)
{
    std::mt19937 rng(seed);
    PngPixels p;
    p.width = w;
    p.height = h;
    p.colorType = static_cast<uint8_t>(colorType);
    p.bitDepth = static_cast<uint8_t>(depth);
    const int ch = pngChannels(colorType);
    const uint32_t limit = colorType == 3 ? static_cast<uint32_t>(maxIndex >= 0 ? maxIndex + 1 : paletteSize)
                                          : (depth == 16 ? 65536u : (1u << depth));
    p.samples.resize(static_cast<std::size_t>(w) * h * ch);
    for (auto& v : p.samples)
        v = static_cast<uint16_t>(rng() % limit);
    // Some fully opaque and fully transparent alpha so both ends of the blend are exercised.
    if (colorType == 4 || colorType == 6) {
        for (std::size_t i = ch - 1; i < p.samples.size(); i += static_cast<std::size_t>(ch) * 3)
            p.samples[i] = (i / ch) % 2 ? 0 : static_cast<uint16_t>(depth == 16 ? 65535 : 255);
    }
    for (int i = 0; i < paletteSize * 3; ++i)
        p.palette.push_back(static_cast<uint8_t>(rng()));
    for (int i = 0; i < trnsSize; ++i)
        p.transparency.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0 : rng()));
    return p;
}
