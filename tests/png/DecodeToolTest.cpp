#include "ReferenceModel.h"

#include "platform/Surface.h"
#include "png/cPNG.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QProcess>

// quillon-decode, run as a program: the picture as a P6 PPM on standard output and the load's result code
// as its exit status.

namespace {

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun runTool(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(QUILLON_DECODE_PATH), arguments);
    ToolRun r;
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

TEST(DecodeTool, WritesTheCompositedSurfaceAsPpm)
{
    TempDir dir;
    PngEncodeOptions adam7;
    adam7.interlaced = true;
    const PngPixels pixels = randomPixels(5, 3, 6, 8, 21u);
    const std::vector<uint8_t> file = encodePng(pixels, adam7);
    const QString path = dir.write(QStringLiteral("t.png"),
        QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size())));

    const ToolRun run = runTool({path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray head = "P6\n5 3\n255\n";
    ASSERT_EQ(run.out.size(), head.size() + 5 * 3 * 3);
    EXPECT_TRUE(run.out.startsWith(head));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const uint32_t want = compositeOver(expectedRgba(pixels, x, y), Surface::kWhite);
            const auto* p = reinterpret_cast<const uint8_t*>(run.out.constData()) + head.size() + (y * 5 + x) * 3;
            EXPECT_EQ((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2], want) << x << "," << y;
        }
    }
}

TEST(DecodeTool, ExitsWithTheResultCodeAndOneLineMessage)
{
    TempDir dir;
    const ToolRun missing = runTool({dir.filePath(QStringLiteral("none.png"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_EQ(missing.err.count('\n'), 1);

    const ToolRun folder = runTool({dir.mkdir(QStringLiteral("sub"))});
    EXPECT_EQ(folder.exitCode, 2);

    const ToolRun bad = runTool({dir.write(QStringLiteral("bad.png"), "\x89PNG\r\n\x1a\n")});
    EXPECT_EQ(bad.exitCode, 3);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_EQ(bad.err.count('\n'), 1);
    EXPECT_TRUE(bad.err.contains("bad.png"));

    EXPECT_EQ(runTool({}).exitCode, 64);
}

} // namespace
