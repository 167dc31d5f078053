// A surface kept as runs comes back pixel for pixel, and is refused when its runs would not be small.
#include "matching/CompactSurface.h"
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

} // namespace
