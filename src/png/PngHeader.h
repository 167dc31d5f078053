#pragma once

#include <cstdint>

// The IHDR fields as the decoder keeps them, Width and Height in native byte order once validated.
struct PngHeader
{
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t BitDepth = 0;
    uint8_t ColorType = 0;
    uint8_t Compression = 0;
    uint8_t Filter = 0;
    uint8_t Interlace = 0;
};
