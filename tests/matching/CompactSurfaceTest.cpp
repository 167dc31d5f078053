// A surface kept as runs comes back pixel for pixel, and is refused when its runs would not be small; read as
// runs, it gets the verdict its surface gets.
#include "matching/CompactSurface.h"
#include "matching/PictureRows.h"
#include "matching/modCompareImage.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct RunsCase
{
    const char* name;
    int width, height;
    std::function<uint32_t(int x, int y)> pixel;
    std::size_t maxBytes;
    bool kept;
};

class CompactSurfaceCases : public testing::TestWithParam<RunsCase>
{ };

TEST_P(CompactSurfaceCases, GivesBackTheSurfaceOrRefuses)
{
    const RunsCase& c = GetParam();
    Surface surface(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            surface.setPixel(x, y, c.pixel(x, y));
    const auto compact = CompactSurface::make(surface, c.maxBytes);
    ASSERT_EQ(compact.has_value(), c.kept);
    if (!compact)
        return;
    EXPECT_LE(compact->byteCount() - sizeof(CompactSurface), c.maxBytes);
    Surface back(3, 3, 0x123456); // an earlier, smaller picture in the buffer
    compact->expandInto(back);
    ASSERT_EQ(back.width(), c.width);
    ASSERT_EQ(back.height(), c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(back.pixel(x, y), surface.pixel(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, CompactSurfaceCases,
    testing::Values(RunsCase{"OneColour", 300, 200, [](int, int) { return 0xFFFFFFu; }, 4096, true},
        // A few noisy top rows, then rows alike: what a short image stream leaves.
        RunsCase{"NoisyTopRows", 64, 500,
            [](int x, int y) { return y < 2 ? static_cast<uint32_t>(x * 2654435761u) & 0xFFFFFFu : 0xFFFFFFu; }, 4096,
            true},
        RunsCase{"StripesAcrossAndDown", 50, 40, [](int x, int y) { return (x / 7 + y / 5) % 2 ? 0x0000FFu : 0u; },
            8192, true},
        RunsCase{"LastRowDiffers", 16, 30, [](int x, int y) { return y == 29 && x == 15 ? 1u : 0u; }, 4096, true},
        RunsCase{"NoiseTooLarge", 64, 64,
            [](int x, int y) { return static_cast<uint32_t>((x * 31 + y) * 2654435761u) & 0xFFFFFFu; }, 4096, false},
        RunsCase{"Empty", 0, 0, [](int, int) { return 0u; }, 16, true}),
    [](const testing::TestParamInfo<RunsCase>& info) { return std::string(info.param.name); });

Surface drawn(int width, int height, const std::function<uint32_t(int x, int y)>& pixel)
{
    Surface surface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            surface.setPixel(x, y, pixel(x, y));
    return surface;
}

struct CompareCase
{
    const char* name;
    int width, height; // of a
    std::function<uint32_t(int x, int y)> a;
    int otherWidth, otherHeight; // of b
    std::function<uint32_t(int x, int y)> b;
    uint8_t tolerance;
    bool ignoreStretch;
    bool matches; // what the surfaces' comparison says
};

class PictureRowsCases : public testing::TestWithParam<CompareCase>
{ };

TEST_P(PictureRowsCases, RunsGetTheVerdictOfTheirSurface)
{
    const CompareCase& c = GetParam();
    const Surface a = drawn(c.width, c.height, c.a);
    const Surface b = drawn(c.otherWidth, c.otherHeight, c.b);
    ASSERT_EQ(CompareImage(a, b, c.tolerance, c.ignoreStretch), c.matches);
    const auto runsA = CompactSurface::make(a, std::size_t{1} << 20);
    const auto runsB = CompactSurface::make(b, std::size_t{1} << 20);
    ASSERT_TRUE(runsA && runsB);
    const PictureRows formsA[] = {PictureRows(a), PictureRows(*runsA)};
    const PictureRows formsB[] = {PictureRows(b), PictureRows(*runsB)};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(ComparePictures(formsA[i], formsB[j], c.tolerance, c.ignoreStretch), c.matches) << i << j;
            EXPECT_EQ(ComparePictures(formsB[j], formsA[i], c.tolerance, c.ignoreStretch), c.matches) << j << i;
        }
    }
}

uint32_t white(int, int)
{
    return 0xFFFFFFu;
}

// A noisy top row, then white: what a short image stream leaves.
uint32_t noisyTop(int x, int y)
{
    return y == 0 ? static_cast<uint32_t>(x * 2654435761u) & 0xFFFFFFu : 0xFFFFFFu;
}

INSTANTIATE_TEST_SUITE_P(Pairs, PictureRowsCases,
    testing::Values(CompareCase{"Same", 40, 30, noisyTop, 40, 30, noisyTop, 0, false, true},
        CompareCase{"TopRowAStepOff", 40, 30, noisyTop, 40, 30,
            [](int x, int y) { return noisyTop(x, y) ^ (y == 0 && x == 7 ? 0x000300u : 0u); }, 3, false, true},
        CompareCase{"TopRowBeyondTolerance", 40, 30, noisyTop, 40, 30,
            [](int x, int y) { return noisyTop(x, y) ^ (y == 0 && x == 7 ? 0x000300u : 0u); }, 2, false, false},
        // Rows alike in one picture, one of them different in the other: skipped rows must not hide it.
        CompareCase{"OneRowDeepDown", 40, 30, noisyTop, 40, 30,
            [](int x, int y) { return y == 17 && x == 39 ? 0xFFFF00u : noisyTop(x, y); }, 8, false, false},
        CompareCase{"LastRow", 40, 30, white, 40, 30, [](int x, int y) { return y == 29 && x == 0 ? 0u : 0xFFFFFFu; },
            8, false, false},
        CompareCase{"TallerWithStretching", 40, 30, noisyTop, 40, 36, noisyTop, 0, true, true},
        CompareCase{"TallerWithoutStretching", 40, 30, noisyTop, 40, 36, noisyTop, 0, false, false},
        CompareCase{"TallerBelowTheComparedRows", 40, 30, noisyTop, 40, 36,
            [](int x, int y) { return y >= 30 ? 0u : noisyTop(x, y); }, 0, true, true},
        CompareCase{"OtherWidth", 40, 30, white, 41, 30, white, 128, true, false}),
    [](const testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

} // namespace
