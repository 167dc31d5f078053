#pragma once

#include "support/PngBuilder.h"

#include <cstdint>
#include <vector>

// Small image data shared by the decoder tests.

// zlib data of a width x height image whose scan lines are all filter 0 with byte value fill.
inline std::vector<uint8_t> plainImageData(int32_t width, int32_t height, int bitsPerPixel, uint8_t fill = 0x5A)
{
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitsPerPixel + 7) / 8;
    std::vector<uint8_t> raw;
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rowBytes, fill);
    }
    return zlibCompress(raw);
}

// A grey 8-bit 2 x 2 image.
inline std::vector<uint8_t> greyData()
{
    return plainImageData(2, 2, 8);
}

inline std::vector<uint8_t> bytesOf(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}
