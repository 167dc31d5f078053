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
        // Never compared: no difference is measured, none is found at (0, 0).
        PairCase{"OtherWidth", 4, 4, 5, 4, {{0, 0, 0x00FF8080u}}, {0, 0, 0}, {-1, -1}, std::nullopt, std::nullopt},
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

struct TextCase
{
    const char* name;
    int widthA, heightA, widthB, heightB;
    uint32_t changedPixelOfB; // at (0, 0)
    const char* largest;
    const char* tolerance;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class PairTexts : public ::testing::TestWithParam<TextCase>
{ };

// What the pair view says: why a pair cannot match, and a tolerance past the slider's end said as such.
TEST_P(PairTexts, SayWhyAndWhetherTheSliderReachesIt)
{
    const TextCase& c = GetParam();
    const Surface a(c.widthA, c.heightA, kGrey);
    Surface b(c.widthB, c.heightB, kGrey);
    b.setPixel(0, 0, c.changedPixelOfB);
    const PairDifference d = ComparePair(a, b);
    EXPECT_EQ(pairLargestText(d), c.largest);
    EXPECT_EQ(pairToleranceText(d, 8, 128), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Table, PairTexts,
    ::testing::Values(
        TextCase{"OtherWidths", 8, 8, 10, 8, 0x00FF8080u,
            "No difference measured: the Source is 8 pixels wide and the Match 10, and pictures of different widths "
            "are never compared.",
            "They cannot match at any tolerance, with or without Ignore Stretching: their widths differ (8 and 10 "
            "pixels). The slider stands at 8."},
        TextCase{"AtTheSlidersEnd", 4, 4, 4, 4, 0x00808000u, "Largest difference: red 0; green 0; blue 128 at (0, 0).",
            "Without Ignore Stretching they match from tolerance 128; with it they match from tolerance 128. The "
            "slider stands at 8."},
        TextCase{"TallerBeyondAQuarter", 8, 8, 8, 11, kGrey, "Largest difference: red 0; green 0; blue 0.",
            "Without Ignore Stretching they never match (the heights differ: 8 and 11 pixels); with it they never "
            "match (the heights 8 and 11 differ by more than 2 rows). The slider stands at 8."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairDifference, ATolerancePastTheSlidersEndIsOutOfItsReach)
{
    const Surface a(2, 2, 0x00000000u);
    Surface b(2, 2, 0x00000000u);
    b.setPixel(1, 0, 0x00EC0000u); // red 236
    const PairDifference d = ComparePair(a, b);
    EXPECT_EQ(pairToleranceText(d, 128, 128),
        "Without Ignore Stretching they match only from tolerance 236, not within any tolerance the slider offers; "
        "with it they match only from tolerance 236, not within any tolerance the slider offers. The slider stands at "
        "128.");
    EXPECT_EQ(d.largestChannel, 2);
    EXPECT_EQ(d.channels[2].x, 1);
}

// Made smaller, each shown pixel keeps the largest difference it covers: one differing pixel in 1024 x 1024
// stays at full strength in a 256 x 256 map (and in one of another, uneven size).
TEST(PairDifference, AReducedMapKeepsTheLargestDifferenceOfEachCell)
{
    Surface map(1024, 1024, 0);
    map.setPixel(517, 301, 0x00EC0000u);
    map.setPixel(3, 1000, 0x00000007u);
    const Surface shown = largestPerCell(map, 256, 256);
    EXPECT_EQ(shown.pixel(517 / 4, 301 / 4), 0x00EC0000u);
    EXPECT_EQ(shown.pixel(0, 250), 0x00000007u);
    EXPECT_EQ(shown.pixel(517 / 4 + 1, 301 / 4), 0u);
    const Surface uneven = largestPerCell(map, 100, 77);
    uint32_t brightest = 0;
    for (int y = 0; y < uneven.height(); ++y) {
        for (int x = 0; x < uneven.width(); ++x)
            brightest = std::max(brightest, uneven.pixel(x, y) & 0x00FF0000u);
    }
    EXPECT_EQ(brightest, 0x00EC0000u);
    // Enlarged, each map pixel becomes a block of its own value.
    Surface small(2, 1, 0);
    small.setPixel(1, 0, 0x00102030u);
    const Surface large = largestPerCell(small, 6, 3);
    EXPECT_EQ(large.pixel(2, 2), 0u);
    EXPECT_EQ(large.pixel(3, 0), 0x00102030u);
    EXPECT_EQ(large.pixel(5, 2), 0x00102030u);
}

TEST(PairDifference, BothPicturesFitAtOneScale)
{
    struct Case
    {
        PictureSize room, a, b;
        double scale;
    };
    for (const Case& c : {Case{{256, 256}, {8, 8}, {8, 10}, 25.0}, Case{{256, 256}, {1024, 512}, {1024, 1024}, 0.25},
             Case{{300, 200}, {100, 100}, {100, 120}, 1.0}, Case{{256, 256}, {0, 0}, {4, 4}, 64.0},
             Case{{0, 256}, {4, 4}, {4, 4}, 0.0}})
        EXPECT_DOUBLE_EQ(fitScale(c.room, c.a, c.b), c.scale) << c.a.width << "x" << c.b.height;
}

} // namespace
