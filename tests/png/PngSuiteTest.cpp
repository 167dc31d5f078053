#include "LibpngOracle.h"

#include "platform/Surface.h"
#include "png/cPNG.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>

#include <algorithm>
#include <string>
#include <vector>

// Every PngSuite image against libpng: same size, same pixels once drawn onto white. The corrupt x*
// images must be refused, except the two whose only fault is a CRC, which we never compare.

namespace {

std::vector<std::string> suiteFiles(bool corrupt)
{
    const QStringList names
        = QDir(fixturePath(QStringLiteral("pngsuite"))).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    std::vector<std::string> out;
    for (const QString& n : names) {
        if (n.startsWith(QLatin1Char('x')) == corrupt)
            out.push_back(n.chopped(4).toStdString());
    }
    return out;
}

bool crcOnlyFault(const std::string& name)
{
    return name == "xcsn0g01" || name == "xhdn0g08";
}

std::string testName(const testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

std::string hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", v & 0xFFFFFFu);
    return buf;
}

// Decodes with both and compares every pixel; reports the first mismatches with their place.
void expectSameAsLibpng(const std::string& name, bool ignoreCrc)
{
    const QString path = fixturePath(QStringLiteral("pngsuite/%1.png").arg(QString::fromStdString(name)));
    const QByteArray bytes = readWholeFile(path);
    ASSERT_FALSE(bytes.isEmpty()) << path.toStdString();
    const OracleImage expected = decodeWithLibpng(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
        ignoreCrc);
    ASSERT_TRUE(expected.ok) << "libpng does not decode " << name;

    cPNG png;
    ASSERT_EQ(png.LoadPNGFile(path.toStdString()), 0) << pngErrorText(png.lastError());
    ASSERT_EQ(png.Width(), expected.width);
    ASSERT_EQ(png.Height(), expected.height);
    Surface surface(png.Width(), png.Height());
    png.DrawToDC(surface, 0, 0);

    int mismatches = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const uint32_t want = expected.pixels[static_cast<std::size_t>(y) * expected.width + x];
            const uint32_t got = surface.pixel(x, y);
            if (want != got && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): ours " << hex(got) << ", libpng " << hex(want);
        }
    }
    EXPECT_EQ(mismatches, 0);

    // Drawn straight over white into a surface that held a larger picture, it is the same picture.
    Surface reused(97, 89, 0x123456);
    reused.setPixel(96, 88, 0xABCDEF);
    Surface white(png.Width(), png.Height());
    png.DrawToDC(white, 0, 0);
    ASSERT_TRUE(png.DrawOverWhite(reused));
    ASSERT_EQ(reused.width(), white.width());
    ASSERT_EQ(reused.height(), white.height());
    EXPECT_TRUE(std::equal(white.pixels().begin(), white.pixels().end(), reused.pixels().begin()));

    // Loaded by drawing it straight onto a surface that held a larger picture, it is the same picture too.
    cPNG drawing;
    Surface direct(97, 89, 0x123456);
    direct.setPixel(96, 88, 0xABCDEF);
    ASSERT_EQ(drawing.LoadPNGFileOverWhite(path.toStdString(), direct), 0);
    ASSERT_EQ(direct.width(), white.width());
    ASSERT_EQ(direct.height(), white.height());
    EXPECT_TRUE(std::equal(white.pixels().begin(), white.pixels().end(), direct.pixels().begin()));
}

class PngSuiteValid : public testing::TestWithParam<std::string>
{ };

TEST_P(PngSuiteValid, MatchesLibpng)
{
    expectSameAsLibpng(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(PngSuite, PngSuiteValid, testing::ValuesIn(suiteFiles(false)), testName);

class PngSuiteCorrupt : public testing::TestWithParam<std::string>
{ };

TEST_P(PngSuiteCorrupt, IsRefusedUnlessOnlyTheCrcIsWrong)
{
    const std::string name = GetParam();
    if (crcOnlyFault(name)) {
        expectSameAsLibpng(name, true);
        return;
    }
    cPNG png;
    const int code = png.LoadPNGFile(
        fixturePath(QStringLiteral("pngsuite/%1.png").arg(QString::fromStdString(name))).toStdString());
    EXPECT_EQ(code, 3) << name;
    EXPECT_NE(png.lastError(), PngError::None);
    EXPECT_TRUE(png.image().isEmpty());
    // Refused by the load that draws too, leaving the surface as it was.
    Surface untouched(3, 2, 0x123456);
    EXPECT_EQ(
        png.LoadPNGFileOverWhite(
            fixturePath(QStringLiteral("pngsuite/%1.png").arg(QString::fromStdString(name))).toStdString(), untouched),
        3);
    EXPECT_EQ(untouched.width(), 3);
    EXPECT_TRUE(
        std::all_of(untouched.pixels().begin(), untouched.pixels().end(), [](uint32_t p) { return p == 0x123456u; }));
}

INSTANTIATE_TEST_SUITE_P(PngSuite, PngSuiteCorrupt, testing::ValuesIn(suiteFiles(true)), testName);

} // namespace
