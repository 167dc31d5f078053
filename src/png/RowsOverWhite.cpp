#include "png/RowsOverWhite.h"

#include "platform/Surface.h"
#include "png/DibRowPainter.h"
#include "png/PixelConversion.h"
#include "png/Unfilter.h"

#include <algorithm>
#include <cstring>
#include <vector>

bool drawRowsOverWhite(const PngHeader& header, const ScanRows& rows, std::span<const uint8_t> plte,
    std::span<const uint8_t> trns, Surface& surface, const std::function<void(int)>& rowDone)
{
    const RowConversion conversion(header, plte, trns);
    if (!conversion.valid())
        return false;
    const DibRowPainter painter(conversion.bitCount(), conversion.palette());
    const auto n = static_cast<std::size_t>(header.Width);
    // One bitmap row, its padding never written.
    std::vector<uint8_t> bitmapRow(static_cast<std::size_t>(DecodedImage::RowStride(header.Width, conversion.bitCount())));
    surface.resizeForOverwrite(header.Width, header.Height);

    auto drawRow = [&](int y, const uint8_t* samples) {
        uint32_t* out = surface.row(y).data();
        conversion.convert(samples, bitmapRow.data());
        if (painter.blends())
            std::fill(out, out + n, Surface::kWhite);
        painter.paint(bitmapRow.data(), 0, n, out, out);
    };
    const int32_t present = std::clamp(rows.present, int32_t{0}, header.Height);
    const uint8_t* prev = nullptr;
    for (int32_t y = 0; y < present; ++y) {
        uint8_t* samples = rows.first + static_cast<std::size_t>(y) * rows.pitch;
        if (rows.filterStep != 0) {
            unfilterRow(samples[-1], samples, prev, rows.rowBytes, rows.filterStep);
            prev = samples;
        }
        drawRow(y, samples);
        if (rowDone)
            rowDone(y);
    }
    // The rows past a short stream all look alike: drawn once, copied after.
    if (present < header.Height) {
        const std::vector<uint8_t> zeroRow(std::max(rows.pitch, rows.rowBytes), 0);
        drawRow(present, zeroRow.data());
        const std::span<const uint32_t> drawn = surface.row(present);
        for (int32_t y = present; y < header.Height; ++y) {
            if (y > present)
                std::memcpy(surface.row(y).data(), drawn.data(), n * sizeof(uint32_t));
            if (rowDone)
                rowDone(y);
        }
    }
    return true;
}
