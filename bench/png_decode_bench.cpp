// Decoding throughput of cPNG against libpng on the same files, single-threaded, in decoded megapixels
// per second. Without arguments it generates a set of texture-like PNGs (sizes mostly powers of two from
// 8 to 1024, RGBA and RGB, zlib level 6, libpng's own filter choice, some files in many small IDAT chunks);
// with arguments it measures those PNG files instead. --write DIR saves the generated set. --only ours,
// surface or libpng times one decoder alone, for profiling. Every figure is also given as the ratio to libpng.
//
// libpng is set up to convert as cPNG does (16-bit cut to 8, palette expanded only with tRNS, B,G,R order)
// and writes into freshly allocated rows, as cPNG allocates its bitmap on every load.

#include "platform/Surface.h"
#include "png/cPNG.h"

#include "LibpngDecode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Texture
{
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
};

// ---- generating the set with libpng's writer -------------------------------------------------------

void appendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) { }

std::vector<uint8_t> writePng(int w, int h, int channels, const std::vector<uint8_t>& pixels, std::size_t idatSize)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToVector, noFlush);
    png_set_compression_level(png, 6);
    png_set_compression_buffer_size(png, idatSize);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
        channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * w * channels);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Texture-like content: smooth shading, some noise, flat areas, hard-edged shapes and, for RGBA, alpha
// that is mostly opaque with cut-outs and soft edges.
std::vector<uint8_t> makeContent(int w, int h, int channels, int kind, std::mt19937& rng)
{
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * channels);
    std::uniform_int_distribution<int> noise(-6, 6);
    const double fx = 6.2831853 / std::max(w, 8), fy = 6.2831853 / std::max(h, 8);
    const int cells = 4 + kind * 3;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (static_cast<std::size_t>(y) * w + x) * channels;
            const int cx = x * cells / std::max(w, 1), cy = y * cells / std::max(h, 1);
            const bool flat = kind == 2 && ((cx + cy) % 3 == 0);
            const int n = kind == 0 ? 0 : noise(rng) / (kind == 2 ? 3 : 1);
            double r = 128 + 90 * std::sin(x * fx * 1.5 + cy) + n;
            double g = 120 + 80 * std::cos(y * fy * 2.0 + cx) + n;
            double b = 100 + 60 * std::sin((x + y) * fx) + ((cx ^ cy) & 1) * 40 + n;
            if (flat)
                r = g = b = 60 + 20 * ((cx * 7 + cy) % 5);
            p[0] = static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
            p[1] = static_cast<uint8_t>(std::clamp(g, 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(b, 0.0, 255.0));
            if (channels == 4) {
                const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
                const double d = std::sqrt(dx * dx + dy * dy);
                p[3] = d < 0.8 ? 255 : d > 0.95 ? 0 : static_cast<uint8_t>(255 * (0.95 - d) / 0.15);
            }
        }
    }
    return px;
}

std::vector<Texture> generateSet()
{
    std::vector<Texture> set;
    std::mt19937 rng(2026);
    const int sizes[] = {8, 16, 32, 64, 128, 256, 512, 1024};
    int index = 0;
    for (int s : sizes) {
        for (int channels : {4, 3}) {
            for (int kind = 0; kind < 3; ++kind) {
                // Square, and one of twice the width.
                for (int wide = 0; wide < 2; ++wide) {
                    const int w = wide ? std::min(2 * s, 1024) : s;
                    const int h = wide && s == 1024 ? 512 : s;
                    // Every fourth file in small IDAT chunks, as some dumping tools write them.
                    const std::size_t idat = index % 4 == 3 ? 512 : 8192;
                    Texture t;
                    t.width = w;
                    t.height = h;
                    t.name = "tex" + std::to_string(index) + "_" + std::to_string(w) + "x" + std::to_string(h)
                        + (channels == 4 ? "_rgba" : "_rgb") + ".png";
                    t.bytes = writePng(w, h, channels, makeContent(w, h, channels, kind, rng), idat);
                    set.push_back(std::move(t));
                    ++index;
                }
            }
        }
    }
    // A few sizes that are not powers of two.
    for (auto [w, h] : {std::pair{640, 480}, std::pair{96, 48}, std::pair{320, 240}, std::pair{200, 150}}) {
        Texture t;
        t.width = w;
        t.height = h;
        t.name = "tex" + std::to_string(index++) + "_" + std::to_string(w) + "x" + std::to_string(h) + "_rgba.png";
        t.bytes = writePng(w, h, 4, makeContent(w, h, 4, 1, rng), 8192);
        set.push_back(std::move(t));
    }
    return set;
}

// ---- measuring ------------------------------------------------------------------------------------------

struct Figures
{
    double seconds = 0;
    double megapixels = 0;
    [[nodiscard]] double rate() const { return seconds > 0 ? megapixels / seconds : 0; }
};

template <typename Decode> void timeOnePass(const std::vector<Texture>& set, Decode&& decode, Figures& f)
{
    const auto start = Clock::now();
    std::size_t pixels = 0;
    for (const Texture& t : set)
        pixels += decode(t);
    f.seconds += std::chrono::duration<double>(Clock::now() - start).count();
    f.megapixels += static_cast<double>(pixels) / 1e6;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Texture> set;
    std::string writeDir;
    double minSeconds = 2.0;
    std::string only; // "ours", "surface" or "libpng": time one decoder alone, for profiling

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--write" && i + 1 < argc) {
            writeDir = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--seconds" && i + 1 < argc) {
            minSeconds = std::atof(argv[++i]);
        } else {
            Texture t;
            t.name = arg;
            if (!readFile(arg, t.bytes)) {
                std::fprintf(stderr, "cannot read %s\n", arg.c_str());
                return 1;
            }
            set.push_back(std::move(t));
        }
    }
    const bool generated = set.empty();
    if (generated)
        set = generateSet();

    // Both decoders must accept every file, and agree on its size.
    std::size_t totalPixels = 0, totalBytes = 0;
    {
        cPNG png;
        std::vector<uint8_t> rows;
        std::vector<png_bytep> pointers;
        for (Texture& t : set) {
            if (png.LoadPNGData(t.bytes) != 0) {
                std::fprintf(stderr, "cPNG refuses %s: %s\n", t.name.c_str(),
                    std::string(pngErrorText(png.lastError())).c_str());
                return 1;
            }
            t.width = png.Width();
            t.height = png.Height();
            if (decodeWithLibpng(t.bytes, rows, pointers) != static_cast<std::size_t>(t.width) * t.height) {
                std::fprintf(stderr, "libpng refuses %s\n", t.name.c_str());
                return 1;
            }
            totalPixels += static_cast<std::size_t>(t.width) * t.height;
            totalBytes += t.bytes.size();
        }
    }
    if (!writeDir.empty()) {
        for (const Texture& t : set) {
            std::ofstream out(writeDir + "/" + t.name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(t.bytes.data()), static_cast<std::streamsize>(t.bytes.size()));
        }
    }
    std::printf("%zu files (%s), %.2f megapixels, %.2f MB compressed\n", set.size(),
        generated ? "generated textures" : "from the command line", totalPixels / 1e6, totalBytes / 1e6);

    Figures ours, theirs, oursDrawn, oursStraight;
    cPNG png;
    std::vector<uint8_t> rows;
    std::vector<png_bytep> pointers;
    Surface surface;
    auto decodeOurs = [&](const Texture& t) -> std::size_t {
        if (png.LoadPNGData(t.bytes) != 0)
            return 0;
        return static_cast<std::size_t>(png.Width()) * png.Height();
    };
    auto decodeTheirs = [&](const Texture& t) { return decodeWithLibpng(t.bytes, rows, pointers); };
    auto decodeAndDraw = [&](const Texture& t) -> std::size_t {
        if (png.LoadPNGData(t.bytes) != 0)
            return 0;
        surface.reset(png.Width(), png.Height());
        png.DrawToDC(surface, 0, 0);
        return static_cast<std::size_t>(png.Width()) * png.Height();
    };
    // As the fast run decodes: straight onto a comparison surface, over white.
    auto decodeOntoSurface = [&](const Texture& t) -> std::size_t {
        if (png.LoadPNGDataOverWhite(t.bytes, surface) != 0)
            return 0;
        return static_cast<std::size_t>(png.Width()) * png.Height();
    };
    if (!only.empty()) {
        Figures f;
        while (f.seconds < minSeconds) {
            if (only == "libpng")
                timeOnePass(set, decodeTheirs, f);
            else if (only == "surface")
                timeOnePass(set, decodeOntoSurface, f);
            else
                timeOnePass(set, decodeOurs, f);
        }
        std::printf("%s decode: %8.1f MP/s\n", only.c_str(), f.rate());
        return 0;
    }
    // Warm up, then alternate passes so both see the same machine state.
    timeOnePass(set, decodeOurs, ours);
    timeOnePass(set, decodeTheirs, theirs);
    ours = theirs = {};
    while (ours.seconds < minSeconds || theirs.seconds < minSeconds) {
        timeOnePass(set, decodeOurs, ours);
        timeOnePass(set, decodeTheirs, theirs);
        timeOnePass(set, decodeAndDraw, oursDrawn);
        timeOnePass(set, decodeOntoSurface, oursStraight);
    }
    std::printf("all files      cPNG %8.1f MP/s   libpng %8.1f MP/s   ratio %5.2f\n", ours.rate(), theirs.rate(),
        theirs.rate() > 0 ? ours.rate() / theirs.rate() : 0.0);
    std::printf("cPNG decode + DrawToDC onto a white surface: %8.1f MP/s\n", oursDrawn.rate());
    std::printf("cPNG decode straight onto a surface over white: %8.1f MP/s   ratio to libpng %5.2f\n",
        oursStraight.rate(), theirs.rate() > 0 ? oursStraight.rate() / theirs.rate() : 0.0);

    // The same by size, since per-file costs weigh most on small textures.
    struct Group
    {
        const char* name;
        std::size_t maxPixels;
    };
    std::size_t lower = 0;
    for (const Group g :
        {Group{"up to 64x64  ", 64 * 64}, Group{"up to 256x256", 256 * 256}, Group{"larger       ", SIZE_MAX}}) {
        std::vector<Texture> part;
        for (const Texture& t : set) {
            const auto pixels = static_cast<std::size_t>(t.width) * t.height;
            if (pixels > lower && pixels <= g.maxPixels)
                part.push_back(t);
        }
        lower = g.maxPixels;
        if (part.empty())
            continue;
        Figures o, l;
        while (o.seconds < minSeconds / 3 || l.seconds < minSeconds / 3) {
            timeOnePass(part, decodeOurs, o);
            timeOnePass(part, decodeTheirs, l);
        }
        std::printf("%s  cPNG %8.1f MP/s   libpng %8.1f MP/s   ratio %5.2f   (%zu files)\n", g.name, o.rate(), l.rate(),
            l.rate() > 0 ? o.rate() / l.rate() : 0.0, part.size());
    }
    return 0;
}
