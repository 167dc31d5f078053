#include "matching/ComparisonSurfaces.h"
#include "matching/modCompareImage.h"

#include "platform/Surface.h"
#include "png/cPNG.h"
#include "support/PngBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A picture whose pixels differ from their neighbours in every channel; seed picks another picture.
uint32_t patternPixel(int x, int y, uint32_t seed)
{
    uint32_t v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return v & 0x00FFFFFFu;
}

Surface patternSurface(int width, int height, int sameRows, uint32_t seed = 1)
{
    Surface surface(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            surface.setPixel(x, y, patternPixel(x, y, y < sameRows ? 1 : seed));
    }
    return surface;
}

// Adds delta to one colour byte (0 blue, 1 green, 2 red) of one pixel, wrapping within the byte.
void nudge(Surface& surface, int x, int y, int channel, int delta)
{
    const uint32_t pixel = surface.pixel(x, y);
    const int shift = channel * 8;
    const auto byte = static_cast<uint8_t>(((pixel >> shift) & 0xFFu) + static_cast<uint32_t>(delta));
    surface.setPixel(x, y, (pixel & ~(0xFFu << shift)) | (static_cast<uint32_t>(byte) << shift));
}

struct CompareCase
{
    const char* name;
    int widthA, heightA, widthB, heightB;
    uint8_t tolerance;
    bool ignoreStretch;
    // One changed byte in B: position, channel and amount; delta 0 changes nothing.
    int x, y, channel, delta;
    bool expected;
};

class CompareImageCases : public testing::TestWithParam<CompareCase>
{ };

TEST_P(CompareImageCases, EitherOrder)
{
    const CompareCase& c = GetParam();
    // Both share their top rows; the rows below the shorter height differ, so only the common rows can match.
    const int common = std::min(c.heightA, c.heightB);
    const Surface a = patternSurface(c.widthA, c.heightA, common, 2);
    Surface b = patternSurface(c.widthB, c.heightB, common, 3);
    if (c.delta != 0)
        nudge(b, c.x, c.y, c.channel, c.delta);
    EXPECT_EQ(CompareImage(a, b, c.tolerance, c.ignoreStretch), c.expected);
    EXPECT_EQ(CompareImage(b, a, c.tolerance, c.ignoreStretch), c.expected);
    EXPECT_EQ(CompareImage(a, b, c.tolerance, c.ignoreStretch, [] {}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareImageCases,
    testing::Values(
        // clang-format off
        CompareCase {"IdenticalAtTolerance0",            16, 16, 16, 16, 0, false, 0, 0, 0, 0, true},
        CompareCase {"OneByOneBlueAtTolerance0",         16, 16, 16, 16, 0, false, 5, 7, 0, 1, false},
        CompareCase {"OneByOneBlueAtTolerance1",         16, 16, 16, 16, 1, false, 5, 7, 0, 1, true},
        CompareCase {"GreenDownByOneAtTolerance1",       16, 16, 16, 16, 1, false, 5, 7, 1, -1, true},
        CompareCase {"GreenOverTolerance",               16, 16, 16, 16, 8, false, 5, 7, 1, 9, false},
        CompareCase {"RedEqualToTolerance",              16, 16, 16, 16, 8, false, 5, 7, 2, -8, true},
        CompareCase {"RedOverTolerance",                 16, 16, 16, 16, 8, false, 5, 7, 2, -9, false},
        CompareCase {"FirstPixel",                       16, 16, 16, 16, 3, false, 0, 0, 0, 4, false},
        CompareCase {"LastPixelOfLastRow",               16, 16, 16, 16, 3, false, 15, 15, 2, 4, false},
        CompareCase {"OddWidthLastColumn",               13, 5, 13, 5, 0, false, 12, 4, 1, 1, false},
        CompareCase {"Widths64And63",                    64, 64, 63, 64, 255, false, 0, 0, 0, 0, false},
        CompareCase {"Widths64And63IgnoringStretch",     64, 64, 63, 64, 255, true, 0, 0, 0, 0, false},
        CompareCase {"HeightsDifferWithoutIgnore",       64, 64, 64, 65, 255, false, 0, 0, 0, 0, false},
        CompareCase {"Stretch64And80",                   64, 64, 64, 80, 0, true, 0, 0, 0, 0, true},
        CompareCase {"Stretch64And81",                   64, 64, 64, 81, 0, true, 0, 0, 0, 0, false},
        CompareCase {"Stretch64And80TopRowsDiffer",      64, 64, 64, 80, 0, true, 10, 63, 0, 1, false},
        CompareCase {"Stretch64And80ExtraRowsNotLooked", 64, 64, 64, 80, 0, true, 10, 70, 0, 100, true},
        CompareCase {"Stretch8x6And8x8",                 8, 6, 8, 8, 0, true, 0, 0, 0, 0, true},
        CompareCase {"Stretch8x10And8x13",               8, 10, 8, 13, 0, true, 0, 0, 0, 0, false},
        CompareCase {"Stretch8x10And8x12",               8, 10, 8, 12, 0, true, 0, 0, 0, 0, true},
        CompareCase {"Stretch1And2",                     4, 1, 4, 2, 0, true, 0, 0, 0, 0, false},
        CompareCase {"StretchEqualHeightsAllRows",       8, 8, 8, 8, 0, true, 3, 7, 2, 1, false},
        CompareCase {"EmptySurfaces",                    0, 0, 0, 0, 0, false, 0, 0, 0, 0, true} // clang-format on
        ),
    [](const testing::TestParamInfo<CompareCase>& info) { return info.param.name; });

struct ExtremeCase
{
    const char* name;
    uint32_t pixelA, pixelB;
    uint8_t tolerance;
    bool expected;
};

class CompareImageExtremes : public testing::TestWithParam<ExtremeCase>
{ };

TEST_P(CompareImageExtremes, FullByteRange)
{
    const ExtremeCase& c = GetParam();
    const Surface a(3, 2, c.pixelA);
    const Surface b(3, 2, c.pixelB);
    EXPECT_EQ(CompareImage(a, b, c.tolerance, false), c.expected);
    EXPECT_EQ(CompareImage(b, a, c.tolerance, false), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareImageExtremes,
    testing::Values(ExtremeCase{"BlackWhiteAt254", 0x000000, 0xFFFFFF, 254, false},
        ExtremeCase{"BlackWhiteAt255", 0x000000, 0xFFFFFF, 255, true},
        ExtremeCase{"BlueOnlyAt127", 0x000000, 0x000080, 127, false},
        ExtremeCase{"BlueOnlyAt128", 0x000000, 0x000080, 128, true},
        ExtremeCase{"RedOnlyAt128", 0x800000, 0x000000, 128, true}),
    [](const testing::TestParamInfo<ExtremeCase>& info) { return info.param.name; });

TEST(CompareImageTest, TheFourthByteIsNeverCompared)
{
    Surface a = patternSurface(9, 4, 4);
    Surface b = patternSurface(9, 4, 4);
    // Written through the row span, which does not clear the unused byte as setPixel does.
    for (int y = 0; y < 4; ++y) {
        for (uint32_t& pixel : a.row(y))
            pixel |= 0xFF000000u;
    }
    EXPECT_TRUE(CompareImage(a, b, 0, false));
    b.row(2)[4] ^= 0x00010000u;
    EXPECT_FALSE(CompareImage(a, b, 0, false)) << "a red byte still counts";
}

// The comparison reads the rows as one span, many bytes at a time: a byte past the tolerance is found
// wherever it lies (in a long stretch, a block of four pixels or the last pixels), and a byte at the
// tolerance or a fourth byte never fails a pair.
TEST(CompareImageTest, ADifferenceIsFoundWhereverItLies)
{
    for (const int width : {1, 3, 4, 5, 17, 64, 65, 100}) {
        for (const int height : {1, 2, 3}) {
            const Surface a = patternSurface(width, height, 7);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    for (int channel = 0; channel < 4; ++channel) {
                        for (const int by : {7, 8}) {
                            Surface b = a;
                            uint32_t& pixel = b.row(y)[static_cast<std::size_t>(x)];
                            const int value = static_cast<int>((pixel >> (8 * channel)) & 0xFF);
                            const int moved = value >= 128 ? value - by : value + by;
                            pixel = (pixel & ~(0xFFu << (8 * channel))) | static_cast<uint32_t>(moved) << (8 * channel);
                            const bool expected = channel == 3 || by == 7;
                            ASSERT_EQ(CompareImage(a, b, 7, false), expected)
                                << width << "x" << height << " at " << x << "," << y << " channel " << channel;
                        }
                    }
                }
            }
        }
    }
}

struct AllowanceCase
{
    int32_t height;
    int32_t allowance;
};

class StretchAllowanceCases : public testing::TestWithParam<AllowanceCase>
{ };

TEST_P(StretchAllowanceCases, QuarterRoundedHalfToEven)
{
    EXPECT_EQ(StretchAllowance(GetParam().height), GetParam().allowance);
}

INSTANTIATE_TEST_SUITE_P(Heights, StretchAllowanceCases,
    testing::Values(AllowanceCase{0, 0}, AllowanceCase{1, 0}, AllowanceCase{2, 0}, AllowanceCase{3, 1},
        AllowanceCase{5, 1}, AllowanceCase{6, 2}, AllowanceCase{10, 2}, AllowanceCase{14, 4}, AllowanceCase{18, 4},
        AllowanceCase{64, 16}, AllowanceCase{32767, 8192}),
    [](const testing::TestParamInfo<AllowanceCase>& info) {
        // Appended: GCC 12 at -O3 gives a false -Wrestrict for a literal + a temporary string.
        return std::string("H").append(std::to_string(info.param.height));
    });

TEST(StretchAllowanceTest, AgreesWithSinglePrecisionRoundingForEveryHeight)
{
    for (int32_t h = 0; h <= 32767; ++h) {
        const auto expected = static_cast<int32_t>(std::nearbyint(static_cast<float>(h) * 0.25f));
        ASSERT_EQ(StretchAllowance(h), expected) << "H = " << h;
    }
}

TEST(GetImageBitsTest, GridIsTheSurfaceTopRowFirstBlueGreenRed)
{
    Surface surface(3, 2, 0x000000);
    surface.setPixel(0, 0, 0x112233); // red 0x11, green 0x22, blue 0x33
    surface.setPixel(2, 1, 0xA0B0C0);
    PixelGrid grid;
    grid.bytes.assign(1000, 7); // earlier contents are dropped
    BitmapDescription description;
    GetImageBits(grid, surface, description);

    EXPECT_EQ(description.bmWidth, 3);
    EXPECT_EQ(description.bmHeight, 2);
    EXPECT_EQ(description.bmWidthBytes, 12);
    EXPECT_EQ(description.bmBitsPixel, 32);
    EXPECT_EQ(grid.channels, 4);
    ASSERT_EQ(grid.bytes.size(), 24u);
    EXPECT_EQ(grid.at(0, 0, 0), 0x33);
    EXPECT_EQ(grid.at(1, 0, 0), 0x22);
    EXPECT_EQ(grid.at(2, 0, 0), 0x11);
    EXPECT_EQ(grid.at(3, 0, 0), 0x00);
    EXPECT_EQ(grid.at(0, 2, 1), 0xC0);
    EXPECT_EQ(grid.at(2, 2, 1), 0xA0);
    EXPECT_EQ(grid.bytes[20], 0xC0) << "pixel (2, 1) is the last of the second row";

    PixelGrid again;
    BitmapDescription againDescription;
    GetImageBits(again, surface, againDescription);
    EXPECT_EQ(again.bytes, grid.bytes) << "a second capture without drawing yields the same grid";
}

TEST(CompareImageTest, EventsRunTwiceBeforeAnyTest)
{
    const Surface a(64, 64);
    const Surface b(63, 64);
    int calls = 0;
    EXPECT_FALSE(CompareImage(a, b, 8, true, [&calls] { ++calls; }));
    EXPECT_EQ(calls, 2) << "also when the sizes already decide";
    EXPECT_FALSE(CompareImage(a, b, 8, true, std::function<void()>{}));
}

TEST(CompareImageTest, FirstSurfaceIsReadBetweenTheTwoEventRuns)
{
    Surface a = patternSurface(8, 8, 8);
    Surface b = patternSurface(8, 8, 8);
    int calls = 0;
    // The second run redraws a smaller, different picture into a: the comparison still sees a as read.
    const bool matched = CompareImage(a, b, 0, false, [&] {
        if (++calls == 2)
            a.reset(2, 2, 0x123456);
    });
    EXPECT_TRUE(matched);
    EXPECT_EQ(a.width(), 2);

    // What happens to b during either run is seen, since b is read after both.
    Surface c = patternSurface(8, 8, 8);
    Surface d(8, 8, 0);
    EXPECT_TRUE(CompareImage(c, d, 0, false, [&] { d = patternSurface(8, 8, 8); }));
}

std::vector<uint8_t> rgbaPicture(int width, int height, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {red, green, blue, alpha});
    return rgba;
}

// Decodes png and draws it into a fresh comparison surface.
Surface drawn(const std::vector<uint8_t>& png)
{
    cPNG decoder;
    EXPECT_EQ(decoder.LoadPNGData(png), 0);
    Surface surface(100, 100, 0x000000); // larger and black: ShowInCompareBox must replace all of it
    ShowInCompareBox(decoder, surface);
    return surface;
}

TEST(CompareImageTest, TransparentPixelsStoringDifferentColoursMatch)
{
    // Left half opaque and shared, right half fully transparent with different stored colours.
    auto picture = [](uint8_t red, uint8_t green, uint8_t blue) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (x < 4)
                    rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 30), 77, 255});
                else
                    rgba.insert(rgba.end(), {red, green, blue, 0});
            }
        }
        return makeRgba8Png(8, 6, rgba);
    };
    const Surface a = drawn(picture(255, 0, 0));
    const Surface b = drawn(picture(0, 0, 255));
    ASSERT_EQ(a.width(), 8);
    ASSERT_EQ(a.height(), 6);
    EXPECT_EQ(a.pixel(6, 3), Surface::kWhite) << "a transparent pixel reads back as the background";
    EXPECT_TRUE(CompareImage(a, b, 0, false));

    // The same stored colours, opaque: they differ.
    const Surface c = drawn(makeRgba8Png(2, 2, rgbaPicture(2, 2, 255, 255, 0, 0)));
    const Surface d = drawn(makeRgba8Png(2, 2, rgbaPicture(2, 2, 255, 0, 0, 255)));
    EXPECT_FALSE(CompareImage(c, d, 128, false));
}

TEST(ShowInCompareBoxTest, SurfaceTakesTheTextureSizeOverWhite)
{
    // Half transparent black over the white background: about mid grey, never the black the surface held.
    const Surface surface = drawn(makeRgba8Png(3, 5, rgbaPicture(3, 5, 128, 0, 0, 0)));
    EXPECT_EQ(surface.width(), 3);
    EXPECT_EQ(surface.height(), 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 3; ++x) {
            const uint32_t pixel = surface.pixel(x, y);
            const uint32_t blue = pixel & 0xFFu;
            EXPECT_NEAR(static_cast<int>(blue), 127, 2) << x << "," << y;
            EXPECT_EQ(pixel, blue * 0x010101u) << "grey";
        }
    }
}

TEST(ComparisonSurfacesTest, SidesKeepTheirPicturesAndTags)
{
    cPNG decoder;
    ASSERT_EQ(decoder.LoadPNGData(makeRgba8Png(2, 1, rgbaPicture(2, 1, 255, 10, 20, 30))), 0);
    ComparisonSurfaces surfaces;
    surfaces.ShowInCompareBox(1, decoder);
    surfaces.setTag(1, "OK");
    EXPECT_EQ(surfaces.surface(1).width(), 2);
    EXPECT_EQ(surfaces.surface(1).pixel(1, 0), 0x0A141Eu);
    EXPECT_EQ(surfaces.surface(0).width(), 0);
    EXPECT_EQ(surfaces.tag(0), "");
    EXPECT_EQ(surfaces.tag(1), "OK");
}

struct PreviewCase
{
    const char* name;
    const char* tag0;
    const char* tag1;
    int slider;
    bool ignoreStretch;
    int heightB;
    bool hasVerdict;
    bool matched;
};

class CompareLoadedTexturesCases : public testing::TestWithParam<PreviewCase>
{ };

TEST_P(CompareLoadedTexturesCases, Verdict)
{
    const PreviewCase& c = GetParam();
    const Surface a = patternSurface(8, 8, 8);
    Surface b = patternSurface(8, c.heightB, 8);
    nudge(b, 1, 1, 0, 3); // blue differs by 3
    int calls = 0;
    const auto verdict = CompareLoadedTextures(a, c.tag0, b, c.tag1, c.slider, c.ignoreStretch, [&] { ++calls; });
    ASSERT_EQ(verdict.has_value(), c.hasVerdict);
    if (!c.hasVerdict) {
        EXPECT_EQ(calls, 0) << "nothing is compared while a side lacks a texture";
        return;
    }
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(verdict->matched, c.matched);
    EXPECT_EQ(verdict->caption, c.matched ? "MATCH" : "MISMATCH");
    EXPECT_EQ(verdict->colour, c.matched ? 0x00C800u : 0x0000FFu);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareLoadedTexturesCases,
    testing::Values(
        // clang-format off
        PreviewCase {"OnlySourceLoaded",     "OK", "",   8, false, 8, false, false},
        PreviewCase {"OnlyMatchLoaded",      "",   "OK", 8, false, 8, false, false},
        PreviewCase {"TagIsCaseSensitive",   "ok", "OK", 8, false, 8, false, false},
        PreviewCase {"SliderBelowDifference", "OK", "OK", 2, false, 8, true, false},
        PreviewCase {"SliderAtDifference",   "OK", "OK", 3, false, 8, true, true},
        PreviewCase {"SliderAtMaximum",      "OK", "OK", 128, false, 8, true, true},
        PreviewCase {"StretchOff",           "OK", "OK", 8, false, 10, true, false},
        PreviewCase {"StretchOn",            "OK", "OK", 8, true, 10, true, true},
        PreviewCase {"SliderOutOfRangeClamps", "OK", "OK", 300, false, 8, true, true} // clang-format on
        ),
    [](const testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

} // namespace
