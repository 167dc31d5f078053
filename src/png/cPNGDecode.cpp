#include "png/cPNG.h"

#include "platform/Surface.h"
#include "png/Checked.h"
#include "png/Deinterlace.h"
#include "png/ImageLayout.h"
#include "png/Inflate.h"
#include "png/PixelConversion.h"
#include "png/RowsOverWhite.h"
#include "png/Unfilter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// CollectImageData: the IDAT chunks' data end to end, each byte copied once; a single IDAT chunk is used
// where it lies in the file. When the file's bytes may be written over, the chunks are joined where they lie:
// they follow one another (an IDAT after another chunk is refused), each moved down over the headers and
// check values before it, which nothing reads any more.
std::span<const uint8_t> collectImageData(const PngImageSources& sources, std::vector<uint8_t>& joined)
{
    const std::vector<std::span<const uint8_t>>& idat = sources.idat;
    if (idat.size() == 1)
        return idat.front();
    if (!sources.writable.empty()) {
        uint8_t* const base = sources.writable.data();
        uint8_t* const start = base + (idat.front().data() - sources.writable.data());
        uint8_t* end = start + idat.front().size();
        for (std::size_t k = 1; k < idat.size(); ++k) {
            std::memmove(end, base + (idat[k].data() - sources.writable.data()), idat[k].size());
            end += idat[k].size();
        }
        return {start, end};
    }
    std::size_t total = 0;
    for (const std::span<const uint8_t> d : idat)
        total += d.size();
    joined.reserve(total);
    for (const std::span<const uint8_t> d : idat)
        joined.insert(joined.end(), d.begin(), d.end());
    return joined;
}

} // namespace

PngError cPNG::decodeImage(
    const PngHeader& header, const ImageLayout& layout, const PngImageSources& sources, DecodedImage& out)
{
    InflatedData& inflated = m_scratch;
    // Kept for the next load unless it is unusually large.
    struct Release
    {
        InflatedData& data;
        ~Release()
        {
            if (data.capacity > kScratchKeepBytes)
                data.releaseBuffer();
        }
    } release{inflated};
    bool inflatedOk = false;
    {
        std::vector<uint8_t> joined;
        inflatedOk
            = InflateData(collectImageData(sources, joined), static_cast<std::size_t>(layout.expectedSize), inflated);
    }
    raiseProgress(2);
    if (!inflatedOk)
        return inflated.outOfMemory ? PngError::OutOfMemory : PngError::InflateFailed;

    const auto step = layout.filterStep;
    // Rows past the end of a short stream are all zero (filter 0, zero samples): they are neither cleared
    // nor unfiltered nor read, only the partly inflated row is completed with zeros.
    auto rowsPresent = [&](std::size_t offset, std::size_t pitch, int32_t rows) {
        if (inflated.produced <= offset)
            return int32_t{0};
        const std::size_t n = (inflated.produced - offset + pitch - 1) / pitch;
        const auto present = static_cast<int32_t>(std::min<std::size_t>(n, static_cast<std::size_t>(rows)));
        inflated.zeroTail(offset + static_cast<std::size_t>(present) * pitch);
        return present;
    };

    if (!layout.interlaced) {
        const auto pitch = static_cast<std::size_t>(layout.scanlineLength);
        const int32_t present = rowsPresent(0, pitch, header.Height);
        if (m_overWhite != nullptr) {
            // Each row is unfiltered just before it is drawn, while it is still in the cache.
            const ScanRows rows{
                inflated.bytes.get() + 1, pitch, present, static_cast<std::size_t>(layout.rowBytes), step};
            raiseProgress(3);
            if (!drawRowsOverWhite(
                    header, rows, sources.plte, sources.trns, m_overWhite->surface, m_overWhite->rowDone))
                return PngError::SizeOverflow;
            return PngError::None;
        }
        unfilterScanlines(inflated.bytes.get(), present, static_cast<std::size_t>(layout.rowBytes), step);
        raiseProgress(3);
        if (!convertToImage(header, inflated.bytes.get() + 1, pitch, present, sources.plte, sources.trns, out))
            return PngError::SizeOverflow;
        return PngError::None;
    }

    std::array<int32_t, 7> present{};
    for (std::size_t p = 0; p < layout.passes.size(); ++p) {
        const ImageLayout::Pass& pass = layout.passes[p];
        if (pass.width == 0)
            continue;
        const auto pitch = static_cast<std::size_t>(pass.rowBytes) + 1;
        present[p] = rowsPresent(pass.offset, pitch, pass.height);
        unfilterScanlines(
            inflated.bytes.get() + pass.offset, present[p], static_cast<std::size_t>(pass.rowBytes), step);
    }
    // The plain image keeps 8-bit samples when the file has 16: conversion would drop the low bytes anyway,
    // and it halves the largest buffer of the load.
    const bool reduce16 = header.BitDepth == 16;
    PngHeader plainHeader = header;
    if (reduce16)
        plainHeader.BitDepth = 8;
    const std::size_t plainRowBytes
        = reduce16 ? static_cast<std::size_t>(layout.rowBytes) / 2 : static_cast<std::size_t>(layout.rowBytes);
    const auto size = checkedMul(static_cast<uint64_t>(plainRowBytes), static_cast<uint64_t>(header.Height));
    if (!size || *size > SIZE_MAX)
        return PngError::SizeOverflow;
    // calloc: pages nothing is written to stay the system's zero pages.
    std::unique_ptr<uint8_t, void (*)(void*)> plain(
        static_cast<uint8_t*>(std::calloc(std::max<std::size_t>(*size, 1), 1)), std::free);
    if (!plain)
        return PngError::OutOfMemory;
    deinterlace(layout, inflated.bytes.get(), present, reduce16, plain.get(), plainRowBytes);
    inflated.releaseBuffer(); // before the bitmap is allocated: the two largest buffers never coexist
    raiseProgress(3);
    if (m_overWhite != nullptr) {
        const ScanRows rows{plain.get(), plainRowBytes, header.Height, plainRowBytes, 0};
        if (!drawRowsOverWhite(
                plainHeader, rows, sources.plte, sources.trns, m_overWhite->surface, m_overWhite->rowDone))
            return PngError::SizeOverflow;
        return PngError::None;
    }
    if (!convertToImage(plainHeader, plain.get(), plainRowBytes, header.Height, sources.plte, sources.trns, out))
        return PngError::SizeOverflow;
    return PngError::None;
}
