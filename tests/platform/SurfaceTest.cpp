#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

TEST(Surface, StartsFilledAndReadsBackAsBlueGreenRedUnused)
{
    Surface s(3, 2, 0x00112233u);
    ASSERT_EQ(s.byteCount(), 3u * 2u * 4u);
    const uint8_t* b = s.bytes();
    EXPECT_EQ(b[0], 0x33); // blue
    EXPECT_EQ(b[1], 0x22); // green
    EXPECT_EQ(b[2], 0x11); // red
    EXPECT_EQ(b[3], 0x00); // unused
    EXPECT_EQ(Surface(1, 1).pixel(0, 0), Surface::kWhite);
}

TEST(Surface, RowsAreTopRowFirst)
{
    Surface s(2, 2, 0);
    s.setPixel(1, 0, 0x00ABCDEFu);
    EXPECT_EQ(s.row(0)[1], 0x00ABCDEFu);
    EXPECT_EQ(s.bytes()[4], 0xEF);
    EXPECT_EQ(s.row(1)[1], 0u);
}

struct ClipCase
{
    int x, y;
    std::vector<uint32_t> expected; // 3 x 3 surface after putting a 2 x 2 block of 1, 2 / 3, 4
};

void PrintTo(const ClipCase& c, std::ostream* os)
{
    *os << "at (" << c.x << ", " << c.y << ")";
}

class SurfaceClip : public ::testing::TestWithParam<ClipCase>
{ };

TEST_P(SurfaceClip, PutPixelsClipsAtEveryEdge)
{
    const ClipCase& c = GetParam();
    Surface s(3, 3, 0);
    const std::vector<uint32_t> block{1, 2, 3, 4};
    s.putPixels(c.x, c.y, 2, 2, block);
    EXPECT_EQ(std::vector<uint32_t>(s.pixels().begin(), s.pixels().end()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Edges, SurfaceClip,
    ::testing::Values(ClipCase{0, 0, {1, 2, 0, 3, 4, 0, 0, 0, 0}}, ClipCase{-1, -1, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
        ClipCase{2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 1}}, ClipCase{-1, 1, {0, 0, 0, 2, 0, 0, 4, 0, 0}},
        ClipCase{3, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}}, ClipCase{0, -2, {0, 0, 0, 0, 0, 0, 0, 0, 0}}));

TEST(Surface, GetPixelsReadsOutsideAsZero)
{
    Surface s(2, 2, 0);
    s.setPixel(0, 0, 7);
    std::vector<uint32_t> block(4, 99);
    s.getPixels(-1, -1, 2, 2, block);
    EXPECT_EQ(block, (std::vector<uint32_t>{0, 0, 0, 7}));
}

TEST(Surface, UnusedByteIsAlwaysCleared)
{
    Surface s(1, 1, 0xFF000000u);
    EXPECT_EQ(s.pixel(0, 0), 0u);
    const std::vector<uint32_t> block{0xFF123456u};
    s.putPixels(0, 0, 1, 1, block);
    EXPECT_EQ(s.pixel(0, 0), 0x00123456u);
}
