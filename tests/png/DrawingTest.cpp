#include "ReferenceModel.h"
#include "TestImages.h"

#include "platform/Surface.h"
#include "png/cPNG.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct BlendCase
{
    const char* name;
    uint8_t r, g, b, a;
    uint32_t background;
    uint32_t expected;
};

class Blend : public testing::TestWithParam<BlendCase>
{ };

TEST_P(Blend, UsesTheIntegerFormula)
{
    const BlendCase& c = GetParam();
    // Nine pixels, so that both the four-pixel and the single-pixel paths blend them.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 9; ++i)
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    cPNG png;
    ASSERT_EQ(png.LoadPNGData(makeRgba8Png(9, 1, rgba)), 0);
    Surface s(9, 1, c.background);
    png.DrawToDC(s, 0, 0);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(s.pixel(x, 0), c.expected) << "pixel " << x << ": " << std::hex << s.pixel(x, 0);
}

INSTANTIATE_TEST_SUITE_P(Drawing, Blend,
    testing::Values(BlendCase{"HalfRedOverBlack", 255, 0, 0, 128, 0x000000, 0x800000}, // (128 x 255 + 255) \ 256
        BlendCase{"AlphaOneWhiteOverWhite", 255, 255, 255, 1, 0xFFFFFF, 0xFFFFFF},
        BlendCase{"Alpha254BlackOverWhite", 0, 0, 0, 254, 0xFFFFFF, 0x010101},
        BlendCase{"OpaqueReplaces", 12, 34, 56, 255, 0xABCDEF, 0x0C2238},
        BlendCase{"TransparentKeeps", 12, 34, 56, 0, 0xABCDEF, 0xABCDEF},
        BlendCase{"Mixed", 200, 100, 50, 77, 0x102030, 0x483531}),
    [](const testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

// A surface filled with noise, so "unchanged" and "replaced" mean something.
Surface noiseSurface(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.setPixel(x, y, rng() & 0xFFFFFF);
    return s;
}

TEST(Drawing, FullyTransparentLeavesAndFullyOpaqueReplaces)
{
    std::vector<uint8_t> rgba(8 * 5 * 4, 0);
    cPNG png;
    ASSERT_EQ(png.LoadPNGData(makeRgba8Png(8, 5, rgba)), 0);
    const Surface before = noiseSurface(8, 5, 1);
    Surface s = before;
    png.DrawToDC(s, 0, 0);
    EXPECT_TRUE(std::equal(s.pixels().begin(), s.pixels().end(), before.pixels().begin()));

    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 9;
        rgba[i + 3] = 255;
    }
    ASSERT_EQ(png.LoadPNGData(makeRgba8Png(8, 5, rgba)), 0);
    png.DrawToDC(s, 0, 0);
    for (uint32_t p : s.pixels())
        EXPECT_EQ(p, 0x090000u);
}

// Drawing at any position, partly or wholly off the surface, equals drawing pixel by pixel with clipping.
TEST(Drawing, ClipsAtEveryEdge)
{
    for (int ct : {2, 3, 6}) {
        const PngPixels pixels = randomPixels(7, 5, ct, 8, 3u + ct, ct == 3 ? 20 : 0, ct == 3 ? 0 : 0);
        cPNG png;
        ASSERT_EQ(png.LoadPNGData(encodePng(pixels)), 0);
        for (auto [x0, y0] : {std::pair{0, 0}, std::pair{-3, -2}, std::pair{4, 3}, std::pair{-7, 0}, std::pair{9, 1},
                 std::pair{-2, 6}, std::pair{2, -4}}) {
            const Surface bg = noiseSurface(9, 6, 7u);
            Surface s = bg;
            png.DrawToDC(s, x0, y0);
            for (int y = 0; y < 6; ++y) {
                for (int x = 0; x < 9; ++x) {
                    const int ix = x - x0, iy = y - y0;
                    const bool inside = ix >= 0 && iy >= 0 && ix < 7 && iy < 5;
                    const uint32_t want
                        = inside ? compositeOver(expectedRgba(pixels, ix, iy), bg.pixel(x, y)) : bg.pixel(x, y);
                    EXPECT_EQ(s.pixel(x, y), want)
                        << "ct " << ct << " at (" << x0 << ", " << y0 << ") pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(Drawing, EmptyImageDrawsNothing)
{
    cPNG png;
    const Surface before = noiseSurface(4, 4, 2);
    Surface s = before;
    png.DrawToDC(s, 0, 0);
    EXPECT_TRUE(std::equal(s.pixels().begin(), s.pixels().end(), before.pixels().begin()));
}

TEST(Drawing, DrawingTwiceGivesTheSameAndKeepsTheImage)
{
    const PngPixels pixels = randomPixels(6, 6, 6, 8, 11u);
    cPNG png;
    ASSERT_EQ(png.LoadPNGData(encodePng(pixels)), 0);
    const std::vector<uint8_t> copy = png.image().pixels;
    Surface a(6, 6), b(6, 6);
    png.DrawToDC(a, 0, 0);
    png.DrawToDC(b, 0, 0);
    EXPECT_TRUE(std::equal(a.pixels().begin(), a.pixels().end(), b.pixels().begin()));
    EXPECT_EQ(png.image().pixels, copy);
}

} // namespace
