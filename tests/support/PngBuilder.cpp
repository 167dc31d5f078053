#include "support/PngBuilder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void appendTypeAndData(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data)
{
    for (std::size_t i = 0; i < 4; ++i)
        out.push_back(i < type.size() ? static_cast<uint8_t>(type[i]) : 0);
    out.insert(out.end(), data.begin(), data.end());
}

struct Adam7
{
    int x0, y0, dx, dy;
};
constexpr std::array<Adam7, 7> kPasses = {{
    {0, 0, 8, 8},
    {4, 0, 8, 8},
    {0, 4, 4, 8},
    {2, 0, 4, 4},
    {0, 2, 2, 4},
    {1, 0, 2, 2},
    {0, 1, 1, 2},
}};

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Filters one packed row with the given type (types past 4 leave the bytes as they are).
std::vector<uint8_t> filterRow(int type, const std::vector<uint8_t>& row, const std::vector<uint8_t>& prev, int step)
{
    std::vector<uint8_t> out(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int a = i >= static_cast<std::size_t>(step) ? row[i - step] : 0;
        const int b = prev[i];
        const int c = i >= static_cast<std::size_t>(step) ? prev[i - step] : 0;
        int pred = 0;
        switch (type) {
        case 1:
            pred = a;
            break;
        case 2:
            pred = b;
            break;
        case 3:
            pred = (a + b) / 2;
            break;
        case 4:
            pred = paeth(a, b, c);
            break;
        default:
            break;
        }
        out[i] = static_cast<uint8_t>(row[i] - pred);
    }
    return out;
}

int sumOfAbs(const std::vector<uint8_t>& filtered)
{
    int sum = 0;
    for (uint8_t v : filtered)
        sum += v < 128 ? v : 256 - v;
    return sum;
}

// Packs the pixels (x0 + k dx, y) for k = 0 .. n-1 into one row of bytes.
std::vector<uint8_t> packRow(const PngPixels& p, int y, int x0, int dx, int n)
{
    const int channels = pngChannels(p.colorType);
    const int bits = channels * p.bitDepth;
    std::vector<uint8_t> row((static_cast<std::size_t>(n) * bits + 7) / 8, 0);
    std::size_t bit = 0;
    for (int k = 0; k < n; ++k) {
        const std::size_t base = (static_cast<std::size_t>(y) * p.width + (x0 + k * dx)) * channels;
        for (int c = 0; c < channels; ++c) {
            const uint16_t v = p.samples[base + c];
            if (p.bitDepth == 16) {
                row[bit / 8] = static_cast<uint8_t>(v >> 8);
                row[bit / 8 + 1] = static_cast<uint8_t>(v);
            } else if (p.bitDepth == 8) {
                row[bit / 8] = static_cast<uint8_t>(v);
            } else {
                const int shift = 8 - p.bitDepth - static_cast<int>(bit % 8);
                row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | ((v & ((1 << p.bitDepth) - 1)) << shift));
            }
            bit += p.bitDepth;
        }
    }
    return row;
}

void appendFiltered(
    std::vector<uint8_t>& out, const PngPixels& p, int x0, int y0, int dx, int dy, const PngEncodeOptions& options)
{
    const int n = p.width > x0 ? (p.width - x0 + dx - 1) / dx : 0;
    const int rows = p.height > y0 ? (p.height - y0 + dy - 1) / dy : 0;
    if (n == 0 || rows == 0)
        return;
    const int bits = pngChannels(p.colorType) * p.bitDepth;
    const int step = bits / 8 == 0 ? 1 : bits / 8;
    std::vector<uint8_t> prev((static_cast<std::size_t>(n) * bits + 7) / 8, 0);
    for (int r = 0; r < rows; ++r) {
        std::vector<uint8_t> row = packRow(p, y0 + r * dy, x0, dx, n);
        int type = options.filter;
        std::vector<uint8_t> filtered;
        if (type == PngEncodeOptions::kAdaptive) {
            int best = -1;
            for (int t = 0; t <= 4; ++t) {
                std::vector<uint8_t> candidate = filterRow(t, row, prev, step);
                const int score = sumOfAbs(candidate);
                if (best < 0 || score < best) {
                    best = score;
                    type = t;
                    filtered = std::move(candidate);
                }
            }
        } else {
            if (type == PngEncodeOptions::kCycleFilters)
                type = r % 5;
            filtered = filterRow(type, row, prev, step);
        }
        out.push_back(static_cast<uint8_t>(type));
        out.insert(out.end(), filtered.begin(), filtered.end());
        prev = std::move(row);
    }
}

} // namespace

uint32_t pngCrc(std::string_view type, std::span<const uint8_t> data)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
    if (!data.empty())
        crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    return static_cast<uint32_t>(crc);
}

std::vector<uint8_t> zlibCompress(std::span<const uint8_t> data, int level)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

PngBuilder::PngBuilder(bool withSignature)
{
    if (withSignature)
        m_bytes = {137, 80, 78, 71, 13, 10, 26, 10};
}

PngBuilder& PngBuilder::chunk(std::string_view type, std::span<const uint8_t> data)
{
    return chunkDeclaring(static_cast<uint32_t>(data.size()), type, data, pngCrc(type, data));
}

PngBuilder& PngBuilder::chunkBadCrc(std::string_view type, std::span<const uint8_t> data)
{
    return chunkDeclaring(static_cast<uint32_t>(data.size()), type, data, ~pngCrc(type, data));
}

PngBuilder& PngBuilder::chunkDeclaring(
    uint32_t declaredLength, std::string_view type, std::span<const uint8_t> data, uint32_t crc)
{
    put32(m_bytes, declaredLength);
    appendTypeAndData(m_bytes, type, data);
    put32(m_bytes, crc);
    return *this;
}

PngBuilder& PngBuilder::raw(std::span<const uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

PngBuilder& PngBuilder::ihdr(int32_t width, int32_t height, uint8_t bitDepth, uint8_t colorType, uint8_t interlace,
    uint8_t compression, uint8_t filter)
{
    std::vector<uint8_t> d;
    put32(d, static_cast<uint32_t>(width));
    put32(d, static_cast<uint32_t>(height));
    d.insert(d.end(), {bitDepth, colorType, compression, filter, interlace});
    return chunk("IHDR", d);
}

PngBuilder& PngBuilder::plte(std::span<const uint8_t> rgb)
{
    return chunk("PLTE", rgb);
}

PngBuilder& PngBuilder::trns(std::span<const uint8_t> data)
{
    return chunk("tRNS", data);
}

PngBuilder& PngBuilder::idat(std::span<const uint8_t> zlibData, std::size_t chunkSize)
{
    if (chunkSize == 0 || zlibData.size() <= chunkSize)
        return chunk("IDAT", zlibData);
    for (std::size_t pos = 0; pos < zlibData.size(); pos += chunkSize)
        chunk("IDAT", zlibData.subspan(pos, std::min(chunkSize, zlibData.size() - pos)));
    return *this;
}

PngBuilder& PngBuilder::iend()
{
    return chunk("IEND");
}

int pngChannels(int colorType)
{
    switch (colorType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

std::vector<uint8_t> pngScanlines(const PngPixels& pixels, const PngEncodeOptions& options)
{
    std::vector<uint8_t> out;
    if (!options.interlaced) {
        appendFiltered(out, pixels, 0, 0, 1, 1, options);
    } else {
        for (const Adam7& a : kPasses)
            appendFiltered(out, pixels, a.x0, a.y0, a.dx, a.dy, options);
    }
    return out;
}

std::vector<uint8_t> encodePng(const PngPixels& pixels, const PngEncodeOptions& options)
{
    PngBuilder b;
    b.ihdr(pixels.width, pixels.height, pixels.bitDepth, pixels.colorType, options.interlaced ? 1 : 0);
    if (!pixels.palette.empty())
        b.plte(pixels.palette);
    if (!pixels.transparency.empty())
        b.trns(pixels.transparency);
    b.idat(zlibCompress(pngScanlines(pixels, options), options.level), options.idatChunkSize);
    b.iend();
    return b.bytes();
}

std::vector<uint8_t> makeRgba8Png(
    int32_t width, int32_t height, std::span<const uint8_t> rgba, const PngEncodeOptions& options)
{
    PngPixels p{width, height, 6, 8, std::vector<uint16_t>(rgba.begin(), rgba.end()), {}, {}};
    return encodePng(p, options);
}

std::vector<uint8_t> makeRgb8Png(
    int32_t width, int32_t height, std::span<const uint8_t> rgb, const PngEncodeOptions& options)
{
    PngPixels p{width, height, 2, 8, std::vector<uint16_t>(rgb.begin(), rgb.end()), {}, {}};
    return encodePng(p, options);
}

std::vector<uint8_t> makeGreyPng(
    int32_t width, int32_t height, uint8_t bitDepth, std::span<const uint16_t> grey, const PngEncodeOptions& options)
{
    PngPixels p{width, height, 0, bitDepth, std::vector<uint16_t>(grey.begin(), grey.end()), {}, {}};
    return encodePng(p, options);
}

std::vector<uint8_t> makePalettePng(int32_t width, int32_t height, uint8_t bitDepth, std::span<const uint8_t> indices,
    std::span<const uint8_t> palette, std::span<const uint8_t> transparency, const PngEncodeOptions& options)
{
    PngPixels p{width, height, 3, bitDepth, std::vector<uint16_t>(indices.begin(), indices.end()),
        std::vector<uint8_t>(palette.begin(), palette.end()),
        std::vector<uint8_t>(transparency.begin(), transparency.end())};
    return encodePng(p, options);
}
