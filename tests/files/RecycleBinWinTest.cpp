// Taking a trashed file back from the Recycle Bin: the very file the run trashed, never another of its name,
// and never over a file that stands at its path now.
#include "support/RecycleBinRecordBytes.h"
#include "support/TempFolder.h"
#include "support/WinTestHelpers.h"

#include "files/FileStamp.h"
#include "files/RecycleBinWin.h"
#include "files/modFiles.h"

#include "platform/WidePath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using modFiles::FailureCause;
using modFiles::FileStamp;
using wintest::readFile;
using wintest::writeFile;

constexpr std::uint64_t kDeletedFiletime = 134434944000000000;

FileStamp stampAt(const std::string& path)
{
    const modFiles::FoundFile found = modFiles::findFile(path);
    EXPECT_EQ(found.kind, modFiles::FoundFile::Kind::Regular) << path;
    return found.stamp;
}

bool setWrittenTime(const std::string& path, const FILETIME& written)
{
    const HANDLE file = ::CreateFileW(wintest::w(path).c_str(), FILE_WRITE_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool set = file != INVALID_HANDLE_VALUE && ::SetFileTime(file, nullptr, nullptr, &written) != 0;
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    return set;
}

// The shell's own way into the bin under Wine (the freedesktop.org trash of the test build's data folder).
class WineRecycleBin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!wintest::underWine())
            GTEST_SKIP() << "the Recycle Bin of a real Windows is the user's own; the volume bin's cases stand in";
        ASSERT_FALSE(dir.path().empty());
        emptyTestTrash();
    }
    void TearDown() override { emptyTestTrash(); }

    wintest::TempDir dir;
};

TEST_F(WineRecycleBin, TheTrashedFileComesBackAndNotALaterOneOfItsName)
{
    const std::string path = dir / "tex1_64x64_m.png";
    ASSERT_TRUE(writeFile(path, "the first file"));
    const FileStamp first = stampAt(path);
    WIN32_FILE_ATTRIBUTE_DATA firstData{};
    ASSERT_TRUE(::GetFileAttributesExW(wintest::w(path).c_str(), GetFileExInfoStandard, &firstData));
    ASSERT_TRUE(modFiles::ShellDeleteFile(path).ok);
    // Another file of the same name, size and time, trashed later: only its file index tells it apart.
    ASSERT_TRUE(writeFile(path, "a second file!"));
    ASSERT_TRUE(setWrittenTime(path, firstData.ftLastWriteTime));
    const FileStamp second = stampAt(path);
    ASSERT_EQ(second.modifiedNs, first.modifiedNs);
    ASSERT_TRUE(modFiles::ShellDeleteFile(path).ok);
    ASSERT_FALSE(wintest::exists(path));

    const modFiles::FileResult restored = modFiles::RestoreFromTrash(path, first);
    ASSERT_TRUE(restored.ok) << restored.message;
    EXPECT_EQ(readFile(path), "the first file");
    EXPECT_EQ(stampAt(path), first);

    // The second stays in the bin while the first stands at the path.
    const modFiles::FileResult refused = modFiles::RestoreFromTrash(path, second);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.cause, FailureCause::Exists) << refused.message;
    EXPECT_NE(refused.message.find("another file stands there now"), std::string::npos) << refused.message;
    EXPECT_EQ(readFile(path), "the first file");

    ASSERT_TRUE(::DeleteFileW(wintest::w(path).c_str()));
    const modFiles::FileResult later = modFiles::RestoreFromTrash(path, second);
    ASSERT_TRUE(later.ok) << later.message;
    EXPECT_EQ(readFile(path), "a second file!");

    // Neither is in the bin now.
    ASSERT_TRUE(::DeleteFileW(wintest::w(path).c_str()));
    const modFiles::FileResult none = modFiles::RestoreFromTrash(path, first);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.cause, FailureCause::Missing);
    EXPECT_NE(none.message.find("the Recycle Bin holds no such file"), std::string::npos) << none.message;
    EXPECT_FALSE(wintest::exists(path));
}

TEST_F(WineRecycleBin, AFileOfTheNameFromAnotherFolderIsNotTakenBack)
{
    ASSERT_TRUE(wintest::makeFolder(dir / "other"));
    const std::string path = dir / "a.png";
    const std::string elsewhere = dir / "other\\a.png";
    ASSERT_TRUE(writeFile(elsewhere, "elsewhere"));
    const FileStamp stamp = stampAt(elsewhere);
    ASSERT_TRUE(modFiles::ShellDeleteFile(elsewhere).ok);
    EXPECT_FALSE(modFiles::RestoreFromTrash(path, stamp).ok);
    EXPECT_FALSE(wintest::exists(path));
    EXPECT_TRUE(modFiles::RestoreFromTrash(elsewhere, stamp).ok);
    EXPECT_EQ(readFile(elsewhere), "elsewhere");
}

// A volume's bin as Windows keeps it ("$R" file and "$I" record), made in the test's own folder.
class VolumeRecycleBin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        ASSERT_TRUE(wintest::makeFolder(dir / "packs"));
        ASSERT_TRUE(wintest::makeFolder(bin));
    }

    // Deletes path into the bin as the shell does: the file renamed to "$R<suffix>", its record beside it.
    void trash(const std::string& path, const std::string& suffix, std::uint64_t version = 2,
        const std::string& recorded = {}) const
    {
        const std::string original = recorded.empty() ? path : recorded;
        const std::wstring wide = platform::widen(original);
        ASSERT_TRUE(writeFile(bin + "\\$I" + suffix,
            recycleBinRecordBytes(version, 10, kDeletedFiletime, std::u16string(wide.begin(), wide.end()))));
        ASSERT_TRUE(::MoveFileW(wintest::w(path).c_str(), wintest::w(bin + "\\$R" + suffix).c_str()));
    }

    [[nodiscard]] modFiles::FileResult restore(const std::string& path, const FileStamp& stamp) const
    {
        return modFiles::detail::restoreFromBinItems(path, stamp, modFiles::detail::volumeBinItems(bin, path));
    }

    wintest::TempDir dir;
    std::string bin = dir / "bin";
};

TEST_F(VolumeRecycleBin, TheItemDeletedFromThePathThatIsTheFileComesBack)
{
    const std::string path = dir / "packs\\a.png";
    ASSERT_TRUE(writeFile(path, "first file"));
    const FileStamp first = stampAt(path);
    trash(path, "K3J9QX.png", 1);
    ASSERT_TRUE(writeFile(path, "other file"));
    const FileStamp second = stampAt(path);
    trash(path, "P0W2ZZ.png");
    // The record of another path.
    ASSERT_TRUE(writeFile(dir / "b.png", "third file"));
    trash(dir / "b.png", "AAAAAA.png", 2, dir / "packs\\b.png");
    EXPECT_EQ(modFiles::detail::volumeBinItems(bin, path).size(), 2u);

    const modFiles::FileResult restored = restore(path, first);
    ASSERT_TRUE(restored.ok) << restored.message;
    EXPECT_EQ(readFile(path), "first file");
    EXPECT_FALSE(wintest::exists(bin + "\\$IK3J9QX.png"));
    EXPECT_TRUE(wintest::exists(bin + "\\$RP0W2ZZ.png"));
    EXPECT_TRUE(wintest::exists(bin + "\\$IP0W2ZZ.png"));

    const modFiles::FileResult refused = restore(path, second);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.cause, FailureCause::Exists) << refused.message;
    EXPECT_EQ(readFile(path), "first file");
    EXPECT_EQ(readFile(bin + "\\$RP0W2ZZ.png"), "other file");
    EXPECT_TRUE(wintest::exists(bin + "\\$IP0W2ZZ.png"));

    const modFiles::FileResult missing = restore(path, first);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.cause, FailureCause::Missing) << missing.message;
}

// A volume that gives a moved file a new index (FAT): a copy in the bin keeps only size and time.
TEST_F(VolumeRecycleBin, WithoutTheFileIndexOnlyOneItemOfTheSizeAndTimeIsTakenBack)
{
    const std::string path = dir / "packs\\a.png";
    ASSERT_TRUE(writeFile(path, "first file"));
    const FileStamp stamp = stampAt(path);
    const std::string copy = dir / "copy.png";
    ASSERT_TRUE(::CopyFileW(wintest::w(path).c_str(), wintest::w(copy).c_str(), TRUE));
    ASSERT_NE(stampAt(copy), stamp);
    trash(copy, "COPY01.png", 2, path);
    ASSERT_TRUE(::CopyFileW(wintest::w(path).c_str(), wintest::w(copy).c_str(), TRUE));
    trash(copy, "COPY02.png", 2, path);
    ASSERT_TRUE(::DeleteFileW(wintest::w(path).c_str()));

    const modFiles::FileResult twoAlike = restore(path, stamp);
    EXPECT_FALSE(twoAlike.ok);
    EXPECT_NE(twoAlike.message.find("2 files of the Recycle Bin could be it"), std::string::npos) << twoAlike.message;
    EXPECT_FALSE(wintest::exists(path));

    ASSERT_TRUE(::DeleteFileW(wintest::w(bin + "\\$RCOPY02.png").c_str()));
    const modFiles::FileResult one = restore(path, stamp);
    ASSERT_TRUE(one.ok) << one.message;
    EXPECT_EQ(readFile(path), "first file");
}

TEST(VolumeRecycleBinFolder, IsTheUsersFolderInTheVolumesBin)
{
    const TempFolder dir;
    const std::string folder = modFiles::detail::volumeBinFolder(dir.filePath("a.png"));
    EXPECT_NE(folder.find("\\$Recycle.Bin\\S-1-"), std::string::npos) << folder;
}

} // namespace
