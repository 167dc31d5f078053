// The digests and the index may only ever rule out pairs that the pixel comparison rejects too.
#include "matching/FastDigest.h"
#include "matching/ColumnSums.h"
#include "matching/DigestKeys.h"
#include "matching/FastMatchIndex.h"
#include "matching/PictureSizes.h"
#include "matching/modCompareImage.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

Surface randomSurface(std::mt19937& random, int width, int height)
{
    Surface s(width, height);
    std::uniform_int_distribution<uint32_t> colour(0, 0xFFFFFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s.setPixel(x, y, colour(random));
    return s;
}

// Flat blocks of a few colours, as sprites and tiles are drawn: cells whose pixels lie close together, so
// that what the cells keep decides more pairs than in noise.
Surface blockySurface(std::mt19937& random, int width, int height)
{
    Surface s(width, height);
    const uint32_t palette[] = {0xFFFFFF, 0x000000, 0x808080, 0x2040C0, 0xF0E010, 0x7F7F7F};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(palette) - 1);
    std::uniform_int_distribution<int> side(1, 12);
    for (int y0 = 0; y0 < height;) {
        const int rows = side(random);
        for (int x0 = 0; x0 < width;) {
            const int columns = side(random);
            const uint32_t colour = palette[pick(random)];
            for (int y = y0; y < std::min(height, y0 + rows); ++y)
                for (int x = x0; x < std::min(width, x0 + columns); ++x)
                    s.setPixel(x, y, colour);
            x0 += columns;
        }
        y0 += rows;
    }
    return s;
}

// A copy of a with the given height: common rows copied, new rows random.
Surface withHeight(std::mt19937& random, const Surface& a, int height)
{
    Surface s = randomSurface(random, a.width(), height);
    for (int y = 0; y < std::min(height, a.height()); ++y)
        for (int x = 0; x < a.width(); ++x)
            s.setPixel(x, y, a.pixel(x, y));
    return s;
}

// Every channel of every pixel moved by a random amount in [-spread, spread].
Surface jittered(std::mt19937& random, const Surface& a, int spread)
{
    Surface s = a;
    std::uniform_int_distribution<int> delta(-spread, spread);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            uint32_t p = a.pixel(x, y);
            uint32_t q = 0;
            for (int c = 0; c < 3; ++c) {
                const int v = std::clamp(static_cast<int>((p >> (8 * c)) & 0xFF) + delta(random), 0, 255);
                q |= static_cast<uint32_t>(v) << (8 * c);
            }
            s.setPixel(x, y, q);
        }
    }
    return s;
}

TEST(FastDigest, SmallestStretchPartnerIsTheEdgeOfTheRule)
{
    for (int h = 1; h <= 2000; ++h) {
        const int c = smallestStretchPartner(h);
        EXPECT_TRUE(sizesCanMatch(8, c, 8, h, true)) << h;
        if (c > 1) {
            EXPECT_FALSE(sizesCanMatch(8, c - 1, 8, h, true)) << h;
        }
    }
}

struct PairCase
{
    const char* name;
    int widthA, heightA, heightB;
    int spread; // jitter of the second picture
    uint8_t tolerance;
    bool ignoreStretch;
    bool someMatch; // whether the row's pairs are meant to match
    bool blocky = false; // flat blocks instead of noise
};

class DigestSoundness : public ::testing::TestWithParam<PairCase>
{ };

// For many random pairs: whenever CompareImage says "match", the digests must not rule the pair out,
// the index must find it, and equal row hashes must mean equal rows.
TEST_P(DigestSoundness, NeverRulesOutAMatch)
{
    const PairCase& c = GetParam();
    std::mt19937 random(1234);
    int matches = 0;
    int ruledOut = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const Surface a
            = c.blocky ? blockySurface(random, c.widthA, c.heightA) : randomSurface(random, c.widthA, c.heightA);
        const Surface b = jittered(random, withHeight(random, a, c.heightB), c.spread);
        const bool expected = CompareImage(a, b, c.tolerance, c.ignoreStretch);

        const FastDigest da = makeFastDigest(a);
        const FastDigest db = makeFastDigest(b);
        const bool sizes = sizesCanMatch(a.width(), a.height(), b.width(), b.height(), c.ignoreStretch);
        const bool may = sizes && digestsMayMatch(da, db, c.tolerance);
        if (expected) {
            ++matches;
            EXPECT_TRUE(may) << "trial " << trial;
        } else if (!may) {
            ++ruledOut;
        }
        if (sizes && digestsShowEqualRows(da, db)) {
            EXPECT_TRUE(CompareImage(a, b, 0, c.ignoreStretch)) << "equal hashes but different rows, trial " << trial;
        }

        FastMatchIndex index(c.tolerance, c.ignoreStretch);
        index.add(7, std::make_shared<FastDigest>(db));
        index.seal();
        bool found = false;
        index.forEachCandidate(da, [&](int id, bool) { found = found || id == 7; });
        if (expected) {
            EXPECT_TRUE(found) << "the index lost a match, trial " << trial;
        }
    }
    if (c.someMatch) {
        EXPECT_GT(matches, 0);
    } else {
        EXPECT_EQ(matches, 0);
    }
    (void)ruledOut;
}

INSTANTIATE_TEST_SUITE_P(Pairs, DigestSoundness,
    ::testing::Values(PairCase{"Identical", 16, 16, 16, 0, 0, true, true},
        PairCase{"JitterWithinTolerance", 16, 16, 16, 8, 8, true, true},
        PairCase{"JitterAtOne", 13, 9, 9, 1, 1, false, true},
        PairCase{"JitterPastTolerance", 16, 16, 16, 9, 8, true, false},
        PairCase{"TallerWithinAllowance", 8, 8, 10, 0, 0, true, true},
        PairCase{"TallerJittered", 33, 40, 50, 4, 4, true, true},
        PairCase{"ShorterJittered", 7, 64, 52, 8, 8, true, true},
        PairCase{"TallerPastAllowance", 8, 8, 11, 0, 0, true, false},
        PairCase{"HeightsDifferWithoutStretching", 8, 8, 9, 0, 0, false, false},
        PairCase{"HighTolerance", 9, 5, 6, 128, 128, true, true}, PairCase{"OneRow", 5, 1, 1, 2, 2, true, true},
        // Cells of 9 x 9 pixels, of 2 x 2, and of 32 x 32 read every fourth row and column.
        PairCase{"BlocksWithinTolerance", 72, 72, 72, 8, 8, true, true, true},
        PairCase{"BlocksAtHighTolerance", 72, 72, 80, 128, 128, true, true, true},
        PairCase{"BlocksOfANarrowPicture", 17, 40, 34, 3, 3, true, true, true},
        PairCase{"BlocksPastTolerance", 72, 64, 64, 20, 8, true, false, true},
        PairCase{"BlocksOfAWidePicture", 256, 100, 90, 60, 60, true, true, true}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST(FastDigest, OnePixelBeyondToleranceIsNotAMatchButStaysACandidate)
{
    std::mt19937 random(99);
    const Surface a = randomSurface(random, 64, 64);
    Surface b = a;
    const uint32_t p = b.pixel(40, 50);
    b.setPixel(40, 50, (p & 0xFFFF00) | ((p & 0xFF) >= 128 ? (p & 0xFF) - 9 : (p & 0xFF) + 9));
    EXPECT_FALSE(CompareImage(a, b, 8, true));
    EXPECT_TRUE(digestsMayMatch(makeFastDigest(a), makeFastDigest(b), 8));
    EXPECT_FALSE(digestsShowEqualRows(makeFastDigest(a), makeFastDigest(b)));
}

// Block sums come back whole from their packed form, on both sides of the 16-bit edge: a white picture's sum
// is its band's rows times its block's columns times 255.
TEST(FastDigest, BlockSumsHoldTheirFullValue)
{
    struct Case
    {
        int width, height;
        int band; // rows [2^(band-1), 2^band), band 0 the first row
        int narrowBands;
    };
    const Case cases[] = {
        {8, 256, 8, 9}, // 128 rows x 2 columns fit 16 bits
        {16, 256, 8, 8}, // 128 x 4 do not
        {64, 64, 5, 6}, // 16 rows x 16 columns fit, the 32 rows below them do not
        {64, 64, 6, 6}, {1024, 256, 0, 2}, // one row of 256 columns fits
        {1024, 256, 8, 2}, // 128 x 256
        {1023, 9, 3, 2}, // blocks of 255 and 256 columns
    };
    for (const Case& c : cases) {
        const FastDigest digest = makeFastDigest(Surface(c.width, c.height, 0xFFFFFF));
        EXPECT_EQ(digest.narrowBands, c.narrowBands) << c.width << "x" << c.height;
        const uint32_t rows = c.band == 0 ? 1u : 1u << (c.band - 1);
        for (int block = 0; block < FastDigest::kColumnBlocks; ++block) {
            for (int channel = 0; channel < 3; ++channel) {
                const auto k = static_cast<std::size_t>((c.band * FastDigest::kColumnBlocks + block) * 3 + channel);
                EXPECT_EQ(
                    digest.blockSum(k), rows * static_cast<uint32_t>(FastDigest::blockWidth(block, c.width)) * 255)
                    << c.width << "x" << c.height << " band " << c.band << " block " << block;
            }
        }
    }
}

// The column sums of the vector way equal the plain way's on spans of every length around its steps of
// eight pixels and its widening every 64 steps, from any start, bright rows (the lanes' limit) and noise, with
// a fourth byte that must be left out.
TEST(FastDigest, ColumnSumsAreThePlainSumsAtEveryLength)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> anyPixel;
    std::vector<uint32_t> noise(2100);
    for (uint32_t& p : noise)
        p = anyPixel(random);
    const std::vector<uint32_t>& noisy = noise;
    const std::vector<uint32_t> white(2100, 0xFFFFFFFFu);
    for (const std::vector<uint32_t>* row : {&noisy, &white}) {
        for (int begin : {0, 1, 3, 5}) {
            for (int length = 0; length <= 2048 + 17; length += length < 40 ? 1 : 7) {
                uint32_t plain[3] = {1, 2, 3};
                uint32_t sums[3] = {1, 2, 3};
                addColumnSumsPlain(row->data(), begin, begin + length, plain);
                addColumnSums(row->data(), begin, begin + length, sums);
                EXPECT_EQ(sums[0], plain[0]) << "from " << begin << ", " << length << " pixels";
                EXPECT_EQ(sums[1], plain[1]) << "from " << begin << ", " << length << " pixels";
                EXPECT_EQ(sums[2], plain[2]) << "from " << begin << ", " << length << " pixels";
            }
        }
    }
    uint32_t whiteSums[3] = {};
    addColumnSumsPlain(white.data(), 0, 1000, whiteSums);
    EXPECT_EQ(whiteSums[0], 255000u);
    EXPECT_EQ(whiteSums[2], 255000u);
}

TEST(FastDigest, EveryChangeOfOneByteChangesTheRowHashes)
{
    std::mt19937 random(3);
    for (const int width : {1, 2, 3, 8, 9, 17}) {
        const Surface a = randomSurface(random, width, 5);
        const FastDigest da = makeFastDigest(a);
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < width; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    Surface b = a;
                    b.setPixel(x, y, a.pixel(x, y) ^ (1u << (8 * channel)));
                    ASSERT_FALSE(digestsShowEqualRows(da, makeFastDigest(b)))
                        << "width " << width << " x " << x << " y " << y << " channel " << channel;
                }
            }
        }
        // Only the compared rows count: a change below them leaves the shorter partner's hash alone.
        Surface taller = withHeight(random, a, 6);
        EXPECT_TRUE(digestsShowEqualRows(da, makeFastDigest(taller)));
    }
}

TEST(FastDigest, UnrelatedPicturesOfOneSizeAreRuledOut)
{
    std::mt19937 random(5);
    // At tolerance 128 block sums let nearly everything through; the sampled pixels still tell them apart.
    for (const uint8_t tolerance : {8, 128}) {
        int ruledOut = 0;
        for (int k = 0; k < 50; ++k) {
            const Surface a = randomSurface(random, 32, 32);
            const Surface b = randomSurface(random, 32, 32);
            ASSERT_FALSE(CompareImage(a, b, tolerance, true));
            ruledOut += digestsMayMatch(makeFastDigest(a), makeFastDigest(b), tolerance) ? 0 : 1;
        }
        EXPECT_EQ(ruledOut, 50) << "tolerance " << tolerance;
    }
}

// A sampled pixel past the tolerance rules a pair out on its own; one that is within it, or lies below
// the shorter picture's rows, does not.
TEST(FastDigest, SampledPixelsRuleOutOnlyWhatTheComparisonWould)
{
    const int width = 64;
    const int column = FastDigest::sampleColumn(3, width);
    Surface a(width, 40, 0x808080);
    for (const int shift : {0, 8, 16}) { // blue, green, red: one of them differs by 127
        Surface b = a;
        b.setPixel(column, 16, 0x808080u | 0xFFu << shift);
        ASSERT_FALSE(CompareImage(a, b, 126, true));
        EXPECT_FALSE(digestsMayMatch(makeFastDigest(a), makeFastDigest(b), 126)) << shift;
        ASSERT_TRUE(CompareImage(a, b, 127, true));
        EXPECT_TRUE(digestsMayMatch(makeFastDigest(a), makeFastDigest(b), 127)) << shift;
    }

    // Row 32 is sampled in the taller picture only; the pair is compared on the top 30 rows.
    Surface shorter(width, 30, 0x808080);
    Surface taller(width, 36, 0x808080);
    taller.setPixel(column, 32, 0x000000);
    ASSERT_TRUE(CompareImage(shorter, taller, 0, true));
    EXPECT_TRUE(digestsMayMatch(makeFastDigest(shorter), makeFastDigest(taller), 0));
}

// Every cell holds the smallest and the largest colour byte of the rows and columns it reads (every
// cellStep-th from its first), the fourth byte left out: widths whose cells are one, two, three or more pixels
// of four wide, uneven cell edges, and pictures wide enough to read every second or fourth pixel.
TEST(FastDigest, CellsHoldTheExtremesOfThePixelsTheyRead)
{
    std::mt19937 random(31);
    std::uniform_int_distribution<uint32_t> anyPixel;
    for (const int width : {16, 17, 24, 31, 40, 64, 72, 100, 255, 256, 300, 520}) {
        const int height = 2 * width + 3;
        Surface surface(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                surface.setPixel(x, y, anyPixel(random) >> (x % 5 == 0 ? 0 : 4));
        const FastDigest digest = makeFastDigest(surface);
        const int tall = FastDigest::cellHeight(width);
        const int step = FastDigest::cellStep(width);
        ASSERT_EQ(digest.cellRows, std::min(FastDigest::kMostCellRows, height / tall)) << width;
        for (int r = 0; r < digest.cellRows; ++r) {
            for (int c = 0; c < FastDigest::kCellColumns; ++c) {
                uint8_t low = 0xFF, high = 0;
                for (int y = r * tall; y < (r + 1) * tall; y += step)
                    for (int x = c * width / FastDigest::kCellColumns; x < (c + 1) * width / FastDigest::kCellColumns;
                         x += step)
                        for (const int shift : {0, 8, 16}) {
                            const auto byte = static_cast<uint8_t>(surface.pixel(x, y) >> shift);
                            low = std::min(low, byte);
                            high = std::max(high, byte);
                        }
                const auto at = static_cast<std::size_t>(2 * (r * FastDigest::kCellColumns + c));
                EXPECT_EQ(digest.cells[at], low) << width << " wide, cell " << r << "," << c;
                EXPECT_EQ(digest.cells[at + 1], high) << width << " wide, cell " << r << "," << c;
            }
        }
    }
}

// A cell keeps the darkest and the brightest colour byte of its pixels: one dark pixel that no sample and no
// block sum sees rules a pair out at tolerance 128, unless it is within the tolerance or below the rows the
// pair is compared on.
TEST(FastDigest, CellsRuleOutADarkPixelThatNoSampleSees)
{
    const Surface white(72, 72, 0xFFFFFF);
    struct Case
    {
        const char* name;
        int height; // of the picture with the dark pixel
        int x, y;
        uint32_t colour;
        bool ruledOut;
    };
    const Case cases[] = {
        {"dark", 72, 5, 20, 0x000000, true},
        {"dark in one channel", 72, 40, 61, 0xFF00FF, true},
        {"within the tolerance", 72, 5, 20, 0x7F7F7F, false},
        {"below the rows compared", 80, 5, 75, 0x000000, false},
    };
    for (const Case& c : cases) {
        Surface dotted(72, c.height, 0xFFFFFF);
        dotted.setPixel(c.x, c.y, c.colour);
        ASSERT_EQ(CompareImage(white, dotted, 128, true), !c.ruledOut) << c.name;
        EXPECT_EQ(digestsMayMatch(makeFastDigest(white), makeFastDigest(dotted), 128), !c.ruledOut) << c.name;
    }
}

TEST(FastMatchIndex, ToleranceZeroFindsTwinsAcrossStretchedHeights)
{
    std::mt19937 random(17);
    const Surface base = randomSurface(random, 8, 8);
    FastMatchIndex index(0, true);
    // 8x8 twin, 8x10 with the same top rows (allowance 2), 8x11 (too tall), 8x8 different, 8x6 top rows.
    const std::vector<Surface> items = {base, withHeight(random, base, 10), withHeight(random, base, 11),
        randomSurface(random, 8, 8), withHeight(random, base, 6)};
    for (std::size_t k = 0; k < items.size(); ++k)
        index.add(static_cast<int>(k), std::make_shared<FastDigest>(makeFastDigest(items[k])));
    index.seal();
    std::set<int> found;
    index.forEachCandidate(makeFastDigest(base), [&](int id, bool equal) {
        EXPECT_TRUE(equal);
        found.insert(id);
    });
    EXPECT_EQ(found, (std::set<int>{0, 1, 4}));
    for (std::size_t k = 0; k < items.size(); ++k)
        EXPECT_EQ(found.count(static_cast<int>(k)) == 1, CompareImage(base, items[k], 0, true)) << k;
}

FastDigest digestKeeping(const Surface& surface, std::vector<int> partnerHeights)
{
    FastDigestBuilder builder(surface.width(), surface.height());
    for (int y = 0; y < surface.height(); ++y)
        builder.addRow(surface.row(y).data());
    return builder.finish(partnerHeights);
}

// A digest keeps the row hashes of its full height and of the partner heights asked for; a pair whose
// compared rows one side did not hash is still found at tolerance 0, for its pixels to decide, unless its
// digests prove a mismatch (the unrelated picture).
TEST(FastMatchIndex, ToleranceZeroFindsPairsWhoseRowsNoKeptHashTells)
{
    std::mt19937 random(23);
    const Surface shorter = randomSurface(random, 8, 8);
    const Surface taller = withHeight(random, shorter, 10); // same top 8 rows
    const Surface unrelated = withHeight(random, randomSurface(random, 8, 8), 10);
    struct Case
    {
        const char* name;
        std::vector<int> partners; // what the taller digests were made with
        bool tallerIndexed; // the taller pictures in the index, else the shorter one
        std::map<int, bool> visits; // id -> equalRows
    };
    const Case cases[] = {
        {"HashKeptTallerIndexed", {8}, true, {{1, true}}},
        {"HashKeptTallerQueried", {8}, false, {{1, true}}},
        {"NoHashTallerIndexed", {}, true, {{1, false}}},
        {"NoHashTallerQueried", {}, false, {{1, false}}},
        {"OtherHeightKept", {9}, true, {{1, false}}},
    };
    for (const Case& c : cases) {
        const FastDigest tallerDigest = digestKeeping(taller, c.partners);
        const FastDigest unrelatedDigest = digestKeeping(unrelated, c.partners);
        EXPECT_EQ(tallerDigest.topRowsHash(8) != nullptr, c.partners == std::vector<int>{8}) << c.name;
        ASSERT_NE(tallerDigest.topRowsHash(10), nullptr) << c.name;
        EXPECT_EQ(digestsKnowTopRows(tallerDigest, makeFastDigest(shorter)), c.partners == std::vector<int>{8});

        FastMatchIndex index(0, true);
        std::map<int, bool> visits;
        const auto record = [&](int id, bool equalRows) { visits.emplace(id, equalRows); };
        if (c.tallerIndexed) {
            index.add(1, std::make_shared<FastDigest>(tallerDigest));
            index.add(2, std::make_shared<FastDigest>(unrelatedDigest));
            index.seal();
            index.forEachCandidate(makeFastDigest(shorter), record);
        } else {
            index.add(1, std::make_shared<FastDigest>(makeFastDigest(shorter)));
            index.seal();
            index.forEachCandidate(tallerDigest, record);
        }
        EXPECT_EQ(visits, c.visits) << c.name;
    }
}

TEST(PictureSizes, GivesTheHeightsOfAWidthAndTellsWhenOneCameLate)
{
    PictureSizes sizes;
    sizes.note(8, 8);
    sizes.note(8, 12);
    sizes.note(8, 9);
    sizes.note(16, 10);
    EXPECT_EQ(sizes.heights(8, 8, 12), (std::vector<int>{8, 9}));
    EXPECT_EQ(sizes.heights(8, 9, 13), (std::vector<int>{9, 12}));
    EXPECT_EQ(sizes.heights(4, 0, 100), std::vector<int>{});
    EXPECT_TRUE(sizes.settled(8));
    sizes.note(8, 12); // a size seen before changes nothing
    EXPECT_TRUE(sizes.settled(8));
    sizes.note(8, 11); // new, after a digest of width 8 asked
    EXPECT_FALSE(sizes.settled(8));
    sizes.note(32, 5); // new, but no digest of width 32 was made yet
    EXPECT_TRUE(sizes.settled(32));
    EXPECT_TRUE(sizes.settled(16));
}

// A crowded index finds exactly the pairs that the pixel comparison accepts, whatever the tolerance: the
// sorted buckets may skip only textures whose sums are out of reach.
TEST(FastMatchIndex, FindsEveryMatchAmongManyOfOneSize)
{
    for (const uint8_t tolerance : {1, 8, 40, 128}) {
        std::mt19937 random(static_cast<unsigned>(tolerance));
        std::vector<Surface> indexed;
        for (int k = 0; k < 200; ++k) { // both heights' groups keyed
            const int height = k % 3 == 0 ? 18 : 16;
            indexed.push_back(k % 2 == 0 || indexed.empty()
                    ? randomSurface(random, 16, height)
                    : jittered(random, withHeight(random, indexed.back(), height), tolerance));
        }
        FastMatchIndex index(tolerance, true);
        for (std::size_t k = 0; k < indexed.size(); ++k)
            index.add(static_cast<int>(k), std::make_shared<FastDigest>(makeFastDigest(indexed[k])));
        index.seal();
        for (int q = 0; q < 40; ++q) {
            const Surface query = jittered(random, indexed[static_cast<std::size_t>(q)], tolerance / 2 + 1);
            std::set<int> found;
            index.forEachCandidate(makeFastDigest(query), [&](int id, bool) { found.insert(id); });
            for (std::size_t k = 0; k < indexed.size(); ++k) {
                if (CompareImage(query, indexed[k], tolerance, true)) {
                    EXPECT_EQ(found.count(static_cast<int>(k)), 1u) << "tolerance " << tolerance << " query " << q;
                }
            }
        }
    }
}

// A picture of the kind sprites and decals are: its top rows white (transparent over white), the rest random.
Surface whiteTopped(std::mt19937& random, int width, int height, int whiteRows)
{
    Surface s = randomSurface(random, width, height);
    for (int y = 0; y < std::min(whiteRows, height); ++y)
        for (int x = 0; x < width; ++x)
            s.setPixel(x, y, 0xFFFFFF);
    return s;
}

// A size group large enough to be keyed, whose top rows tell nothing apart: the index visits exactly the
// textures that a scan of every texture with the digest test would (the pairs of the index before keys),
// at every tolerance, with and without Ignore Stretching, and with digests that lack row hashes.
TEST(FastMatchIndex, KeyedGroupVisitsWhatAScanOfEveryTextureWould)
{
    for (const bool ignoreStretch : {false, true}) {
        for (const uint8_t tolerance : {0, 1, 8, 40, 128}) {
            std::mt19937 random(static_cast<unsigned>(tolerance) * 2 + (ignoreStretch ? 1 : 0));
            std::vector<std::shared_ptr<const FastDigest>> indexed;
            std::vector<Surface> pictures;
            for (int k = 0; k < 240; ++k) {
                const int height = k % 5 == 0 ? 18 : k % 7 == 0 ? 14 : 16;
                Surface s = k % 3 != 0 || pictures.empty()
                    ? whiteTopped(random, 16, height, 8)
                    : jittered(random, withHeight(random, pictures.back(), height), tolerance);
                // Some digests without the hashes of the shorter heights, as when those sizes came late.
                indexed.push_back(std::make_shared<FastDigest>(k % 4 == 0 ? digestKeeping(s, {}) : makeFastDigest(s)));
                pictures.push_back(std::move(s));
            }
            FastMatchIndex index(tolerance, ignoreStretch);
            for (std::size_t k = 0; k < indexed.size(); ++k)
                index.add(static_cast<int>(k), indexed[k]);
            index.seal();
            for (int q = 0; q < 60; ++q) {
                const Surface& near = pictures[static_cast<std::size_t>(q * 4 + 1)];
                const Surface query = q % 2 == 0 ? jittered(random, near, tolerance) : near;
                const FastDigest digest = q % 3 == 0 ? digestKeeping(query, {}) : makeFastDigest(query);
                std::map<int, bool> expected;
                for (std::size_t k = 0; k < indexed.size(); ++k) {
                    const FastDigest& item = *indexed[k];
                    if (!sizesCanMatch(digest.width, digest.height, item.width, item.height, ignoreStretch))
                        continue;
                    const bool equal = digestsShowEqualRows(digest, item);
                    const bool may = digestsMayMatch(digest, item, tolerance);
                    if (tolerance > 0 ? may : equal || (!digestsKnowTopRows(digest, item) && may))
                        expected.emplace(static_cast<int>(k), equal);
                }
                std::map<int, bool> found;
                index.forEachCandidate(digest, [&](int id, bool equal) {
                    EXPECT_TRUE(found.emplace(id, equal).second) << "visited twice: " << id;
                });
                EXPECT_EQ(found, expected)
                    << "tolerance " << int{tolerance} << " stretch " << ignoreStretch << " query " << q;
            }
        }
    }
}

// The keys of a group are what tells its pictures apart: never the rows they all share, never rows that a
// partner height lacks, and none at all when every picture is the same.
TEST(DigestKeys, ChosenWhereThePicturesDiffer)
{
    std::mt19937 random(3);
    std::vector<FastDigest> differing;
    std::vector<FastDigest> same;
    const Surface one = whiteTopped(random, 16, 16, 8);
    for (int k = 0; k < 100; ++k) {
        differing.push_back(makeFastDigest(whiteTopped(random, 16, 16, 8)));
        same.push_back(makeFastDigest(one));
    }
    const auto pointers = [](const std::vector<FastDigest>& digests) {
        std::vector<const FastDigest*> out;
        for (const FastDigest& d : digests)
            out.push_back(&d);
        return out;
    };
    for (const uint8_t tolerance : {0, 8, 128}) {
        for (const int partnerRows : {16, 13}) {
            const std::vector<int> keys = digestkeys::choose(pointers(differing), partnerRows, 16, tolerance, 3);
            ASSERT_FALSE(keys.empty()) << int{tolerance};
            EXPECT_LE(keys.size(), 3u);
            EXPECT_TRUE(digestkeys::withinRows(keys.front(), 16, partnerRows)) << "the keys every partner has lead";
            for (const int k : keys) {
                EXPECT_TRUE(digestkeys::withinRows(k, 16, 16)) << k;
                EXPECT_FALSE(digestkeys::withinRows(k, 16, 8)) << "a key in the white rows: " << k;
            }
        }
        EXPECT_TRUE(digestkeys::choose(pointers(same), 16, 16, tolerance, 3).empty());
    }
}

// Cleared a few textures at a time, an index ends empty, finds nothing, and holds none of its digests.
TEST(FastMatchIndex, ClearedStepByStepLetsGoOfEverything)
{
    for (const uint8_t tolerance : {0, 8}) {
        std::mt19937 random(5);
        FastMatchIndex index(tolerance, true);
        std::vector<std::shared_ptr<FastDigest>> digests;
        const Surface first = randomSurface(random, 8, 8);
        for (int k = 0; k < 9; ++k) {
            const Surface s = k == 0 ? first : randomSurface(random, 4 << (k % 3), 8 + k % 2);
            digests.push_back(std::make_shared<FastDigest>(makeFastDigest(s)));
            index.add(k, digests.back());
        }
        index.seal();
        int calls = 1;
        while (!index.clearSome(2))
            ASSERT_LT(++calls, 20);
        EXPECT_GE(calls, tolerance == 0 ? 5 : 4) << "more than two textures went in one step";
        for (const auto& digest : digests)
            EXPECT_EQ(digest.use_count(), 1);
        bool found = false;
        index.forEachCandidate(makeFastDigest(first), [&](int, bool) { found = true; });
        EXPECT_FALSE(found);
    }
}

} // namespace
