#include "FuzzEntries.h"

#include "LibpngOracle.h"

#include "matching/ComparisonSurfaces.h"
#include "matching/FastDigest.h"
#include "matching/modCompareImage.h"
#include "platform/Surface.h"
#include "png/cPNG.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

namespace fuzzing {

namespace {

// A 2 x 2 RGBA image, loaded before every input so that a failed load can be seen to leave it in place.
constexpr std::array<uint8_t, 79> kBaseline = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6,
    0x0d, 0x24, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x08,
    0x1b, 0x18, 0x40, 0x34, 0x97, 0x88, 0xdc, 0x09, 0x00, 0x37, 0x49, 0x05, 0x81, 0x94, 0x71, 0x6d, 0x0e, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A 96 x 96 RGBA picture of noise, loaded first so that the decoder's reused buffers hold other data than
// zeros when the input comes: whatever the input's decode reads without writing shows as a difference from a
// fresh decoder.
const std::vector<uint8_t>& noisePng()
{
    static const std::vector<uint8_t> png = [] {
        constexpr uint32_t kSide = 96;
        std::vector<uint8_t> raw;
        uint32_t seed = 12345;
        for (uint32_t y = 0; y < kSide; ++y) {
            raw.push_back(0);
            for (uint32_t i = 0; i < kSide * 4; ++i) {
                seed = seed * 1103515245u + 12345u;
                raw.push_back(static_cast<uint8_t>(seed >> 16));
            }
        }
        uLongf zsize = compressBound(static_cast<uLong>(raw.size()));
        std::vector<uint8_t> z(zsize);
        compress2(z.data(), &zsize, raw.data(), static_cast<uLong>(raw.size()), 1);
        z.resize(zsize);
        std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
        auto be32 = [&out](uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(static_cast<uint8_t>(v >> shift));
        };
        auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
            be32(static_cast<uint32_t>(data.size()));
            const std::size_t start = out.size();
            out.insert(out.end(), type, type + 4);
            out.insert(out.end(), data.begin(), data.end());
            be32(static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
        };
        chunk("IHDR", {0, 0, 0, kSide, 0, 0, 0, kSide, 8, 6, 0, 0, 0});
        chunk("IDAT", z);
        chunk("IEND", {});
        return out;
    }();
    return png;
}

std::string at(const char* what, int x, int y)
{
    return std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

bool sameImage(const DecodedImage& a, const DecodedImage& b)
{
    if (a.pixels != b.pixels || a.palette.size() != b.palette.size())
        return false;
    for (std::size_t i = 0; i < a.palette.size(); ++i) {
        const RgbQuad& p = a.palette[i];
        const RgbQuad& q = b.palette[i];
        if (p.blue != q.blue || p.green != q.green || p.red != q.red || p.reserved != q.reserved)
            return false;
    }
    const BitmapInfoHeader& h = a.header;
    const BitmapInfoHeader& k = b.header;
    return h.size == k.size && h.width == k.width && h.height == k.height && h.planes == k.planes
        && h.bitCount == k.bitCount && h.compression == k.compression && h.clrUsed == k.clrUsed;
}

bool sameHeader(const PngHeader& a, const PngHeader& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.BitDepth == b.BitDepth && a.ColorType == b.ColorType
        && a.Compression == b.Compression && a.Filter == b.Filter && a.Interlace == b.Interlace;
}

// What a loaded image must look like whatever the input was.
std::string checkLayout(const cPNG& png, const PngLimits& limits)
{
    const DecodedImage& img = png.image();
    const BitmapInfoHeader& h = img.header;
    if (png.Width() < 1 || png.Height() < 1 || png.Width() > limits.maxWidth || png.Height() > limits.maxHeight)
        return "loaded size " + std::to_string(png.Width()) + " x " + std::to_string(png.Height()) + " is out of range";
    if (int64_t{png.Width()} * png.Height() > limits.maxPixels)
        return "loaded image has more pixels than the limit";
    if (img.isEmpty())
        return "a loaded image is empty";
    if (h.size != 40 || h.planes != 1 || h.compression != 0)
        return "bitmap header fields are wrong";
    if (h.width != png.Width() || h.height != png.Height())
        return "bitmap size differs from the header's";
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32)
        return "bit count " + std::to_string(h.bitCount);
    if (static_cast<int64_t>(img.pixels.size()) != img.rowStride() * h.height)
        return "pixel buffer is " + std::to_string(img.pixels.size()) + " bytes, not stride x height";
    if (h.bitCount <= 8) {
        if (img.palette.empty() || img.palette.size() > (std::size_t{1} << h.bitCount))
            return "palette of " + std::to_string(img.palette.size()) + " entries at " + std::to_string(h.bitCount)
                + " bits";
    } else if (!img.palette.empty() && png.ColorType() != 3) {
        // An expanded palette image keeps its palette; no other true-colour image has one.
        return "true-colour image with a palette";
    }
    return {};
}

// The colour a pixel of the bitmap must have once drawn over white, read straight from the bitmap.
uint32_t expectedOverWhite(const DecodedImage& img, int x, int y)
{
    const int bits = img.header.bitCount;
    const uint8_t* row = img.pixels.data() + static_cast<std::size_t>((img.header.height - 1 - y) * img.rowStride());
    auto quad = [&](unsigned index) -> uint32_t {
        if (index >= img.palette.size())
            return 0; // past the palette: black
        const RgbQuad& q = img.palette[index];
        return uint32_t{q.blue} | (uint32_t{q.green} << 8) | (uint32_t{q.red} << 16);
    };
    switch (bits) {
    case 1:
        return quad((row[x / 8] >> (7 - x % 8)) & 1u);
    case 4:
        return quad((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu);
    case 8:
        return quad(row[x]);
    case 24: {
        const uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
    }
    default: {
        const uint8_t* p = row + 4 * static_cast<std::size_t>(x);
        const uint32_t a = p[3];
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
            out |= (((255 - a) * 255 + a * p[c] + 255) / 256) << (8 * c);
        return out;
    }
    }
}

// Offsets that put the image partly or wholly off a small surface, plus two taken from the input.
std::vector<std::pair<int, int>> drawPositions(int w, int h, std::span<const uint8_t> data)
{
    std::vector<std::pair<int, int>> at = {{0, 0}, {-1, -1}, {3, 2}, {1 - w, 1 - h}, {-w, 0}, {0, -h}, {7, 0}, {0, 5},
        {-w / 2, -h / 2}, {-2147483647 - 1, 0}, {2147483647, 2147483647}};
    if (data.size() >= 4) {
        const std::size_t n = data.size();
        at.emplace_back(static_cast<int8_t>(data[n - 1]), static_cast<int8_t>(data[n - 2]));
        at.emplace_back(-static_cast<int>(data[n - 3]) * 3, -static_cast<int>(data[n - 4]) * 2);
    }
    return at;
}

std::string checkDrawing(const cPNG& png, std::span<const uint8_t> data)
{
    const int w = png.Width();
    const int h = png.Height();
    const DecodedImage& img = png.image();

    // As a comparison surface is drawn.
    Surface full;
    ShowInCompareBox(png, full);
    if (full.width() != w || full.height() != h)
        return "comparison surface is not the image's size";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t got = full.pixel(x, y);
            if (got != expectedOverWhite(img, x, y))
                return at("drawn pixel differs from the bitmap", x, y);
        }
    }
    constexpr int kSmallW = 7;
    constexpr int kSmallH = 5;
    for (const auto& [dx, dy] : drawPositions(w, h, data)) {
        Surface small(kSmallW, kSmallH, Surface::kWhite);
        png.DrawToDC(small, dx, dy);
        for (int y = 0; y < kSmallH; ++y) {
            for (int x = 0; x < kSmallW; ++x) {
                const int64_t ix = int64_t{x} - dx;
                const int64_t iy = int64_t{y} - dy;
                const bool inside = ix >= 0 && iy >= 0 && ix < w && iy < h;
                const uint32_t want = inside ? full.pixel(static_cast<int>(ix), static_cast<int>(iy)) : Surface::kWhite;
                if (small.pixel(x, y) != want)
                    return at("clipped drawing differs", x, y) + " drawing at (" + std::to_string(dx) + ", "
                        + std::to_string(dy) + ")";
            }
        }
    }
    // Drawing again over the drawn surface must stay inside it.
    png.DrawToDC(full, 0, 0);
    // A surface with no pixels takes nothing.
    Surface none;
    png.DrawToDC(none, 0, 0);
    png.DrawToDC(none, -1, -1);
    return {};
}

// The load that draws straight onto a surface, after the same noise and baseline images as the plain load
// (result): the same outcome and events; a failure changes neither the decoder nor the surface; a success
// gives the surface that drawing the plain load's image over white gives (plain), rows reported in order,
// the header, and neither image nor chunks.
std::string checkLoadThatDraws(std::span<const uint8_t> data, int result, const cPNG& plain, int chunks)
{
    cPNG png;
    png.setLimits(fuzzLimits());
    Surface surface(3, 2, 0x123456u);
    if (png.LoadPNGDataOverWhite(noisePng(), surface) != 0 || png.LoadPNGDataOverWhite(kBaseline, surface) != 0)
        return "the noise or baseline image does not load by drawing";
    const Surface before = surface;
    const PngHeader headerBefore = png.header();
    int chunksSeen = 0;
    int lastProgress = -1;
    png.setChunkFoundHandler([&](const std::string&, int32_t, std::span<const uint8_t>, int32_t) { ++chunksSeen; });
    png.setLoadProgressHandler([&](int, int value) { lastProgress = value; });
    int nextRow = 0;
    bool rowsInOrder = true;
    const int drawn
        = png.LoadPNGDataOverWhite(data, surface, [&](int y) { rowsInOrder = rowsInOrder && y == nextRow++; });
    if (drawn != result || png.lastError() != plain.lastError())
        return "the load that draws has another outcome: " + std::to_string(drawn);
    if (drawn != 0) {
        if (surface.pixels().size() != before.pixels().size()
            || !std::equal(surface.pixels().begin(), surface.pixels().end(), before.pixels().begin())
            || !sameHeader(png.header(), headerBefore))
            return "a failed load that draws changed the surface or the header";
        return {};
    }
    if (chunksSeen != chunks || lastProgress != 4)
        return "the load that draws raises other events";
    if (!rowsInOrder || nextRow != plain.Height())
        return "the load that draws reports its rows out of order";
    if (!sameHeader(png.header(), plain.header()) || !png.image().isEmpty() || !png.chunks().empty())
        return "the load that draws keeps an image or chunks";
    Surface expected;
    ShowInCompareBox(plain, expected);
    if (surface.width() != expected.width() || surface.height() != expected.height()
        || !std::equal(surface.pixels().begin(), surface.pixels().end(), expected.pixels().begin()))
        return "the load that draws gives another surface";
    return {};
}

} // namespace

PngLimits fuzzLimits()
{
    PngLimits limits;
    limits.maxPixels = int64_t{1} << 20;
    return limits;
}

std::string DecodeAndDraw(std::span<const uint8_t> data)
{
    const PngLimits limits = fuzzLimits();
    cPNG png;
    png.setLimits(limits);
    if (png.LoadPNGData(noisePng()) != 0)
        return "the noise image does not load";
    if (png.LoadPNGData(kBaseline) != 0)
        return "the baseline image does not load";
    const PngHeader before = png.header();
    const DecodedImage beforeImage = png.image();
    const std::size_t beforeChunks = png.chunks().size();

    int chunksSeen = 0;
    int lastProgress = -1;
    bool progressInOrder = true;
    png.setChunkFoundHandler([&](const std::string&, int32_t, std::span<const uint8_t>, int32_t) { ++chunksSeen; });
    png.setLoadProgressHandler([&](int max, int value) {
        if (max != 4 || value <= lastProgress || value > 4)
            progressInOrder = false;
        lastProgress = value;
    });

    const int result = png.LoadPNGData(data);
    if (!progressInOrder)
        return "progress notifications out of order";
    if (std::string problem = checkLoadThatDraws(data, result, png, chunksSeen); !problem.empty())
        return problem;
    if (result != 0) {
        if (result != 3)
            return "result code " + std::to_string(result) + " from bytes in memory";
        if (png.lastError() == PngError::None)
            return "failed load without a reason";
        if (!sameHeader(png.header(), before) || !sameImage(png.image(), beforeImage)
            || png.chunks().size() != beforeChunks)
            return "failed load changed the decoder's image";
        // The earlier image is still drawable.
        Surface s(2, 2);
        png.DrawToDC(s, 0, 0);
        return {};
    }
    if (png.lastError() != PngError::None)
        return "loaded with an error reason";
    if (lastProgress != 4)
        return "no final progress notification";
    if (static_cast<std::size_t>(chunksSeen) != png.chunks().size())
        return "chunk notifications and chunk table disagree";
    if (!png.ChunkExists("IHDR1") || !png.ChunkExists("IEND1"))
        return "loaded without IHDR or IEND in the table";
    if (std::string problem = checkLayout(png, limits); !problem.empty())
        return problem;

    cPNG fresh;
    fresh.setLimits(limits);
    if (fresh.LoadPNGData(data) != 0 || !sameImage(fresh.image(), png.image())
        || !sameHeader(fresh.header(), png.header()))
        return "a fresh decoder gives another image";

    return checkDrawing(png, data);
}

std::string DecodeAgainstLibpng(std::span<const uint8_t> data)
{
    cPNG png;
    png.setLimits(fuzzLimits());
    if (png.LoadPNGData(data) != 0)
        return {};
    const OracleImage reference = decodeWithLibpng(data, true);
    if (!reference.ok)
        return {};
    if (reference.width != png.Width() || reference.height != png.Height())
        return "libpng decodes " + std::to_string(reference.width) + " x " + std::to_string(reference.height);
    Surface drawn;
    ShowInCompareBox(png, drawn);
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            const uint32_t want = reference.pixels[static_cast<std::size_t>(y) * reference.width + x];
            if (drawn.pixel(x, y) != want)
                return at("pixel differs from libpng's", x, y);
        }
    }
    return {};
}

namespace {

void appendChunk(std::vector<uint8_t>& out, const char* type, std::span<const uint8_t> data)
{
    const auto length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(length >> shift));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const auto crc = static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start)));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(crc >> shift));
}

struct Format
{
    uint8_t colorType;
    uint8_t bitDepth;
    int channels;
};

constexpr std::array<Format, 15> kFormats = {{{0, 1, 1}, {0, 2, 1}, {0, 4, 1}, {0, 8, 1}, {0, 16, 1}, {2, 8, 3},
    {2, 16, 3}, {3, 1, 1}, {3, 2, 1}, {3, 4, 1}, {3, 8, 1}, {4, 8, 2}, {4, 16, 2}, {6, 8, 4}, {6, 16, 4}}};

// The bytes of the scan lines of a w x h image (one filter byte per row), of its seven passes when interlaced.
std::size_t scanlineBytes(uint32_t w, uint32_t h, const Format& f, bool interlaced)
{
    auto rows = [&](uint32_t pw, uint32_t ph) -> std::size_t {
        if (pw == 0 || ph == 0)
            return 0;
        return static_cast<std::size_t>(ph) * ((static_cast<std::size_t>(pw) * f.channels * f.bitDepth + 7) / 8 + 1);
    };
    if (!interlaced)
        return rows(w, h);
    constexpr uint32_t kPass[7][4]
        = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::size_t total = 0;
    for (const auto& p : kPass)
        total += rows((w + p[2] - 1 - p[0]) / p[2], (h + p[3] - 1 - p[1]) / p[3]);
    return total;
}

} // namespace

std::string DecodeBuiltPng(std::span<const uint8_t> data)
{
    if (data.size() < 6)
        return {};
    const uint32_t w = data[0] + 1u;
    const uint32_t h = data[1] + 1u;
    const Format& f = kFormats[data[2] % kFormats.size()];
    const uint8_t flags = data[3];
    const bool interlaced = (flags & 1) != 0;
    const bool withPalette = (flags & 2) != 0 || f.colorType == 3;
    const bool withTrns = (flags & 4) != 0;
    const int idatChunks = (flags >> 4) + 1;
    std::size_t pos = 6;
    auto take = [&](std::size_t n) {
        n = std::min(n, data.size() - pos);
        const std::span<const uint8_t> part = data.subspan(pos, n);
        pos += n;
        return part;
    };
    const std::span<const uint8_t> palette = take(std::size_t{std::max<uint8_t>(data[4], 1)} * 3);
    const std::span<const uint8_t> trns = take(data[5]);
    std::vector<uint8_t> raw(scanlineBytes(w, h, f, interlaced), 0);
    const std::span<const uint8_t> rows = take(raw.size());
    std::copy(rows.begin(), rows.end(), raw.begin());

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    const std::array<uint8_t, 13> ihdr = {static_cast<uint8_t>(w >> 24), static_cast<uint8_t>(w >> 16),
        static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w), static_cast<uint8_t>(h >> 24),
        static_cast<uint8_t>(h >> 16), static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h), f.bitDepth, f.colorType,
        0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)};
    appendChunk(png, "IHDR", ihdr);
    if (withPalette && palette.size() >= 3)
        appendChunk(png, "PLTE", palette.first(palette.size() / 3 * 3));
    if (withTrns)
        appendChunk(png, "tRNS", trns);
    uLongf zsize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(zsize);
    compress2(z.data(), &zsize, raw.data(), static_cast<uLong>(raw.size()), 1);
    z.resize(zsize);
    const std::size_t piece = (z.size() + idatChunks - 1) / idatChunks;
    for (std::size_t at = 0; at < z.size(); at += piece)
        appendChunk(png, "IDAT", std::span<const uint8_t>(z).subspan(at, std::min(piece, z.size() - at)));
    appendChunk(png, "IEND", {});

    if (std::string problem = DecodeAndDraw(png); !problem.empty())
        return problem;
    return DecodeAgainstLibpng(png);
}

namespace {

// The comparison rule read plainly: widths equal; heights equal, or with Ignore Stretching within a quarter
// of the smaller (single precision, half to even); every blue, green and red byte of the top rows that both
// have within the tolerance.
bool referenceCompare(const Surface& a, const Surface& b, uint8_t tolerance, bool ignoreStretch)
{
    if (a.width() != b.width())
        return false;
    int rows = a.height();
    if (a.height() != b.height()) {
        if (!ignoreStretch)
            return false;
        rows = std::min(a.height(), b.height());
        const float quarter = static_cast<float>(rows) * 0.25f;
        const auto allowance = static_cast<int>(std::nearbyint(quarter));
        if (std::abs(a.height() - b.height()) > allowance)
            return false;
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = a.pixel(x, y);
            const uint32_t q = b.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                const int d
                    = std::abs(static_cast<int>((p >> (8 * c)) & 0xFF) - static_cast<int>((q >> (8 * c)) & 0xFF));
                if (d > tolerance)
                    return false;
            }
        }
    }
    return true;
}

bool decodeOnto(std::span<const uint8_t> bytes, Surface& surface)
{
    // Comparisons need many pairs more than large pictures: a quarter-megapixel at most keeps them quick.
    PngLimits limits = fuzzLimits();
    limits.maxPixels = int64_t{1} << 18;
    cPNG png;
    png.setLimits(limits);
    if (png.LoadPNGData(bytes) != 0)
        return false;
    ShowInCompareBox(png, surface);
    return true;
}

// The second side made from the first: height changed, new rows filled, single bytes altered.
Surface derive(const Surface& a, std::span<const uint8_t> script)
{
    const int change = script.empty() ? 0 : static_cast<int8_t>(script[0]);
    const uint8_t fillByte = script.size() > 1 ? script[1] : 0xFF;
    const int height = std::max(0, a.height() + change);
    Surface b(a.width(), height, fillByte * 0x010101u);
    for (int y = 0; y < std::min(height, a.height()); ++y)
        std::copy(a.row(y).begin(), a.row(y).end(), b.row(y).begin());
    if (b.width() == 0 || b.height() == 0)
        return b;
    for (std::size_t i = 2; i + 4 <= script.size(); i += 4) {
        const int x = script[i] % b.width();
        const int y = script[i + 1] % b.height();
        const int channel = script[i + 2] % 4;
        const int delta = static_cast<int8_t>(script[i + 3]);
        uint32_t p = b.pixel(x, y);
        const int v = std::clamp(static_cast<int>((p >> (8 * channel)) & 0xFF) + delta, 0, 255);
        p = (p & ~(0xFFu << (8 * channel))) | (static_cast<uint32_t>(v) << (8 * channel));
        b.setPixel(x, y, p);
    }
    return b;
}

// The fast run's shortcuts may only skip work: the size test agrees with the rule, a digest never rejects a pair
// that matches, and equal row hashes mean exactly the pairs that match at tolerance 0.
std::string checkFastComparison(const Surface& a, const Surface& b, uint8_t tolerance, bool ignoreStretch, bool matched)
{
    const bool sizesFit = sizesCanMatch(a.width(), a.height(), b.width(), b.height(), ignoreStretch);
    if (sizesFit != referenceCompare(Surface(a.width(), a.height()), Surface(b.width(), b.height()), 0, ignoreStretch))
        return "the fast run's size test differs from the rule";
    if (!sizesFit)
        return {};
    const FastDigest da = makeFastDigest(a);
    const FastDigest db = makeFastDigest(b);
    if (matched && !digestsMayMatch(da, db, tolerance))
        return "a digest rejects a matching pair";
    const bool exact = CompareImage(a, b, 0, ignoreStretch);
    if (digestsShowEqualRows(da, db) != exact)
        return exact ? "equal rows without equal hashes" : "equal hashes for rows that differ";
    return {};
}

} // namespace

std::string CompareDecoded(std::span<const uint8_t> data)
{
    if (data.size() < 4)
        return {};
    const uint8_t tolerance = data[0];
    const bool ignoreStretch = (data[1] & 1) != 0;
    const bool derived = (data[1] & 2) != 0;
    const std::size_t firstLength = std::min<std::size_t>((std::size_t{data[2]} << 8) | data[3], data.size() - 4);
    const std::span<const uint8_t> first = data.subspan(4, firstLength);
    const std::span<const uint8_t> rest = data.subspan(4 + firstLength);

    Surface a;
    if (!decodeOnto(first, a))
        return {};
    Surface b;
    if (derived)
        b = derive(a, rest);
    else if (!decodeOnto(rest, b))
        return {};

    const bool got = CompareImage(a, b, tolerance, ignoreStretch);
    const bool want = referenceCompare(a, b, tolerance, ignoreStretch);
    if (got != want)
        return std::string("CompareImage says ") + (got ? "match" : "mismatch") + " where the rule says otherwise";
    if (CompareImage(b, a, tolerance, ignoreStretch) != got)
        return "CompareImage depends on the order of its sides";
    if (!CompareImage(a, a, 0, ignoreStretch) || !CompareImage(b, b, 0, ignoreStretch))
        return "a surface does not match itself";

    int events = 0;
    if (CompareImage(a, b, tolerance, ignoreStretch, [&] { ++events; }) != got)
        return "the event-running comparison differs";
    if (events != 2)
        return "events ran " + std::to_string(events) + " times in one comparison";

    const std::optional<MatchVerdict> preview = CompareLoadedTextures(a, "OK", b, "OK", tolerance, ignoreStretch);
    if (!preview || preview->matched != got)
        return "the preview verdict differs";
    if (CompareLoadedTextures(a, "OK", b, "", tolerance, ignoreStretch))
        return "the preview compared a side without a texture";

    const int smaller = std::min(a.height(), b.height());
    if (StretchAllowance(smaller) != static_cast<int32_t>(std::nearbyint(static_cast<float>(smaller) * 0.25f)))
        return "stretch allowance of " + std::to_string(smaller);
    return checkFastComparison(a, b, tolerance, ignoreStretch, got);
}

} // namespace fuzzing
