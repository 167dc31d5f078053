#include "TestImages.h"

#include "png/cPNG.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The file-level rules: chunk order, lengths, the header, the palette and transparency rules, and the
// refusals that keep a crafted file from sizing buffers or running long.

namespace {

struct RuleCase
{
    std::string name;
    std::function<std::vector<uint8_t>()> build;
    PngError expected;
};

std::ostream& operator<<(std::ostream& os, const RuleCase& c)
{
    return os << c.name;
}

std::vector<uint8_t> greyFile(std::function<void(PngBuilder&)> beforeIdat, std::function<void(PngBuilder&)> after)
{
    PngBuilder b;
    b.ihdr(2, 2, 8, 0);
    if (beforeIdat)
        beforeIdat(b);
    b.idat(greyData());
    if (after)
        after(b);
    b.iend();
    return b.bytes();
}

std::vector<uint8_t> paletteFile(
    int depth, std::vector<uint8_t> plte, std::vector<uint8_t> trns, bool trnsFirst = false)
{
    PngBuilder b;
    b.ihdr(2, 2, static_cast<uint8_t>(depth), 3);
    if (trnsFirst && !trns.empty())
        b.trns(trns);
    if (!plte.empty())
        b.plte(plte);
    if (!trnsFirst && !trns.empty())
        b.trns(trns);
    b.idat(plainImageData(2, 2, depth, 0)).iend();
    return b.bytes();
}

std::vector<uint8_t> headerOnly(
    int32_t w, int32_t h, int depth, int ct, int interlace = 0, int comp = 0, int filter = 0)
{
    PngBuilder b;
    b.ihdr(w, h, static_cast<uint8_t>(depth), static_cast<uint8_t>(ct), static_cast<uint8_t>(interlace),
        static_cast<uint8_t>(comp), static_cast<uint8_t>(filter));
    b.idat(greyData()).iend();
    return b.bytes();
}

std::vector<uint8_t> grey2x2WithStream(const std::vector<uint8_t>& raw)
{
    return PngBuilder().ihdr(2, 2, 8, 0).idat(zlibCompress(raw)).iend().bytes();
}

const std::vector<RuleCase>& ruleCases()
{
    static const std::vector<RuleCase> cases = {
        {"ValidMinimal", [] { return greyFile({}, {}); }, PngError::None},
        {"BadSignature",
            [] {
                auto f = greyFile({}, {});
                f[1] = 'Q';
                return f;
            },
            PngError::BadSignature},
        {"SignatureOnly", [] { return PngBuilder().bytes(); }, PngError::MissingIend},
        {"NoIhdrAtAll",
            [] {
                return PngBuilder().chunk("tEXt", bytesOf({'a', 0, 'b'})).idat(greyData()).iend().bytes();
            },
            PngError::MissingIhdr},
        {"IhdrNotFirst",
            [] {
                PngBuilder b;
                b.chunk("tEXt", bytesOf({'a', 0, 'b'})).ihdr(2, 2, 8, 0).idat(greyData()).iend();
                return b.bytes();
            },
            PngError::MissingIhdr},
        {"SecondIhdr", [] { return greyFile([](PngBuilder& b) { b.ihdr(2, 2, 8, 0); }, {}); }, PngError::IhdrNotFirst},
        {"IhdrLength12",
            [] {
                return PngBuilder()
                    .chunk("IHDR", bytesOf({0, 0, 0, 2, 0, 0, 0, 2, 8, 0, 0, 0}))
                    .idat(greyData())
                    .iend()
                    .bytes();
            },
            PngError::IhdrBadLength},
        {"IhdrLength14",
            [] {
                return PngBuilder()
                    .chunk("IHDR", bytesOf({0, 0, 0, 2, 0, 0, 0, 2, 8, 0, 0, 0, 0, 0}))
                    .idat(greyData())
                    .iend()
                    .bytes();
            },
            PngError::IhdrBadLength},
        {"WidthZero", [] { return headerOnly(0, 2, 8, 0); }, PngError::BadDimensions},
        {"HeightNegative", [] { return headerOnly(2, -2, 8, 0); }, PngError::BadDimensions},
        {"ColorType1", [] { return headerOnly(2, 2, 8, 1); }, PngError::BadColorTypeOrDepth},
        {"PaletteDepth16", [] { return headerOnly(2, 2, 16, 3); }, PngError::BadColorTypeOrDepth},
        {"RgbDepth4", [] { return headerOnly(2, 2, 4, 2); }, PngError::BadColorTypeOrDepth},
        {"GreyDepth3", [] { return headerOnly(2, 2, 3, 0); }, PngError::BadColorTypeOrDepth},
        {"CompressionMethod1", [] { return headerOnly(2, 2, 8, 0, 0, 1); }, PngError::BadCompressionMethod},
        {"FilterMethod1", [] { return headerOnly(2, 2, 8, 0, 0, 0, 1); }, PngError::BadFilterMethod},
        {"InterlaceMethod2", [] { return headerOnly(2, 2, 8, 0, 2); }, PngError::BadInterlaceMethod},
        {"Width32768", [] { return headerOnly(32768, 1, 8, 0); }, PngError::TooWide},
        {"Height32768", [] { return headerOnly(1, 32768, 8, 0); }, PngError::TooTall},
        {"Claims32767Squared",
            [] {
                // About 100 KB of real image data behind a header far past the pixel limit.
                std::vector<uint8_t> noise(100000);
                for (std::size_t i = 0; i < noise.size(); ++i)
                    noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
                return PngBuilder().ihdr(32767, 32767, 8, 6).idat(noise).iend().bytes();
            },
            PngError::TooLarge},
        {"PaletteImageWithoutPlte", [] { return paletteFile(8, {}, {}); }, PngError::MissingPlte},
        {"GreyWithPlte",
            [] {
                return greyFile([](PngBuilder& b) { b.plte(bytesOf({1, 2, 3})); }, {});
            },
            PngError::PlteNotAllowed},
        {"Plte256EntriesAtDepth4", [] { return paletteFile(4, std::vector<uint8_t>(768, 7), {}); },
            PngError::PlteTooManyEntries},
        {"Plte256EntriesAtDepth8", [] { return paletteFile(8, std::vector<uint8_t>(768, 7), {}); }, PngError::None},
        {"PlteLength4", [] { return paletteFile(8, std::vector<uint8_t>(4, 7), {}); }, PngError::PlteBadLength},
        {"PlteTwice",
            [] {
                return PngBuilder()
                    .ihdr(2, 2, 8, 3)
                    .plte(bytesOf({1, 2, 3}))
                    .plte(bytesOf({1, 2, 3}))
                    .idat(plainImageData(2, 2, 8, 0))
                    .iend()
                    .bytes();
            },
            PngError::PlteDuplicate},
        {"PlteAfterIdat",
            [] {
                return PngBuilder()
                    .ihdr(2, 2, 8, 2)
                    .idat(plainImageData(2, 2, 24))
                    .plte(bytesOf({1, 2, 3}))
                    .iend()
                    .bytes();
            },
            PngError::PlteAfterIdat},
        {"Rgb16WithFullPlte",
            [] {
                return PngBuilder()
                    .ihdr(2, 2, 16, 2)
                    .plte(std::vector<uint8_t>(3 * 65536, 9))
                    .idat(plainImageData(2, 2, 48))
                    .iend()
                    .bytes();
            },
            PngError::None},
        {"TrnsAfterIdat", [] { return greyFile({}, [](PngBuilder& b) {
                                   b.trns(bytesOf({0, 1}));
                               }); },
            PngError::TrnsAfterIdat},
        {"TrnsInGreyAlpha",
            [] {
                return PngBuilder()
                    .ihdr(2, 2, 8, 4)
                    .trns(bytesOf({0, 1}))
                    .idat(plainImageData(2, 2, 16))
                    .iend()
                    .bytes();
            },
            PngError::TrnsNotAllowed},
        {"TrnsInRgba",
            [] {
                return PngBuilder()
                    .ihdr(2, 2, 8, 6)
                    .trns(bytesOf({0, 1}))
                    .idat(plainImageData(2, 2, 32))
                    .iend()
                    .bytes();
            },
            PngError::TrnsNotAllowed},
        {"TrnsLongerThanPalette",
            [] {
                return paletteFile(8, bytesOf({1, 2, 3, 4, 5, 6}), bytesOf({0, 0, 0}));
            },
            PngError::TrnsTooLong},
        {"TrnsShorterThanPalette",
            [] {
                return paletteFile(8, bytesOf({1, 2, 3, 4, 5, 6}), bytesOf({0}));
            },
            PngError::None},
        {"TrnsBeforePlte",
            [] {
                return paletteFile(8, bytesOf({1, 2, 3}), bytesOf({0}), true);
            },
            PngError::TrnsWithoutPlte},
        {"BkgdBeforePlte",
            [] {
                return PngBuilder()
                    .ihdr(2, 2, 8, 3)
                    .chunk("bKGD", bytesOf({0}))
                    .plte(bytesOf({1, 2, 3}))
                    .idat(plainImageData(2, 2, 8, 0))
                    .iend()
                    .bytes();
            },
            PngError::BkgdWithoutPlte},
        {"BkgdAfterIdat", [] { return greyFile({}, [](PngBuilder& b) {
                                   b.chunk("bKGD", bytesOf({0, 1}));
                               }); },
            PngError::BkgdAfterIdat},
        {"IdatTextIdat",
            [] {
                auto data = greyData();
                return PngBuilder()
                    .ihdr(2, 2, 8, 0)
                    .idat(std::span(data).first(5))
                    .chunk("tEXt", bytesOf({'a', 0}))
                    .idat(std::span(data).subspan(5))
                    .iend()
                    .bytes();
            },
            PngError::IdatNotConsecutive},
        {"IdatIdatTextIend",
            [] {
                auto data = greyData();
                return PngBuilder()
                    .ihdr(2, 2, 8, 0)
                    .idat(std::span(data).first(5))
                    .idat(std::span(data).subspan(5))
                    .chunk("tEXt", bytesOf({'a', 0}))
                    .iend()
                    .bytes();
            },
            PngError::None},
        {"UnknownAncillary", [] { return greyFile([](PngBuilder& b) { b.chunk("zzZz", bytesOf({1})); }, {}); },
            PngError::None},
        // The reserved bit (third letter lower case) refuses even an ancillary chunk.
        {"AncillaryWithReservedBit", [] { return greyFile([](PngBuilder& b) { b.chunk("zzzz", bytesOf({1})); }, {}); },
            PngError::ReservedBitSet},
        {"UnknownCritical", [] { return greyFile([](PngBuilder& b) { b.chunk("ZZZZ", bytesOf({1})); }, {}); },
            PngError::UnknownCriticalChunk},
        {"ReservedBitSet", [] { return PngBuilder().ihdr(2, 2, 8, 0).chunk("IDaT", greyData()).iend().bytes(); },
            PngError::ReservedBitSet},
        {"ExtraByteAfterIend",
            [] {
                auto f = greyFile({}, {});
                f.push_back(0);
                return f;
            },
            PngError::TrailingData},
        {"BadCrcEverywhere",
            [] {
                return PngBuilder()
                    .chunkBadCrc("IHDR", bytesOf({0, 0, 0, 2, 0, 0, 0, 2, 8, 0, 0, 0, 0}))
                    .chunkBadCrc("IDAT", greyData())
                    .chunkBadCrc("IEND")
                    .bytes();
            },
            PngError::None},
        {"CutInsideIdat",
            [] {
                auto f = greyFile({}, {});
                f.resize(f.size() - 16);
                return f;
            },
            PngError::ChunkPastEnd},
        {"EndsWithoutIend", [] { return PngBuilder().ihdr(2, 2, 8, 0).idat(greyData()).bytes(); },
            PngError::MissingIend},
        {"NegativeLength",
            [] { return PngBuilder().ihdr(2, 2, 8, 0).chunkDeclaring(0x80000000u, "IDAT", greyData()).iend().bytes(); },
            PngError::NegativeChunkLength},
        {"ChunkClaims2GB",
            [] { return PngBuilder().ihdr(2, 2, 8, 0).chunkDeclaring(0x7FFFFFF0u, "IDAT", greyData()).iend().bytes(); },
            PngError::ChunkPastEnd},
        {"LengthOneTooLong",
            [] {
                auto data = greyData();
                return PngBuilder()
                    .ihdr(2, 2, 8, 0)
                    .idat(data)
                    .chunkDeclaring(1, "IEND", {}, pngCrc("IEND", {}))
                    .bytes();
            },
            PngError::ChunkPastEnd},
        {"NoIdat", [] { return PngBuilder().ihdr(2, 2, 8, 0).iend().bytes(); }, PngError::MissingIdat},
        {"TenThousandEmptyIdat",
            [] {
                PngBuilder b;
                b.ihdr(16, 16, 8, 6);
                for (int i = 0; i < 10000; ++i)
                    b.chunk("IDAT");
                return b.iend().bytes();
            },
            PngError::InflateFailed},
        {"StreamInflatesFarPastExpected", [] { return grey2x2WithStream(std::vector<uint8_t>(8u << 20, 0)); },
            PngError::InflateFailed},
        {"StreamOneByteTooLong",
            [] {
                return grey2x2WithStream(bytesOf({0, 1, 2, 0, 3, 4, 9}));
            },
            PngError::InflateFailed},
        {"StreamExact",
            [] {
                return grey2x2WithStream(bytesOf({0, 1, 2, 0, 3, 4}));
            },
            PngError::None},
        {"StreamOneByteShort",
            [] {
                return grey2x2WithStream(bytesOf({0, 1, 2, 0, 3}));
            },
            PngError::None},
        {"StreamEmpty", [] { return grey2x2WithStream({}); }, PngError::InflateFailed},
        {"StreamBroken",
            [] {
                auto z = zlibCompress(bytesOf({0, 1, 2, 0, 3, 4}));
                z[z.size() - 1] ^= 0xFF; // Adler-32 no longer matches
                return PngBuilder().ihdr(2, 2, 8, 0).idat(z).iend().bytes();
            },
            PngError::InflateFailed},
    };
    return cases;
}

class ChunkRules : public testing::TestWithParam<RuleCase>
{ };

TEST_P(ChunkRules, GivesTheDetailedReasonAndItsCode)
{
    const RuleCase& c = GetParam();
    const std::vector<uint8_t> file = c.build();
    cPNG png;
    const int code = png.LoadPNGData(file);
    EXPECT_EQ(png.lastError(), c.expected) << "got: " << pngErrorText(png.lastError());
    EXPECT_EQ(code, c.expected == PngError::None ? 0 : 3);
    if (c.expected == PngError::None)
        EXPECT_FALSE(png.image().isEmpty());
    else
        EXPECT_TRUE(png.image().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Decoder, ChunkRules, testing::ValuesIn(ruleCases()),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST(ResultCodes, MapInOnePlace)
{
    EXPECT_EQ(pngResultCode(PngError::None), 0);
    EXPECT_EQ(pngResultCode(PngError::FileMissing), 1);
    EXPECT_EQ(pngResultCode(PngError::CannotOpen), 2);
    for (PngError e : {PngError::BadSignature, PngError::ChunkPastEnd, PngError::MissingIhdr, PngError::TooWide,
             PngError::InflateFailed, PngError::MissingIdat, PngError::TrailingData, PngError::OutOfMemory})
        EXPECT_EQ(pngResultCode(e), 3) << pngErrorText(e);
}

} // namespace
