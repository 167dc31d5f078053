#include "ReferenceModel.h"
#include "TestImages.h"

#include "platform/Surface.h"
#include "png/cPNG.h"

#include <gtest/gtest.h>

#include <random>

// Damaged and random input: every load either succeeds with a drawable image or is refused with code 3
// and a reason, and never touches memory it should not (this is what the sanitizer build checks).

namespace {

void expectSoundLoad(cPNG& png, const std::vector<uint8_t>& file, const std::string& what)
{
    const int code = png.LoadPNGData(file);
    ASSERT_TRUE(code == 0 || code == 3) << what;
    if (code == 3) {
        EXPECT_NE(png.lastError(), PngError::None) << what;
        return;
    }
    const DecodedImage& img = png.image();
    ASSERT_EQ(img.header.width, png.Width()) << what;
    ASSERT_EQ(img.header.height, png.Height()) << what;
    ASSERT_EQ(img.pixels.size(), static_cast<std::size_t>(img.rowStride() * img.header.height)) << what;
    Surface s(png.Width() + 2, png.Height() + 2);
    png.DrawToDC(s, -1, 1);
}

TEST(Robustness, DamagedFilesAreRefusedOrDecoded)
{
    std::mt19937 rng(77);
    std::vector<std::vector<uint8_t>> seeds;
    for (int ct : {0, 2, 3, 4, 6}) {
        for (bool adam7 : {false, true}) {
            PngEncodeOptions o;
            o.interlaced = adam7;
            o.filter = PngEncodeOptions::kCycleFilters;
            seeds.push_back(
                encodePng(randomPixels(13, 7, ct, ct == 3 ? 4 : 8, 9u + ct, ct == 3 ? 9 : 0, ct == 3 ? 4 : 0), o));
        }
    }
    cPNG png;
    for (const auto& seed : seeds) {
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> f = seed;
            switch (round % 3) {
            case 0: // flip a few bytes anywhere after the signature
                for (int k = 0; k < 1 + round % 4; ++k)
                    f[8 + rng() % (f.size() - 8)] ^= static_cast<uint8_t>(1 + rng() % 255);
                break;
            case 1: // cut
                f.resize(8 + rng() % (f.size() - 8));
                break;
            default: // overwrite a 32-bit field with an extreme value
            {
                const std::size_t at = 8 + rng() % (f.size() - 12);
                const uint32_t v = round % 2 ? 0xFFFFFFFFu : 0x7FFFFFFFu;
                for (int b = 0; b < 4; ++b)
                    f[at + b] = static_cast<uint8_t>(v >> (24 - 8 * b));
            } break;
            }
            expectSoundLoad(png, f, "round " + std::to_string(round));
        }
    }
}

// Random image data of the right size under every header: any filter byte, any samples.
TEST(Robustness, RandomImageDataDecodesUnderEveryHeader)
{
    std::mt19937 rng(78);
    cPNG png;
    for (int ct : {0, 2, 3, 4, 6}) {
        for (int depth : {1, 2, 4, 8, 16}) {
            for (int interlace : {0, 1}) {
                for (int w : {1, 3, 9, 17}) {
                    const int h = 1 + static_cast<int>(rng() % 9);
                    PngBuilder b;
                    b.ihdr(
                        w, h, static_cast<uint8_t>(depth), static_cast<uint8_t>(ct), static_cast<uint8_t>(interlace));
                    if (ct == 3 && depth <= 8) {
                        b.plte(std::vector<uint8_t>(3 * (1 + rng() % 5), 200));
                        b.trns(bytesOf({0}));
                    }
                    // Enough random bytes for any layout of this size; the surplus makes the stream too long
                    // for most, so also try the exact prefix lengths the stream is cut to.
                    std::vector<uint8_t> raw(static_cast<std::size_t>(h) * (w * 8 + 1) * 2);
                    for (auto& v : raw)
                        v = static_cast<uint8_t>(rng());
                    for (std::size_t keep : {raw.size(), raw.size() / 4, raw.size() / 9, std::size_t{3}}) {
                        PngBuilder file = b;
                        file.idat(zlibCompress(std::span(raw).first(keep))).iend();
                        expectSoundLoad(png, file.bytes(),
                            "ct " + std::to_string(ct) + " depth " + std::to_string(depth) + " w " + std::to_string(w));
                    }
                }
            }
        }
    }
}

} // namespace
