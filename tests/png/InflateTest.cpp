// The inflate step accepts exactly the streams that zlib's uncompress() accepts, with the same bytes out,
// and its own Adler-32 agrees with zlib's on every length and content.
#include "png/Inflate.h"
#include "png/Adler32.h"
#include "png/InflateEngines.h"
#include "png/cPNG.h"
#include "support/TempFolder.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> randomBytes(std::mt19937& random, std::size_t n, int distinct)
{
    std::uniform_int_distribution<int> byte(0, distinct - 1);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(byte(random));
    return bytes;
}

// Bytes whose literal and distance codes run longer than the inflater's first tables look up: byte values of
// falling frequency (rare ones get codes of 12 to 15 bits), and repeats from distances of falling frequency
// over the whole window.
std::vector<uint8_t> skewedBytes(std::mt19937& random, std::size_t n)
{
    std::geometric_distribution<int> value(0.06);
    std::geometric_distribution<int> distanceBits(0.35);
    std::uniform_int_distribution<int> length(3, 40);
    std::vector<uint8_t> bytes;
    bytes.reserve(n);
    while (bytes.size() < n) {
        if (bytes.size() > 64 && random() % 3 == 0) {
            const std::size_t back = std::min<std::size_t>(
                bytes.size(), std::size_t{1} + random() % (std::size_t{2} << std::min(distanceBits(random), 14)));
            for (int k = length(random); k > 0 && bytes.size() < n; --k)
                bytes.push_back(bytes[bytes.size() - back]);
        } else {
            bytes.push_back(static_cast<uint8_t>(std::min(value(random), 255)));
        }
    }
    return bytes;
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& data, int level, int strategy)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// What uncompress() makes of a stream with room for `room` bytes: the bytes, or nothing when it refuses.
std::optional<std::vector<uint8_t>> byZlib(const std::vector<uint8_t>& stream, std::size_t room)
{
    std::vector<uint8_t> out(std::max<std::size_t>(room, 1));
    uLongf produced = static_cast<uLongf>(room);
    if (uncompress(out.data(), &produced, stream.data(), static_cast<uLong>(stream.size())) != Z_OK || produced < 1)
        return std::nullopt;
    out.resize(produced);
    return out;
}

std::optional<std::vector<uint8_t>> byUs(const std::vector<uint8_t>& stream, std::size_t room)
{
    InflatedData data;
    if (!InflateData(stream, room, data))
        return std::nullopt;
    return std::vector<uint8_t>(data.bytes.get(), data.bytes.get() + data.produced);
}

// By every way this processor runs.
TEST(Adler32, AgreesWithZlibOnEveryLengthAndContent)
{
    for (const VectorWay way : {VectorWay::Plain, VectorWay::Sse2, VectorWay::Avx}) {
        if (!vectorWayRuns(way))
            continue;
        std::mt19937 random(3);
        for (const std::size_t n :
            {0, 1, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 255, 5551, 5552, 5553, 11104, 11120, 65543, 300001}) {
            const std::string at = "way " + std::to_string(static_cast<int>(way)) + ", " + std::to_string(n) + " bytes";
            for (const int distinct : {2, 256}) {
                const auto bytes = randomBytes(random, n, distinct);
                EXPECT_EQ(Adler32By(way, bytes), adler32(1, bytes.data(), static_cast<uInt>(n))) << at;
            }
            // The largest sums: every byte 255.
            const std::vector<uint8_t> full(n, 0xFF);
            EXPECT_EQ(Adler32By(way, full), adler32(1, full.data(), static_cast<uInt>(n))) << at;
            // Continued from where another piece left off, from a start with both halves near the base.
            // (zlib takes a null buffer as a request for the first value, so it gets a real one.)
            const uint32_t start = (65520u << 16) | 65519u;
            const uint8_t none = 0;
            EXPECT_EQ(Adler32By(way, full, start), adler32(start, n == 0 ? &none : full.data(), static_cast<uInt>(n)))
                << at;
        }
    }
    EXPECT_EQ(Adler32(std::vector<uint8_t>(100, 7)), adler32(1, std::vector<uint8_t>(100, 7).data(), 100));
}

TEST(InflateData, AcceptsWhatUncompressAccepts)
{
    std::mt19937 random(11);
    for (const std::size_t n : {1, 7, 100, 5553, 70000}) {
        for (const int distinct : {1, 4, 256}) {
            const auto data = randomBytes(random, n, distinct);
            for (const auto& [level, strategy] :
                std::vector<std::pair<int, int>>{{0, Z_DEFAULT_STRATEGY}, {1, Z_DEFAULT_STRATEGY}, {6, Z_FILTERED},
                    {9, Z_DEFAULT_STRATEGY}, {6, Z_HUFFMAN_ONLY}, {6, Z_RLE}, {6, Z_FIXED}}) {
                auto stream = deflated(data, level, strategy);
                ASSERT_EQ(byUs(stream, n), data) << n << " " << level << " " << strategy;
                EXPECT_EQ(byUs(stream, n + 10), data); // room to spare: the short output is taken
                if (n > 1) {
                    EXPECT_FALSE(byUs(stream, n - 1).has_value()); // more than the room: refused
                }
                // Every check byte matters.
                for (std::size_t k = stream.size() - 4; k < stream.size(); ++k) {
                    auto broken = stream;
                    broken[k] ^= 0x01;
                    EXPECT_FALSE(byUs(broken, n)) << "check byte " << k;
                }
                // Whatever follows the stream is not read.
                auto followed = stream;
                followed.insert(followed.end(), {1, 2, 3, 4, 5});
                EXPECT_EQ(byUs(followed, n), byZlib(followed, n));
            }
        }
    }
}

// Streams as encoders write them go through the whole-buffer inflater itself, not through zlib behind it, codes
// of every length among them: it takes each one with the bytes zlib makes, whether the room fits it exactly or has
// bytes to spare, and refuses one that would overrun the room.
TEST(InflateData, TheWholeBufferInflaterTakesWhatEncodersWrite)
{
    std::mt19937 random(5);
    std::unique_ptr<FastInflaterState, FastInflaterStateFree> state;
    for (const std::size_t n : {1, 300, 70000, 200000}) {
        const auto data = n > 70000 ? skewedBytes(random, n) : randomBytes(random, n, 5);
        for (const int strategy : {Z_DEFAULT_STRATEGY, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
            for (const int level : {0, 1, 9}) {
                const auto stream = deflated(data, level, strategy);
                for (const std::size_t room : {n, n + 10, n - 1}) {
                    std::vector<uint8_t> out(std::max<std::size_t>(room, 1), 0xA5);
                    std::size_t produced = 0;
                    const bool taken = inflateFast(stream, out.data(), room, state, produced);
                    if (room < n) {
                        EXPECT_FALSE(taken) << n << " " << level << " " << strategy;
                        continue;
                    }
                    ASSERT_TRUE(taken) << n << " " << level << " " << strategy << " room " << room;
                    out.resize(produced);
                    EXPECT_EQ(out, data) << n << " " << level << " " << strategy << " room " << room;
                }
            }
        }
    }
}

// A stream that holds no byte at all is refused, whichever inflater reads it.
TEST(InflateData, RefusesAStreamOfNothing)
{
    for (const int level : {0, 6}) {
        const auto stream = deflated({}, level, Z_DEFAULT_STRATEGY);
        EXPECT_EQ(byUs(stream, 1), std::nullopt);
        EXPECT_EQ(byUs(stream, 100), std::nullopt);
        EXPECT_EQ(byZlib(stream, 100), std::nullopt);
    }
}

TEST(InflateData, RefusesWhatUncompressRefuses)
{
    // Every cut and many one-byte changes of small streams, judged by uncompress() and by us.
    std::mt19937 random(29);
    for (int round = 0; round < 40; ++round) {
        const auto data = randomBytes(random, 1 + round * 37, round % 2 == 0 ? 3 : 256);
        const auto stream = deflated(data, round % 10, round % 3 == 0 ? Z_FIXED : Z_DEFAULT_STRATEGY);
        for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
            const std::vector<uint8_t> head(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
            ASSERT_EQ(byUs(head, data.size()), byZlib(head, data.size())) << round << " cut " << cut;
        }
        std::uniform_int_distribution<std::size_t> at(0, stream.size() - 1);
        std::uniform_int_distribution<int> bit(0, 7);
        for (int change = 0; change < 60; ++change) {
            auto changed = stream;
            changed[at(random)] ^= static_cast<uint8_t>(1 << bit(random));
            ASSERT_EQ(byUs(changed, data.size()), byZlib(changed, data.size())) << round << " change " << change;
        }
    }
}

// The crafted files of tests/fixtures/inflate (make_fixtures.py): each breaks one rule of the deflate format
// that zlib's inflate enforces and a lenient inflater does not, with the check value of the lenient reading.
// Both builds refuse every one, as zlib does; an inflater that let one through loaded a picture that the
// Windows build refused, and Delete trashed it as a match.
class CraftedStreams : public ::testing::TestWithParam<const char*>
{ };

// The image data of a PNG file: its IDAT chunks, one after the other.
std::vector<uint8_t> imageData(const std::string& file)
{
    std::vector<uint8_t> data;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(file[at + k])); };
        const std::size_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (file.compare(at + 4, 4, "IDAT") == 0)
            data.insert(data.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        at += 12 + length;
    }
    return data;
}

TEST_P(CraftedStreams, AreRefusedAsZlibRefusesThem)
{
    const std::string path = fixtureFile(std::string("inflate/") + GetParam() + ".png");
    const std::vector<uint8_t> stream = imageData(readFileBytes(path));
    ASSERT_FALSE(stream.empty()) << path;
    constexpr std::size_t kRoom = 1 << 17;
    EXPECT_EQ(byZlib(stream, kRoom), std::nullopt); // what the file is made to show
    EXPECT_EQ(byUs(stream, kRoom), std::nullopt);
    std::vector<uint8_t> out(kRoom);
    std::unique_ptr<FastInflaterState, FastInflaterStateFree> state;
    std::size_t produced = 0;
    EXPECT_FALSE(inflateFast(stream, out.data(), kRoom, state, produced));
    cPNG png;
    EXPECT_NE(png.LoadPNGFile(path), 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CraftedStreams,
    ::testing::Values("dynamic-hlit-287", "dynamic-hlit-288", "dynamic-hdist-31", "dynamic-hdist-32",
        "fixed-length-286", "fixed-length-287", "fixed-distance-30", "fixed-distance-31", "one-code-literal-unused",
        "one-code-distance-unused", "empty-distance-used", "repeat-16-past-the-codes", "repeat-17-past-the-codes",
        "repeat-18-past-the-codes"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        std::string name = info.param;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
