#include "ReferenceModel.h"
#include "TestImages.h"

#include "platform/Surface.h"
#include "png/cPNG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

// Every colour type and bit depth, plain and interlaced, under every filter choice: decoded and drawn over
// white, the result must be what the samples say; the bitmap's layout must follow the conversion table.

namespace {

struct Format
{
    const char* name;
    int colorType, depth;
    int paletteSize, trnsSize;
    int bitCount; // of the decoded bitmap
    int paletteEntries; // of the decoded bitmap
};

const Format kFormats[] = {
    {"Grey1", 0, 1, 0, 0, 1, 2},
    {"Grey2", 0, 2, 0, 0, 8, 4},
    {"Grey4", 0, 4, 0, 0, 4, 16},
    {"Grey8", 0, 8, 0, 0, 8, 256},
    {"Grey16", 0, 16, 0, 0, 8, 256},
    {"Rgb8", 2, 8, 0, 0, 24, 0},
    {"Rgb16", 2, 16, 0, 0, 24, 0},
    {"Palette1", 3, 1, 2, 0, 1, 2},
    {"Palette2", 3, 2, 4, 0, 8, 4},
    {"Palette4", 3, 4, 11, 0, 4, 11},
    {"Palette8", 3, 8, 200, 0, 8, 200},
    {"Palette1Trns", 3, 1, 2, 1, 32, 2},
    {"Palette2Trns", 3, 2, 3, 2, 32, 3},
    {"Palette4Trns", 3, 4, 16, 16, 32, 16},
    {"Palette8Trns", 3, 8, 256, 100, 32, 256},
    {"GreyAlpha8", 4, 8, 0, 0, 32, 0},
    {"GreyAlpha16", 4, 16, 0, 0, 32, 0},
    {"Rgba8", 6, 8, 0, 0, 32, 0},
    {"Rgba16", 6, 16, 0, 0, 32, 0},
};

using ConversionParam = std::tuple<Format, bool, int>;

class Conversion : public testing::TestWithParam<ConversionParam>
{ };

TEST_P(Conversion, DrawsWhatTheSamplesSay)
{
    const auto& [format, interlaced, filter] = GetParam();
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{17, 9}, std::pair{33, 2}}) {
        const PngPixels pixels = randomPixels(w, h, format.colorType, format.depth,
            static_cast<unsigned>(w * 131 + h + format.colorType * 7 + format.depth), format.paletteSize,
            format.trnsSize);
        PngEncodeOptions options;
        options.interlaced = interlaced;
        options.filter = filter;
        cPNG png;
        ASSERT_EQ(png.LoadPNGData(encodePng(pixels, options)), 0) << pngErrorText(png.lastError());
        EXPECT_EQ(png.Interlaced(), interlaced);
        const DecodedImage& img = png.image();
        EXPECT_EQ(img.header.size, 40u);
        EXPECT_EQ(img.header.width, w);
        EXPECT_EQ(img.header.height, h);
        EXPECT_EQ(img.header.planes, 1);
        EXPECT_EQ(img.header.bitCount, format.bitCount);
        EXPECT_EQ(img.palette.size(), static_cast<std::size_t>(format.paletteEntries));
        EXPECT_EQ(img.header.clrUsed, format.colorType == 3 && format.bitCount <= 8 ? format.paletteEntries : 0u);
        EXPECT_EQ(img.pixels.size(), static_cast<std::size_t>(img.rowStride() * h));

        Surface s(w, h);
        png.DrawToDC(s, 0, 0);
        int bad = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t want = compositeOver(expectedRgba(pixels, x, y), Surface::kWhite);
                if (s.pixel(x, y) != want && ++bad <= 3)
                    ADD_FAILURE() << w << "x" << h << " pixel (" << x << ", " << y << "): got " << std::hex
                                  << s.pixel(x, y) << ", want " << want;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Decoder, Conversion,
    testing::Combine(testing::ValuesIn(kFormats), testing::Bool(),
        testing::Values(0, 1, 2, 3, 4, PngEncodeOptions::kCycleFilters, PngEncodeOptions::kAdaptive)),
    [](const testing::TestParamInfo<ConversionParam>& info) {
        const int f = std::get<2>(info.param);
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Adam7" : "Plain") + "Filter"
            + (f >= 0                                      ? std::to_string(f)
                    : f == PngEncodeOptions::kCycleFilters ? "Cycle"
                                                           : "Adaptive");
    });

TEST(Conversion, InterlacedGivesTheSameImageAsPlain)
{
    for (const Format& f : kFormats) {
        for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 9}, std::pair{9, 2}, std::pair{13, 13}}) {
            const PngPixels pixels = randomPixels(w, h, f.colorType, f.depth, 99u + w, f.paletteSize, f.trnsSize);
            PngEncodeOptions adam7;
            adam7.interlaced = true;
            adam7.filter = PngEncodeOptions::kCycleFilters;
            cPNG plain, interlaced;
            ASSERT_EQ(plain.LoadPNGData(encodePng(pixels)), 0);
            ASSERT_EQ(interlaced.LoadPNGData(encodePng(pixels, adam7)), 0);
            const DecodedImage& a = plain.image();
            const DecodedImage& b = interlaced.image();
            EXPECT_EQ(std::memcmp(&a.header, &b.header, sizeof a.header), 0) << f.name;
            EXPECT_EQ(a.palette.size(), b.palette.size()) << f.name;
            EXPECT_EQ(a.pixels, b.pixels) << f.name << " " << w << "x" << h;
            EXPECT_TRUE(interlaced.Interlaced());
        }
    }
}

TEST(Conversion, TwoBitGreyBecomesARampIndex)
{
    cPNG png;
    const uint16_t grey[] = {0, 1, 2, 3, 2};
    ASSERT_EQ(png.LoadPNGData(makeGreyPng(5, 1, 2, grey)), 0);
    const DecodedImage& img = png.image();
    EXPECT_EQ(img.header.bitCount, 8);
    EXPECT_EQ(std::vector<uint8_t>(img.pixels.begin(), img.pixels.begin() + 8),
        (std::vector<uint8_t>{0, 1, 2, 3, 2, 0, 0, 0}));
    ASSERT_EQ(img.palette.size(), 4u);
    EXPECT_EQ(img.palette[2].red, 170);
    EXPECT_EQ(img.palette[2].green, 170);
    EXPECT_EQ(img.palette[2].blue, 170);
    EXPECT_EQ(img.palette[3].red, 255);
}

TEST(Conversion, SixteenBitSamplesKeepTheirHighByte)
{
    cPNG png;
    // 0x12AB and 0xFF00.
    const uint16_t grey[] = {0x12AB, 0xFF00};
    ASSERT_EQ(png.LoadPNGData(makeGreyPng(2, 1, 16, grey)), 0);
    EXPECT_EQ(png.BitDepth(), 16);
    EXPECT_EQ(png.image().pixels[0], 0x12);
    EXPECT_EQ(png.image().pixels[1], 0xFF);
}

TEST(Conversion, ShortTrnsLeavesLaterIndicesOpaque)
{
    std::vector<uint8_t> palette(6 * 3, 0);
    for (int i = 0; i < 6; ++i)
        palette[3 * i] = static_cast<uint8_t>(40 * i);
    const uint8_t indices[] = {0, 1, 2, 5};
    const uint8_t trns[] = {10, 20, 30};
    cPNG png;
    ASSERT_EQ(png.LoadPNGData(makePalettePng(4, 1, 8, indices, palette, trns)), 0);
    const DecodedImage& img = png.image();
    ASSERT_EQ(img.header.bitCount, 32);
    EXPECT_EQ(img.pixels[3], 10);
    EXPECT_EQ(img.pixels[7], 20);
    EXPECT_EQ(img.pixels[11], 30);
    EXPECT_EQ(img.pixels[15], 255);
    EXPECT_EQ(img.pixels[14], 200); // red of entry 5, at the red position of B,G,R,A
}

TEST(Conversion, EmptyTrnsLeavesThePaletteImageIndexed)
{
    const uint8_t palette[] = {1, 2, 3};
    const std::vector<uint8_t> file
        = PngBuilder().ihdr(2, 1, 8, 3).plte(palette).trns({}).idat(zlibCompress(bytesOf({0, 0, 0}))).iend().bytes();
    cPNG png;
    ASSERT_EQ(png.LoadPNGData(file), 0);
    EXPECT_EQ(png.image().header.bitCount, 8);
}

TEST(Conversion, TrnsOfGreyAndRgbIsIgnored)
{
    const std::vector<uint8_t> file
        = PngBuilder().ihdr(2, 1, 8, 0).trns(bytesOf({0, 7})).idat(zlibCompress(bytesOf({0, 7, 8}))).iend().bytes();
    cPNG png;
    ASSERT_EQ(png.LoadPNGData(file), 0);
    EXPECT_EQ(png.image().header.bitCount, 8);
    Surface s(2, 1);
    png.DrawToDC(s, 0, 0);
    EXPECT_EQ(s.pixel(0, 0), 0x070707u);
}

TEST(Conversion, RowStridesArePaddedToFourBytes)
{
    const uint8_t rgb[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    cPNG png;
    ASSERT_EQ(png.LoadPNGData(makeRgb8Png(3, 1, rgb)), 0);
    EXPECT_EQ(png.image().rowStride(), 12);
    EXPECT_EQ(png.image().pixels,
        (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0})); // B,G,R and three padding bytes

    const uint16_t bit[] = {1};
    ASSERT_EQ(png.LoadPNGData(makeGreyPng(1, 1, 1, bit)), 0);
    EXPECT_EQ(png.image().rowStride(), 4);
    EXPECT_EQ(png.image().pixels.size(), 4u);
}

TEST(Conversion, FirstStoredRowIsTheBottomRow)
{
    const uint8_t rgba[] = {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255};
    cPNG png;
    ASSERT_EQ(png.LoadPNGData(makeRgba8Png(1, 3, rgba)), 0);
    EXPECT_EQ(png.image().pixels[0], 3);
    EXPECT_EQ(png.image().pixels[8], 1);
}

// Indices past the palette: opaque black whether expanded through tRNS or drawn through the colour table.
TEST(Conversion, IndexPastThePaletteIsOpaqueBlack)
{
    struct Case
    {
        int depth, paletteSize, trnsSize, maxIndex;
    };
    for (const Case c : {Case{8, 3, 0, 255}, Case{8, 3, 2, 255}, Case{4, 2, 0, 15}, Case{4, 2, 1, 15}, Case{2, 1, 0, 3},
             Case{2, 1, 1, 3}, Case{1, 1, 0, 1}, Case{1, 1, 1, 1}}) {
        const PngPixels pixels = randomPixels(16, 4, 3, c.depth, 5u, c.paletteSize, c.trnsSize, c.maxIndex);
        cPNG png;
        ASSERT_EQ(png.LoadPNGData(encodePng(pixels)), 0);
        Surface s(16, 4, 0x123456);
        png.DrawToDC(s, 0, 0);
        int past = 0;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool outside = pixels.samples[static_cast<std::size_t>(y) * 16 + x] >= c.paletteSize;
                past += outside;
                EXPECT_EQ(s.pixel(x, y), compositeOver(expectedRgba(pixels, x, y), 0x123456))
                    << "depth " << c.depth << " trns " << c.trnsSize << " at " << x << "," << y;
                if (outside) {
                    EXPECT_EQ(s.pixel(x, y), 0u);
                }
            }
        }
        EXPECT_GT(past, 0) << "depth " << c.depth;
    }
}

} // namespace

namespace {

// Loaded straight onto a surface over white, 8-bit RGB and RGBA pictures of every width up to past a few of the
// row loops' blocks (and their ends) are what the bitmap drawn over white is.
TEST(Conversion, StraightOverWhiteIsTheBitmapDrawnOverWhiteAtEveryWidth)
{
    for (const int colorType : {2, 6}) {
        for (int w = 1; w <= 24; ++w) {
            const PngPixels pixels = randomPixels(w, 2, colorType, 8, static_cast<unsigned>(w * 13 + colorType), 0, 0);
            const std::vector<uint8_t> file = encodePng(pixels);
            cPNG drawn;
            ASSERT_EQ(drawn.LoadPNGData(file), 0);
            Surface white(w, 2);
            drawn.DrawToDC(white, 0, 0);
            cPNG straight;
            Surface direct(1, 1);
            ASSERT_EQ(straight.LoadPNGDataOverWhite(file, direct), 0);
            ASSERT_EQ(direct.width(), w);
            EXPECT_TRUE(std::equal(white.pixels().begin(), white.pixels().end(), direct.pixels().begin()))
                << "colour type " << colorType << ", width " << w;
        }
    }
}

} // namespace
