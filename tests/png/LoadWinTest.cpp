#include "ReferenceModel.h"

#include "png/cPNG.h"
#include "support/WinTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The Windows form of the file reading: result codes, the identity of what was reached, and every path.

namespace {

std::string bytesOf(const std::vector<uint8_t>& data)
{
    return std::string(data.begin(), data.end());
}

TEST(LoadFileOnWindows, ResultCodesOfTheFileLevel)
{
    const wintest::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    cPNG png;
    EXPECT_EQ(png.LoadPNGFile(dir / "missing.png"), 1);
    EXPECT_FALSE(png.lastFileId().has_value());
    ASSERT_TRUE(wintest::makeFolder(dir / "folder.png"));
    EXPECT_EQ(png.LoadPNGFile(dir / "folder.png"), 2);
    ASSERT_TRUE(wintest::writeFile(dir / "text.png", "not a png"));
    EXPECT_EQ(png.LoadPNGFile(dir / "text.png"), 3);
    EXPECT_EQ(png.lastError(), PngError::BadSignature);

    ASSERT_TRUE(wintest::writeFile(dir / "good.png", bytesOf(encodePng(randomPixels(3, 2, 6, 8, 1)))));
    EXPECT_EQ(png.LoadPNGFile(dir / "good.png"), 0);
    EXPECT_EQ(png.Width(), 3);
    const auto first = png.lastFileId();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(png.LoadPNGFile(dir / "text.png"), 3);
    ASSERT_TRUE(png.lastFileId().has_value());
    EXPECT_NE(png.lastFileId()->inode, first->inode);
}

// A file held open by another program without sharing stands where the Linux tests take away read permission.
TEST(LoadFileOnWindows, ALockedFileCannotBeOpened)
{
    const wintest::TempDir dir;
    ASSERT_TRUE(wintest::writeFile(dir / "locked.png", bytesOf(encodePng(randomPixels(2, 2, 6, 8, 2)))));
    const wintest::LockedFile lock(dir / "locked.png");
    ASSERT_TRUE(lock.locked());
    cPNG png;
    EXPECT_EQ(png.LoadPNGFile(dir / "locked.png"), 2);
    EXPECT_EQ(png.lastError(), PngError::CannotOpen);
}

TEST(LoadFileOnWindows, LongPathsAndAnyNameLoad)
{
    const wintest::TempDir dir;
    std::string folder = dir.path();
    while (folder.size() < 400) {
        folder += "\\" + std::string(60, 'p');
        ASSERT_TRUE(wintest::makeFolder(folder));
    }
    const std::string path = folder + "\\\xe6\x97\xa5 \xc3\xa9.png";
    ASSERT_TRUE(wintest::writeFile(path, bytesOf(encodePng(randomPixels(4, 5, 6, 8, 3)))));
    cPNG png;
    EXPECT_EQ(png.LoadPNGFile(path), 0);
    EXPECT_EQ(png.Height(), 5);
}

} // namespace
