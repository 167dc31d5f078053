#include "png/ImageLayout.h"

#include "png/Checked.h"

namespace {

// (width x bits per pixel + 7) \ 8, overflow-checked in 32 bits.
std::optional<int32_t> packedRowBytes(int32_t width, int32_t bitsPerPixel)
{
    const auto bits = checkedAdd(checkedMul(width, bitsPerPixel), int32_t{7});
    if (!bits)
        return std::nullopt;
    return *bits / 8;
}

} // namespace

int32_t BitsPerPixel(int colorType, int bitDepth)
{
    switch (colorType) {
    case 0:
    case 3:
        return bitDepth;
    case 2:
        return 3 * bitDepth;
    case 4:
        return 2 * bitDepth;
    case 6:
        return 4 * bitDepth;
    default:
        return 0;
    }
}

std::optional<ImageLayout> computeLayout(const PngHeader& header)
{
    ImageLayout layout;
    layout.bitsPerPixel = BitsPerPixel(header.ColorType, header.BitDepth);
    if (layout.bitsPerPixel <= 0 || header.Width <= 0 || header.Height <= 0)
        return std::nullopt;
    layout.filterStep = layout.bitsPerPixel / 8 == 0 ? 1 : layout.bitsPerPixel / 8;

    const auto rowBytes = packedRowBytes(header.Width, layout.bitsPerPixel);
    const auto scanline = checkedAdd(rowBytes, int32_t{1});
    if (!scanline)
        return std::nullopt;
    layout.rowBytes = *rowBytes;
    layout.scanlineLength = *scanline;
    layout.interlaced = header.Interlace != 0;

    if (!layout.interlaced) {
        const auto expected = checkedMul(scanline, header.Height);
        if (!expected)
            return std::nullopt;
        layout.expectedSize = *expected;
        return layout;
    }

    int32_t total = 0;
    for (std::size_t i = 0; i < kAdam7.size(); ++i) {
        const Adam7Pass& a = kAdam7[i];
        ImageLayout::Pass& pass = layout.passes[i];
        // Origins are below 8, so these cannot overflow for positive sizes.
        pass.width = header.Width > a.x0 ? (header.Width - a.x0 + a.dx - 1) / a.dx : 0;
        pass.height = header.Height > a.y0 ? (header.Height - a.y0 + a.dy - 1) / a.dy : 0;
        pass.offset = static_cast<std::size_t>(total);
        if (pass.width == 0 || pass.height == 0) {
            pass.width = pass.height = 0;
            continue;
        }
        const auto passRow = packedRowBytes(pass.width, layout.bitsPerPixel);
        const auto passSize = checkedMul(checkedAdd(passRow, int32_t{1}), pass.height);
        const auto newTotal = passSize ? checkedAdd(total, *passSize) : std::nullopt;
        if (!newTotal)
            return std::nullopt;
        pass.rowBytes = *passRow;
        total = *newTotal;
    }
    layout.expectedSize = total;
    return layout;
}
