#include "png/Unfilter.h"
#include "png/ImageLayout.h"
#include "png/UnfilterPaths.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace {

struct PaethCase
{
    int a, b, c, expected;
};

class Paeth : public testing::TestWithParam<PaethCase>
{ };

TEST_P(Paeth, PicksTheNearestWithTiesToLeftThenUp)
{
    const PaethCase& p = GetParam();
    EXPECT_EQ(
        PaethPredictor(static_cast<uint8_t>(p.a), static_cast<uint8_t>(p.b), static_cast<uint8_t>(p.c)), p.expected);
}

INSTANTIATE_TEST_SUITE_P(Unfilter, Paeth,
    testing::Values(PaethCase{7, 7, 7, 7}, // all equal
        PaethCase{10, 20, 15, 15}, // pa = pb = 5, pc = 0
        PaethCase{20, 10, 10, 20}, // pa = 0
        PaethCase{10, 20, 10, 20}, // pb = 0
        PaethCase{9, 9, 0, 9}, // pa = pb: left wins
        PaethCase{4, 6, 0, 6}, // pb < pa
        PaethCase{255, 255, 0, 255}, PaethCase{0, 255, 255, 0}, PaethCase{255, 0, 128, 128}));

// The filters written out plainly, as the reference for the specialised loops.
void referenceUnfilter(int type, std::vector<uint8_t>& cur, const std::vector<uint8_t>& prev, int n)
{
    for (std::size_t i = 0; i < cur.size(); ++i) {
        const int left = i >= static_cast<std::size_t>(n) ? cur[i - n] : 0;
        const int up = prev[i];
        const int ul = i >= static_cast<std::size_t>(n) ? prev[i - n] : 0;
        int add = 0;
        switch (type) {
        case 1:
            add = left;
            break;
        case 2:
            add = up;
            break;
        case 3:
            add = (left + up) / 2;
            break;
        case 4:
            add = PaethPredictor(static_cast<uint8_t>(left), static_cast<uint8_t>(up), static_cast<uint8_t>(ul));
            break;
        default:
            break;
        }
        cur[i] = static_cast<uint8_t>(cur[i] + add);
    }
}

class FilterTypes : public testing::TestWithParam<std::tuple<int, int>>
{ };

// Every way this processor runs, on every row length up to past a few vector blocks (and two long ones), with
// bytes of the full range and bytes of a narrow one (where the Paeth distances tie often), on a first row and
// under a row above.
TEST_P(FilterTypes, MatchThePlainDefinitionOnEveryPath)
{
    const auto [type, step] = GetParam();
    std::mt19937 rng(static_cast<unsigned>(type * 31 + step));
    std::vector<std::size_t> lengths;
    for (std::size_t length = 1; length <= 80; ++length)
        lengths.push_back(length);
    lengths.push_back(1023);
    lengths.push_back(3 * 1024 + 5);
    for (VectorWay path : {VectorWay::Plain, VectorWay::Sse2, VectorWay::Avx}) {
        if (!vectorWayRuns(path))
            continue;
        for (std::size_t length : lengths) {
            for (unsigned range : {256u, 4u}) {
                for (bool firstRow : {true, false}) {
                    std::vector<uint8_t> row(length), prev(length, 0);
                    for (auto& v : row)
                        v = static_cast<uint8_t>(rng() % range);
                    if (!firstRow) {
                        for (auto& v : prev)
                            v = static_cast<uint8_t>(rng() % range);
                    }
                    std::vector<uint8_t> expected = row;
                    referenceUnfilter(type, expected, prev, step);
                    unfilterRowBy(
                        path, static_cast<uint8_t>(type), row.data(), firstRow ? nullptr : prev.data(), length, step);
                    ASSERT_EQ(row, expected) << "path " << static_cast<int>(path) << ", length " << length << ", range "
                                             << range << (firstRow ? ", first row" : "");
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Unfilter, FilterTypes,
    testing::Combine(testing::Values(0, 1, 2, 3, 4, 7, 255), testing::Values(1, 2, 3, 4, 6, 8)),
    [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
        return "Type" + std::to_string(std::get<0>(info.param)) + "Step" + std::to_string(std::get<1>(info.param));
    });

#if defined(__SSE2__)
TEST(Unfilter, TheVectorPathRunsWhereTheBuildHasIt)
{
    EXPECT_TRUE(vectorWayRuns(VectorWay::Sse2));
}
#endif

TEST(Unfilter, AverageHalvesTheNineBitSum)
{
    std::vector<uint8_t> prev = {255, 255};
    std::vector<uint8_t> row = {0, 1};
    unfilterRow(3, row.data(), prev.data(), row.size(), 1);
    // First byte: 0 + (0 + 255) / 2 = 127; second: 1 + (127 + 255) / 2 = 192.
    EXPECT_EQ(row, (std::vector<uint8_t>{127, 192}));

    std::vector<uint8_t> high = {255, 0};
    std::vector<uint8_t> above = {0, 255};
    unfilterRow(3, high.data(), above.data(), high.size(), 1);
    // Left 255 and up 255: (255 + 255) / 2 = 255, no 8-bit wrap to 127.
    EXPECT_EQ(high[1], 255);
}

TEST(Unfilter, UnknownFilterTypeLeavesTheRow)
{
    std::vector<uint8_t> prev = {9, 9, 9};
    std::vector<uint8_t> row = {1, 2, 3};
    unfilterRow(7, row.data(), prev.data(), row.size(), 1);
    EXPECT_EQ(row, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(Unfilter, FirstRowUpAndPaethSeeZerosAbove)
{
    // Two scan lines of 3 bytes: Up then Paeth, step 1.
    std::vector<uint8_t> lines = {2, 5, 6, 7, 4, 1, 1, 1};
    unfilterScanlines(lines.data(), 1, 3, 1);
    EXPECT_EQ(std::vector<uint8_t>(lines.begin() + 1, lines.begin() + 4), (std::vector<uint8_t>{5, 6, 7}));
    std::vector<uint8_t> paeth = {4, 5, 6, 7};
    unfilterScanlines(paeth.data(), 1, 3, 1);
    // Zeros above: Paeth predicts left, so it acts as Sub.
    EXPECT_EQ(std::vector<uint8_t>(paeth.begin() + 1, paeth.end()), (std::vector<uint8_t>{5, 11, 18}));
}

TEST(Unfilter, SixteenBitRgbaSubSkipsTheFirstPixel)
{
    std::vector<uint8_t> row(16);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<uint8_t>(i + 1);
    unfilterRow(1, row.data(), nullptr, row.size(), 8);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(row[i], i + 1);
        EXPECT_EQ(row[i + 8], (i + 1) + (i + 9));
    }
}

struct LayoutCase
{
    int colorType, bitDepth, width, height;
    int bitsPerPixel, filterStep, scanline, expected;
};

class Layout : public testing::TestWithParam<LayoutCase>
{ };

TEST_P(Layout, FollowsFromTheHeader)
{
    const LayoutCase& c = GetParam();
    PngHeader h;
    h.Width = c.width;
    h.Height = c.height;
    h.ColorType = static_cast<uint8_t>(c.colorType);
    h.BitDepth = static_cast<uint8_t>(c.bitDepth);
    const auto layout = computeLayout(h);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(layout->filterStep, c.filterStep);
    EXPECT_EQ(layout->scanlineLength, c.scanline);
    EXPECT_EQ(layout->expectedSize, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Unfilter, Layout,
    testing::Values(LayoutCase{0, 1, 1, 1, 1, 1, 2, 2}, // 1-bit grey, 1 pixel wide
        LayoutCase{6, 16, 3, 2, 64, 8, 25, 50}, // 16-bit RGBA
        LayoutCase{2, 8, 5, 3, 24, 3, 16, 48}, LayoutCase{3, 4, 3, 4, 4, 1, 3, 12},
        LayoutCase{4, 8, 2, 2, 16, 2, 5, 10}, LayoutCase{0, 2, 9, 1, 2, 1, 4, 4}));

TEST(Layout, OverflowingSizesAreRefused)
{
    PngHeader h;
    h.ColorType = 6;
    h.BitDepth = 16;
    h.Width = 0x7FFFFFFF;
    h.Height = 1;
    EXPECT_FALSE(computeLayout(h)); // width x 64 bits
    h.Width = 1 << 20;
    h.Height = 1 << 12;
    EXPECT_FALSE(computeLayout(h)); // scan line x height
    h.Interlace = 1;
    h.Width = 1 << 24;
    h.Height = 64;
    EXPECT_FALSE(computeLayout(h)); // the passes' sum
}

TEST(Layout, Adam7PassesOfASmallImage)
{
    PngHeader h;
    h.ColorType = 0;
    h.BitDepth = 8;
    h.Width = 3;
    h.Height = 2;
    h.Interlace = 1;
    const auto layout = computeLayout(h);
    ASSERT_TRUE(layout);
    // Pass 1: 1x1, pass 4: 1x1 (x = 2), pass 6: 1x1 (x = 1), pass 7: 3x1 (y = 1); the others are empty.
    const int widths[7] = {1, 0, 0, 1, 0, 1, 3};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(layout->passes[static_cast<std::size_t>(i)].width, widths[i]) << "pass " << i + 1;
    EXPECT_EQ(layout->expectedSize, 2 + 2 + 2 + 4);
}

} // namespace
