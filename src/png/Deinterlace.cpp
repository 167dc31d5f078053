#include "png/Deinterlace.h"

#include <cstring>

void deinterlace(const ImageLayout& layout, const uint8_t* passes, const std::array<int32_t, 7>& rowsPresent,
    bool reduce16, uint8_t* image, std::size_t imageRowBytes)
{
    const int bpp = layout.bitsPerPixel;
    for (std::size_t p = 0; p < kAdam7.size(); ++p) {
        const ImageLayout::Pass& pass = layout.passes[p];
        if (pass.width == 0)
            continue;
        const Adam7Pass& a = kAdam7[p];
        const std::size_t passPitch = static_cast<std::size_t>(pass.rowBytes) + 1;
        for (int32_t py = 0; py < rowsPresent[p]; ++py) {
            const uint8_t* src = passes + pass.offset + static_cast<std::size_t>(py) * passPitch + 1;
            uint8_t* dst = image + static_cast<std::size_t>(a.y0 + py * a.dy) * imageRowBytes;
            if (reduce16) {
                const std::size_t samples = static_cast<std::size_t>(bpp / 16);
                for (int32_t px = 0; px < pass.width; ++px) {
                    const std::size_t x = static_cast<std::size_t>(a.x0 + px * a.dx);
                    const uint8_t* s = src + static_cast<std::size_t>(px) * samples * 2;
                    for (std::size_t c = 0; c < samples; ++c)
                        dst[x * samples + c] = s[2 * c];
                }
            } else if (bpp >= 8) {
                const std::size_t n = static_cast<std::size_t>(bpp / 8);
                for (int32_t px = 0; px < pass.width; ++px) {
                    const std::size_t x = static_cast<std::size_t>(a.x0 + px * a.dx);
                    std::memcpy(dst + x * n, src + static_cast<std::size_t>(px) * n, n);
                }
            } else {
                const unsigned mask = (1u << bpp) - 1u;
                for (int32_t px = 0; px < pass.width; ++px) {
                    const std::size_t srcBit = static_cast<std::size_t>(px) * bpp;
                    const unsigned value = (src[srcBit / 8] >> (8 - bpp - srcBit % 8)) & mask;
                    const std::size_t dstBit = static_cast<std::size_t>(a.x0 + px * a.dx) * bpp;
                    dst[dstBit / 8] = static_cast<uint8_t>(dst[dstBit / 8] | (value << (8 - bpp - dstBit % 8)));
                }
            }
        }
    }
}
