#include "ReferenceModel.h"
#include "TestImages.h"

#include "platform/Surface.h"
#include "png/cPNG.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// The object's life across loads, its file-level result codes, the chunk table and the two events.

namespace {

std::vector<uint8_t> rgbaFile(int w, int h, unsigned seed)
{
    return encodePng(randomPixels(w, h, 6, 8, seed));
}

TEST(LoadFile, ResultCodesOfTheFileLevel)
{
    TempDir dir;
    cPNG png;
    EXPECT_EQ(png.LoadPNGFile(dir.filePath(QStringLiteral("missing.png")).toStdString()), 1);
    EXPECT_EQ(png.lastError(), PngError::FileMissing);

    EXPECT_EQ(png.LoadPNGFile(dir.mkdir(QStringLiteral("folder.png")).toStdString()), 2);
    EXPECT_EQ(png.lastError(), PngError::CannotOpen);

    EXPECT_EQ(png.LoadPNGFile(dir.write(QStringLiteral("text.png"), "not a png").toStdString()), 3);
    EXPECT_EQ(png.lastError(), PngError::BadSignature);

    EXPECT_EQ(png.LoadPNGFile(dir.write(QStringLiteral("empty.png"), {}).toStdString()), 3);

    const auto good = rgbaFile(3, 2, 1);
    const QString path = dir.write(QStringLiteral("good.png"),
        QByteArray(reinterpret_cast<const char*>(good.data()), static_cast<qsizetype>(good.size())));
    EXPECT_EQ(png.LoadPNGFile(path.toStdString()), 0);
    EXPECT_EQ(png.lastError(), PngError::None);
    EXPECT_EQ(png.Width(), 3);
}

// A decoder reads file after file into the buffers it keeps, larger and smaller ones in turn, and after it
// gave them back (and its surface its pixels): each picture as a fresh decoder draws it.
TEST(LoadFile, FilesReadIntoKeptOrGivenBackBuffersDrawAsAFreshDecoderDoes)
{
    TempDir dir;
    std::vector<std::string> paths;
    for (const auto& [w, h] : {std::pair{300, 200}, std::pair{7, 5}, std::pair{640, 480}, std::pair{3, 2}}) {
        const auto bytes = rgbaFile(w, h, static_cast<unsigned>(w));
        paths.push_back(
            dir.write(QString::number(w) + QStringLiteral(".png"),
                   QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())))
                .toStdString());
    }
    cPNG reused;
    Surface surface;
    for (const bool discard : {false, true}) {
        for (const std::string& path : paths) {
            SCOPED_TRACE(path + (discard ? ", buffers given back before" : ""));
            if (discard) {
                reused.discardBuffers();
                surface.discard();
                EXPECT_EQ(surface.byteCount(), 0u);
            }
            cPNG fresh;
            Surface expected;
            ASSERT_EQ(fresh.LoadPNGFileOverWhite(path, expected), 0);
            ASSERT_EQ(reused.LoadPNGFileOverWhite(path, surface), 0);
            ASSERT_EQ(surface.width(), expected.width());
            EXPECT_TRUE(std::equal(surface.pixels().begin(), surface.pixels().end(), expected.pixels().begin()));
        }
    }
}

// The identity of what a load reached, whatever the outcome, through a link too; none for a missing file.
TEST(LoadFile, TellsWhichFileItReached)
{
    TempDir dir;
    cPNG png;
    const auto identityOf = [](const QString& path) {
        struct stat st
        { };
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return std::pair{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    };
    const auto good = rgbaFile(3, 2, 1);
    const QString path = dir.write(QStringLiteral("good.png"),
        QByteArray(reinterpret_cast<const char*>(good.data()), static_cast<qsizetype>(good.size())));
    const QString link = dir.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(path, link));
    const QString text = dir.write(QStringLiteral("text.png"), "not a png");
    for (const QString& reached : {path, link, text}) {
        (void)png.LoadPNGFile(reached.toStdString());
        ASSERT_TRUE(png.lastFileId().has_value());
        EXPECT_EQ(std::pair(png.lastFileId()->device, png.lastFileId()->inode), identityOf(reached));
    }
    EXPECT_EQ(png.LoadPNGFile(dir.filePath(QStringLiteral("missing.png")).toStdString()), 1);
    EXPECT_FALSE(png.lastFileId().has_value());
}

TEST(LoadFile, UnreadableFileCannotBeOpened)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const auto good = rgbaFile(2, 2, 1);
    const QString path = dir.write(QStringLiteral("locked.png"),
        QByteArray(reinterpret_cast<const char*>(good.data()), static_cast<qsizetype>(good.size())));
    QFile::setPermissions(path, QFileDevice::Permissions());
    cPNG png;
    EXPECT_EQ(png.LoadPNGFile(path.toStdString()), 2);
    EXPECT_EQ(png.lastError(), PngError::CannotOpen);
}

TEST(LoadFile, NameThatIsNotUtf8IsReachable)
{
    TempDir dir;
    const std::string name = dir.path().toStdString() + "/tex\xff\xfe.png";
    const auto good = rgbaFile(4, 1, 2);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, good.data(), good.size()), static_cast<ssize_t>(good.size()));
    ::close(fd);
    cPNG png;
    EXPECT_EQ(png.LoadPNGFile(name), 0);
    EXPECT_EQ(png.Width(), 4);
}

TEST(LoadLifecycle, StartsEmpty)
{
    cPNG png;
    EXPECT_EQ(png.Width(), 0);
    EXPECT_EQ(png.Height(), 0);
    EXPECT_EQ(png.BitDepth(), 0);
    EXPECT_EQ(png.ColorType(), 0);
    EXPECT_FALSE(png.Interlaced());
    EXPECT_TRUE(png.image().isEmpty());
    EXPECT_FALSE(png.ChunkExists("IHDR1"));
}

TEST(LoadLifecycle, SuccessReplacesAndFailureKeepsThePrevious)
{
    cPNG png;
    ASSERT_EQ(png.LoadPNGData(rgbaFile(5, 4, 1)), 0);
    ASSERT_EQ(png.LoadPNGData(makeGreyPng(3, 2, 16, std::vector<uint16_t>(6, 0x8000))), 0);
    EXPECT_EQ(png.Width(), 3);
    EXPECT_EQ(png.BitDepth(), 16);
    EXPECT_EQ(png.ColorType(), 0);
    EXPECT_EQ(png.image().header.bitCount, 8);
    const std::vector<uint8_t> pixels = png.image().pixels;
    const std::size_t chunkCount = png.chunks().size();

    // Fails late, in the inflate, after all chunk checks passed.
    EXPECT_EQ(
        png.LoadPNGData(
            PngBuilder().ihdr(9, 9, 8, 6).chunk("tEXt", bytesOf({'k', 0})).idat(bytesOf({1, 2, 3})).iend().bytes()),
        3);
    EXPECT_EQ(png.lastError(), PngError::InflateFailed);
    EXPECT_EQ(png.Width(), 3);
    EXPECT_EQ(png.BitDepth(), 16);
    EXPECT_EQ(png.image().pixels, pixels);
    EXPECT_EQ(png.chunks().size(), chunkCount);
    EXPECT_FALSE(png.ChunkExists("tEXt1"));
    Surface s(3, 2, 0);
    png.DrawToDC(s, 0, 0);
    EXPECT_EQ(s.pixel(2, 1), 0x808080u);

    // Fails early, at the header.
    EXPECT_EQ(png.LoadPNGData(PngBuilder().ihdr(0, 9, 8, 6).bytes()), 3);
    EXPECT_EQ(png.Width(), 3);
    EXPECT_EQ(png.image().pixels, pixels);
}

// Letting go of the image leaves nothing to draw and no chunks, and the next load decodes as usual.
TEST(LoadLifecycle, ReleasedImageDrawsNothing)
{
    cPNG png;
    ASSERT_EQ(png.LoadPNGData(rgbaFile(5, 4, 1)), 0);
    png.releaseImage();
    EXPECT_TRUE(png.image().isEmpty());
    EXPECT_FALSE(png.ChunkExists("IHDR1"));
    EXPECT_EQ(png.Width(), 5);
    Surface s(5, 4, 0x123456);
    png.DrawToDC(s, 0, 0);
    EXPECT_FALSE(png.DrawOverWhite(s));
    EXPECT_EQ(s.pixel(4, 3), 0x123456u);
    ASSERT_EQ(png.LoadPNGData(rgbaFile(2, 3, 2)), 0);
    EXPECT_TRUE(png.DrawOverWhite(s));
    EXPECT_EQ(s.width(), 2);
}

TEST(ChunkTable, KeysAreTypeAndOrdinal)
{
    cPNG png;
    const std::vector<uint8_t> file = PngBuilder()
                                          .ihdr(2, 2, 8, 0)
                                          .chunk("tEXt", bytesOf({'a', 0, '1'}))
                                          .chunkBadCrc("tEXt", bytesOf({'b', 0, '2'}))
                                          .chunk("zzZz")
                                          .idat(greyData())
                                          .iend()
                                          .bytes();
    ASSERT_EQ(png.LoadPNGData(file), 0);
    for (const char* key : {"IHDR1", "tEXt1", "tEXt2", "zzZz1", "IDAT1", "IEND1"})
        EXPECT_TRUE(png.ChunkExists(key)) << key;
    for (const char* key : {"IHDR2", "tEXt3", "tEXt0", "PLTE1", "IDAT", "tEXt01", "IHDR1x"})
        EXPECT_FALSE(png.ChunkExists(key)) << key;
    const PNGCHUNK* second = png.chunk("tEXt2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ChkType, "tEXt");
    EXPECT_EQ(second->ChkLength, 3);
    EXPECT_EQ(second->ChkData(), bytesOf({'b', 0, '2'}));
    // The stored CRC is kept as read, wrong or not.
    EXPECT_EQ(static_cast<uint32_t>(second->ChkCRC), ~pngCrc("tEXt", bytesOf({'b', 0, '2'})));
    EXPECT_EQ(static_cast<uint32_t>(png.chunk("tEXt1")->ChkCRC), pngCrc("tEXt", bytesOf({'a', 0, '1'})));
    EXPECT_TRUE(png.chunk("zzZz1")->ChkData().empty());
    EXPECT_EQ(png.chunks().size(), 6u);
}

TEST(ChunkTable, ThousandsOfIdatChunksKeepEveryOrdinal)
{
    // The same picture in one IDAT and in one-byte IDAT chunks.
    const PngPixels pixels = randomPixels(64, 64, 6, 8, 4u);
    const std::vector<uint8_t> z = zlibCompress(pngScanlines(pixels, {}));
    ASSERT_GT(z.size(), 5451u);
    PngBuilder split;
    split.ihdr(64, 64, 8, 6).idat(z, 1).iend();
    cPNG one, many;
    ASSERT_EQ(one.LoadPNGData(PngBuilder().ihdr(64, 64, 8, 6).idat(z).iend().bytes()), 0);
    ASSERT_EQ(many.LoadPNGData(split.bytes()), 0);
    EXPECT_EQ(many.chunks().count("IDAT"), static_cast<int>(z.size()));
    EXPECT_TRUE(many.ChunkExists("IDAT5451"));
    EXPECT_TRUE(many.ChunkExists("IDAT" + std::to_string(z.size())));
    EXPECT_FALSE(many.ChunkExists("IDAT" + std::to_string(z.size() + 1)));
    EXPECT_EQ(many.chunk("IDAT5451")->ChkData(), std::vector<uint8_t>{z[5450]});
    EXPECT_EQ(one.image().pixels, many.image().pixels);
}

TEST(Events, ChunkFoundForEveryAcceptedChunkInOrder)
{
    cPNG png;
    std::vector<std::string> names;
    std::vector<int32_t> lengths;
    std::vector<uint32_t> crcs;
    png.setChunkFoundHandler([&](const std::string& name, int32_t length, std::span<const uint8_t> data, int32_t crc) {
        names.push_back(name);
        lengths.push_back(length);
        crcs.push_back(static_cast<uint32_t>(crc));
        EXPECT_EQ(data.size(), static_cast<std::size_t>(length));
    });
    const auto z = greyData();
    ASSERT_EQ(
        png.LoadPNGData(PngBuilder().ihdr(2, 2, 8, 0).chunk("tEXt", bytesOf({'a', 0})).idat(z).iend().bytes()), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"IHDR", "tEXt", "IDAT", "IEND"}));
    EXPECT_EQ(lengths, (std::vector<int32_t>{13, 2, static_cast<int32_t>(z.size()), 0}));
    EXPECT_EQ(crcs.back(), pngCrc("IEND", {}));

    // Raised only for chunks that passed their checks.
    names.clear();
    EXPECT_EQ(png.LoadPNGData(PngBuilder().ihdr(2, 2, 8, 0).chunk("ABCD").bytes()), 3);
    EXPECT_EQ(names, std::vector<std::string>{"IHDR"});
}

TEST(Events, LoadProgressRaisesEveryStep)
{
    cPNG png;
    std::vector<int> values;
    png.setLoadProgressHandler([&](int max, int value) {
        EXPECT_EQ(max, 4);
        values.push_back(value);
    });
    ASSERT_EQ(png.LoadPNGData(rgbaFile(4, 4, 3)), 0);
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4}));

    // Interlaced images are decoded too, so they raise all five.
    values.clear();
    PngEncodeOptions adam7;
    adam7.interlaced = true;
    ASSERT_EQ(png.LoadPNGData(encodePng(randomPixels(4, 4, 6, 8, 3u), adam7)), 0);
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4}));

    values.clear();
    EXPECT_EQ(png.LoadPNGData(PngBuilder().ihdr(2, 2, 8, 0).idat(bytesOf({1})).iend().bytes()), 3);
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));

    values.clear();
    EXPECT_EQ(png.LoadPNGData(bytesOf({1, 2, 3})), 3);
    EXPECT_TRUE(values.empty());
}

TEST(Limits, AreCheckedRightAfterTheHeader)
{
    cPNG png;
    PngLimits small;
    small.maxPixels = 100;
    png.setLimits(small);
    EXPECT_EQ(png.LoadPNGData(rgbaFile(10, 10, 1)), 0);
    // Refused before its (broken) data is looked at.
    EXPECT_EQ(png.LoadPNGData(PngBuilder().ihdr(11, 10, 8, 6).chunk("IDAT", bytesOf({1})).iend().bytes()), 3);
    EXPECT_EQ(png.lastError(), PngError::TooLarge);
    small.maxWidth = 4;
    png.setLimits(small);
    EXPECT_EQ(png.LoadPNGData(rgbaFile(5, 1, 1)), 3);
    EXPECT_EQ(png.lastError(), PngError::TooWide);
    small.maxFileBytes = 20;
    png.setLimits(small);
    EXPECT_EQ(png.LoadPNGData(rgbaFile(2, 1, 1)), 3);
    EXPECT_EQ(png.lastError(), PngError::FileTooLarge);
}

TEST(Limits, SizesThatOverflowAreRefusedWhenTheLimitsAllowThem)
{
    PngLimits open;
    open.maxWidth = std::numeric_limits<int32_t>::max();
    open.maxHeight = std::numeric_limits<int32_t>::max();
    open.maxPixels = std::numeric_limits<int64_t>::max();
    cPNG png;
    png.setLimits(open);
    EXPECT_EQ(png.LoadPNGData(PngBuilder().ihdr(0x7FFFFFFF, 1, 16, 6).idat(greyData()).iend().bytes()), 3);
    EXPECT_EQ(png.lastError(), PngError::SizeOverflow);
    EXPECT_EQ(png.LoadPNGData(PngBuilder().ihdr(1 << 20, 1 << 12, 8, 6).idat(greyData()).iend().bytes()), 3);
    EXPECT_EQ(png.lastError(), PngError::SizeOverflow);
}

TEST(Decode, ShortStreamLeavesZeroRows)
{
    // Two rows expected, one given: the second decodes as filter 0 with zero samples.
    cPNG png;
    ASSERT_EQ(
        png.LoadPNGData(PngBuilder().ihdr(2, 2, 8, 0).idat(zlibCompress(bytesOf({0, 200, 100}))).iend().bytes()), 0);
    Surface s(2, 2);
    png.DrawToDC(s, 0, 0);
    EXPECT_EQ(s.pixel(0, 0), 0xC8C8C8u);
    EXPECT_EQ(s.pixel(1, 0), 0x646464u);
    EXPECT_EQ(s.pixel(0, 1), 0u);
}

TEST(Decode, ReusedObjectDecodesEachFileAsAFreshOneWould)
{
    cPNG reused;
    for (int ct : {0, 2, 3, 4, 6}) {
        for (int interlaced : {0, 1}) {
            const PngPixels pixels = randomPixels(
                9, 7, ct, 8, static_cast<unsigned>(ct + 10 * interlaced), ct == 3 ? 40 : 0, ct == 3 ? 10 : 0);
            PngEncodeOptions o;
            o.interlaced = interlaced != 0;
            const auto file = encodePng(pixels, o);
            cPNG fresh;
            ASSERT_EQ(fresh.LoadPNGData(file), 0);
            ASSERT_EQ(reused.LoadPNGData(file), 0);
            EXPECT_EQ(reused.image().pixels, fresh.image().pixels);
            EXPECT_EQ(reused.chunks().size(), fresh.chunks().size());
        }
    }
}

} // namespace

namespace {

// A stream that ends early decodes as if the missing bytes were zeros, wherever it ends: inside a row,
// on a row boundary, inside an Adam7 pass or between passes.
TEST(Decode, ShortStreamEqualsZeroPaddedStream)
{
    for (int ct : {0, 2, 3, 6}) {
        for (int depth : {8, 16, 1}) {
            if ((ct == 3 && depth == 16) || ((ct == 2 || ct == 6) && depth == 1))
                continue;
            for (bool adam7 : {false, true}) {
                const PngPixels pixels = randomPixels(
                    11, 9, ct, depth, static_cast<unsigned>(ct * 3 + depth), ct == 3 ? 2 : 0, ct == 3 ? 1 : 0);
                PngEncodeOptions o;
                o.interlaced = adam7;
                o.filter = PngEncodeOptions::kCycleFilters;
                const std::vector<uint8_t> raw = pngScanlines(pixels, o);
                for (std::size_t keep : {std::size_t{1}, raw.size() / 3, raw.size() / 2 + 1, raw.size() - 1}) {
                    std::vector<uint8_t> cut(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(keep));
                    std::vector<uint8_t> padded = cut;
                    padded.resize(raw.size(), 0);
                    auto file = [&](const std::vector<uint8_t>& data) {
                        PngBuilder b;
                        b.ihdr(11, 9, static_cast<uint8_t>(depth), static_cast<uint8_t>(ct), adam7 ? 1 : 0);
                        if (!pixels.palette.empty())
                            b.plte(pixels.palette);
                        if (!pixels.transparency.empty())
                            b.trns(pixels.transparency);
                        return b.idat(zlibCompress(data)).iend().bytes();
                    };
                    // The object first decodes the whole picture, so stale bytes of its buffers would show.
                    cPNG shortened, full;
                    ASSERT_EQ(shortened.LoadPNGData(file(raw)), 0);
                    ASSERT_EQ(shortened.LoadPNGData(file(cut)), 0);
                    ASSERT_EQ(full.LoadPNGData(file(padded)), 0);
                    EXPECT_EQ(shortened.image().pixels, full.image().pixels)
                        << "ct " << ct << " depth " << depth << (adam7 ? " Adam7" : "") << " keep " << keep;
                }
            }
        }
    }
}

} // namespace
