#include "files/CopyRename.h"
#include "files/FilePrimitives.h"
#include "files/modFiles.h"

#include "FsTestHelpers.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Another program that swaps the file between the operation's look at it and its act, as a racing swapper
// driven by file notifications would: the primitives of the platform with a swap put in before one of them.
// The operation acts on the file expected or on none, and leaves everything where the swap put it.
namespace {

using namespace modFiles;
using detail::FileHandle;
using detail::FilePrimitives;
using detail::NativeFile;
using detail::OpenedFile;
using detail::SystemError;
using fstest::readFile;
using fstest::writeFile;

class SwappingPrimitives final : public FilePrimitives
{
public:
    // before(step, path) runs before each primitive, with the step's name and its first path.
    explicit SwappingPrimitives(std::function<void(const std::string&, const std::string&)> before)
        : m_before(std::move(before))
    { }

    OpenedFile openForReading(const std::string& path) override
    {
        m_before("open", path);
        return m_fs.openForReading(path);
    }
    std::optional<FileStamp> stampOf(NativeFile& file) override { return m_fs.stampOf(file); }
    detail::NameTaken nameTaken(const std::string& path) override { return m_fs.nameTaken(path); }
    FoundFile entryAt(const std::string& path) override
    {
        m_before("look", path);
        return m_fs.entryAt(path);
    }
    OpenedFile createExclusive(const std::string& path) override { return m_fs.createExclusive(path); }
    SystemError copyContents(NativeFile& from, NativeFile& to) override
    {
        m_before("read", {});
        return m_fs.copyContents(from, to);
    }
    SystemError finishCopy(NativeFile& to, NativeFile& from) override { return m_fs.finishCopy(to, from); }
    SystemError close(FileHandle file) override { return m_fs.close(std::move(file)); }
    SystemError moveNoReplace(const std::string& from, const std::string& to) override
    {
        m_before("move", from);
        return m_fs.moveNoReplace(from, to);
    }
    void removeOwn(const std::string& path) override { m_fs.removeOwn(path); }
    FileResult trashAs(const std::string& path, const std::string& shownAs) override
    {
        return m_fs.trashAs(path, shownAs);
    }
    bool isOwnLeftover(const std::string& path) override { return m_fs.isOwnLeftover(path); }

private:
    FilePrimitives& m_fs = detail::nativePrimitives();
    std::function<void(const std::string&, const std::string&)> m_before;
};

enum class Act
{
    Copy,
    Rename,
    Delete,
};

enum class Swap
{
    AnotherFile, // another file takes the name (the compared one is kept aside by the swapper)
    Folder, // a folder takes the name
    Grows, // the file itself grows
};

struct RaceCase
{
    const char* name;
    Act act;
    Swap swap;
    const char* step; // the primitive the swap comes before, at the file's own path ("read": any)
};

void PrintTo(const RaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class RaceTest : public ::testing::TestWithParam<RaceCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : {"in", "out", "aside", "data"})
            ASSERT_EQ(::mkdir(path(folder).c_str(), 0700), 0);
        m_dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path("data")));
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_dataHome);
        fstest::clearFolder(fstest::root(m_dir));
    }

    std::string path(const std::string& relative) const { return fstest::root(m_dir) + "/" + relative; }

    void swap(Swap how, const std::string& file)
    {
        if (how == Swap::Grows) {
            FILE* f = std::fopen(file.c_str(), "ab");
            ASSERT_NE(f, nullptr);
            std::fputs(" and more", f);
            std::fclose(f);
            return;
        }
        ASSERT_EQ(::rename(file.c_str(), path("aside/compared").c_str()), 0);
        if (how == Swap::Folder) {
            ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
            ASSERT_TRUE(writeFile(file + "/inside.png", "inside"));
        } else {
            ASSERT_TRUE(writeFile(file, "another picture"));
        }
    }

    TempDir m_dir;
    QByteArray m_dataHome;
};

TEST_P(RaceTest, ActsOnTheFileExpectedOrOnNone)
{
    const RaceCase& c = GetParam();
    const std::string file = path("in/a.png");
    ASSERT_TRUE(writeFile(file, "the compared picture"));
    const FoundFile compared = findFile(file);
    ASSERT_EQ(compared.kind, FoundFile::Kind::Regular);
    const FileExpectation expected{true, compared.stamp};

    bool swapped = false;
    SwappingPrimitives fs([&](const std::string& step, const std::string& at) {
        if (!swapped && step == c.step && (at == file || at.empty())) {
            swapped = true;
            swap(c.swap, file);
        }
    });
    FileResult result;
    switch (c.act) {
    case Act::Copy:
        result = detail::copyFile(fs, file, path("out"), false, nullptr, expected);
        break;
    case Act::Rename:
        result = detail::renamePath(fs, file, path("in/b.png"), expected);
        break;
    case Act::Delete:
        result = detail::trashFile(fs, file, expected);
        break;
    }
    ASSERT_TRUE(swapped);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.cause, FailureCause::None) << result.message;
    // Nothing was made, renamed or trashed, and what the swapper put in place stays there.
    EXPECT_TRUE(fstest::namesIn(path("out")).empty());
    EXPECT_TRUE(fstest::namesIn(path("data/Trash/files")).empty());
    EXPECT_EQ(fstest::namesIn(path("in")), std::vector<std::string>{"a.png"});
    if (c.swap == Swap::Folder) {
        EXPECT_EQ(readFile(file + "/inside.png"), "inside");
    } else if (c.swap == Swap::AnotherFile) {
        EXPECT_EQ(readFile(file), "another picture");
    }
    if (c.swap != Swap::Grows) {
        EXPECT_EQ(readFile(path("aside/compared")), "the compared picture");
    }
}

INSTANTIATE_TEST_SUITE_P(Swaps, RaceTest,
    ::testing::Values(RaceCase{"CopyOfAnotherFile", Act::Copy, Swap::AnotherFile, "open"},
        RaceCase{"CopyOfAGrowingFile", Act::Copy, Swap::Grows, "read"},
        RaceCase{"RenameOfAnotherFile", Act::Rename, Swap::AnotherFile, "move"},
        RaceCase{"RenameOfAFolder", Act::Rename, Swap::Folder, "move"},
        RaceCase{"RenameOfAChangedFile", Act::Rename, Swap::Grows, "move"},
        RaceCase{"DeleteOfAnotherFile", Act::Delete, Swap::AnotherFile, "move"},
        RaceCase{"DeleteOfAFolder", Act::Delete, Swap::Folder, "move"},
        RaceCase{"DeleteOfAChangedFile", Act::Delete, Swap::Grows, "move"}),
    [](const auto& info) { return std::string(info.param.name); });

// Convert with an output folder renames the copy it made: another file put under the copy's name between
// the copy and the rename is not renamed.
TEST_F(RaceTest, TheOutputFoldersCopyIsRenamedByTheIdentityTheCopyMade)
{
    ASSERT_TRUE(writeFile(path("in/a.png"), "the compared picture"));
    const FileResult copied = ShellCopyFile(path("in/a.png"), path("out"), true);
    ASSERT_TRUE(copied.ok) << copied.message;
    ASSERT_TRUE(copied.made.has_value());
    ASSERT_EQ(findFile(path("out/a.png")).stamp, *copied.made);

    swap(Swap::AnotherFile, path("out/a.png"));
    const FileResult renamed = ShellRenameFile(path("out/a.png"), "b.png", FileExpectation{true, copied.made});
    EXPECT_FALSE(renamed.ok);
    EXPECT_EQ(renamed.cause, FailureCause::Changed) << renamed.message;
    EXPECT_EQ(fstest::namesIn(path("out")), std::vector<std::string>{"a.png"});
    EXPECT_EQ(readFile(path("out/a.png")), "another picture");

    // The copy itself is renamed.
    ASSERT_EQ(::rename(path("aside/compared").c_str(), path("out/c.png").c_str()), 0);
    const FileResult own = ShellRenameFile(path("out/c.png"), "b.png", FileExpectation{true, copied.made});
    EXPECT_TRUE(own.ok) << own.message;
    EXPECT_EQ(readFile(path("out/b.png")), "the compared picture");
}

} // namespace
