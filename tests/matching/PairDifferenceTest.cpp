#include "matching/PairDifference.h"
#include "matching/modCompareImage.h"

#include <gtest/gtest.h>

namespace {

// 0x00RRGGBB
constexpr uint32_t kGrey = 0x00808080u;

struct Change
{
    int x;
    int y;
    uint32_t colour;
};

struct PairCase
{
    const char* name;
    int widthA, heightA, widthB, heightB;
    std::vector<Change> changesToB;
    std::array<int, 3> largest; // blue, green, red
    std::array<int, 2> firstRedAt; // where the red difference is first at its largest
    std::optional<int> tolerance;
    std::optional<int> toleranceIgnoringStretch;
};

void PrintTo(const PairCase& c, std::ostream* out)
{
    *out << c.name;
}

class PairCases : public ::testing::TestWithParam<PairCase>
{ };

TEST_P(PairCases, FindsTheLargestDifferencesAndTheSmallestMatchingTolerance)
{
    const PairCase& c = GetParam();
    const Surface a(c.widthA, c.heightA, kGrey);
    Surface b(c.widthB, c.heightB, kGrey);
    for (const Change& change : c.changesToB)
        b.setPixel(change.x, change.y, change.colour);
    const PairDifference d = ComparePair(a, b);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(d.channels[channel].largest, c.largest[channel]) << channel;
    EXPECT_EQ(d.channels[2].x, c.firstRedAt[0]);
    EXPECT_EQ(d.channels[2].y, c.firstRedAt[1]);
    EXPECT_EQ(d.toleranceToMatch, c.tolerance);
    EXPECT_EQ(d.toleranceToMatchIgnoringStretch, c.toleranceIgnoringStretch);
    // The tolerance found is the verdict's edge, in both orders.
    if (d.toleranceToMatchIgnoringStretch && *d.toleranceToMatchIgnoringStretch > 0) {
        const int t = *d.toleranceToMatchIgnoringStretch;
        EXPECT_TRUE(CompareImage(b, a, static_cast<uint8_t>(t), true));
        EXPECT_FALSE(CompareImage(b, a, static_cast<uint8_t>(t - 1), true));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PairCases,
    ::testing::Values(PairCase{"Identical", 4, 4, 4, 4, {}, {0, 0, 0}, {0, 0}, 0, 0},
        PairCase{"OneRedPixel", 4, 4, 4, 4, {{2, 1, 0x00758080u}}, {0, 0, 11}, {2, 1}, 11, 11},
        PairCase{"EachChannelItsOwnPlace", 4, 4, 4, 4, {{0, 0, 0x00808085u}, {3, 3, 0x00A08080u}, {1, 2, 0x00A08080u}},
            {5, 0, 32}, {1, 2}, 32, 32},
        PairCase{"TallerWithinAQuarter", 8, 8, 8, 10, {{0, 9, 0x00000000u}}, {0, 0, 0}, {0, 0}, std::nullopt, 0},
        PairCase{"TallerBeyondAQuarter", 8, 8, 8, 11, {}, {0, 0, 0}, {0, 0}, std::nullopt, std::nullopt},
        PairCase{"OtherWidth", 4, 4, 5, 4, {{0, 0, 0x00FF8080u}}, {0, 0, 127}, {0, 0}, std::nullopt, std::nullopt},
        PairCase{"BlackAgainstGrey", 2, 2, 2, 2, {{1, 1, 0x00000000u}}, {128, 128, 128}, {1, 1}, 128, 128}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairDifference, MapHoldsEachChannelsDifferenceOverTheCommonArea)
{
    const Surface a(3, 4, 0x00102030u);
    Surface b(3, 5, 0x00102030u);
    b.setPixel(1, 2, 0x00152010u);
    const PairDifference d = ComparePair(a, b);
    ASSERT_EQ(d.map.width(), 3);
    ASSERT_EQ(d.map.height(), 4);
    EXPECT_EQ(d.map.pixel(1, 2), 0x00050020u);
    EXPECT_EQ(d.map.pixel(0, 0), 0u);
}

TEST(PairDifference, NothingInCommonHasNoPlace)
{
    const PairDifference d = ComparePair(Surface(), Surface(2, 2));
    EXPECT_EQ(d.width, 0);
    EXPECT_EQ(d.channels[0].x, -1);
    EXPECT_EQ(d.toleranceToMatch, std::nullopt);
}

} // namespace
