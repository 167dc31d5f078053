#include "support/WinTestHelpers.h"

#include "files/modFiles.h"
#include "support/ScriptedReplaceQuestion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

using wintest::exists;
using wintest::readFile;
using wintest::writeFile;

constexpr std::uint32_t kMask = modFiles::kListingMask;

class WindowsFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

    std::vector<std::string> listed(const std::string& folder, bool subfolders, const std::string& pattern = "*.png")
    {
        std::vector<std::string> names;
        const auto list = modFiles::FindFiles(folder, pattern, kMask, subfolders);
        EXPECT_TRUE(list.has_value());
        for (const auto& entry : list.value_or(modFiles::FoundList{}))
            names.push_back(entry.path.substr(folder.size() + 1));
        return names;
    }

    // A folder deeper than the 260 characters of the old calls.
    std::string deepFolder()
    {
        std::string path = dir.path();
        while (path.size() < 400) {
            path += "\\" + std::string(60, 'd');
            EXPECT_TRUE(wintest::makeFolder(path)) << path;
        }
        return path;
    }

    wintest::TempDir dir;
};

TEST_F(WindowsFilesTest, AttributesAreThoseWindowsKeeps)
{
    ASSERT_TRUE(writeFile(dir / "a.png", "x"));
    ASSERT_TRUE(wintest::makeFolder(dir / "sub"));
    ASSERT_TRUE(wintest::setAttributes(dir / "a.png", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    // Wine adds the archive bit to every file; Windows keeps what was set.
    EXPECT_EQ(modFiles::PathAttributes(dir / "a.png") & ~FILE_ATTRIBUTE_ARCHIVE,
        static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(modFiles::PathAttributes(dir / "sub"), modFiles::PathAttributes(dir / "sub\\"));
    EXPECT_TRUE(modFiles::IsFolder(dir / "sub\\"));
    EXPECT_TRUE(modFiles::FolderExists(dir / "sub"));
    EXPECT_TRUE(modFiles::PathExists(dir / "a.png"));
    EXPECT_FALSE(modFiles::IsFolder(dir / "a.png"));
    EXPECT_EQ(modFiles::PathAttributes(dir / "none.png"), 0u);
    EXPECT_FALSE(modFiles::PathExists(dir / "none.png"));
}

TEST_F(WindowsFilesTest, ListsInUpperCasedOrderWhateverTheLetterCase)
{
    for (const char* name : {"b.png", "C2.PNG", "a.Png", "_x.png", "c10.png", "\xc3\xa9.png", "Z.png", "n.txt"})
        ASSERT_TRUE(writeFile(dir / name, "x")) << name;
    const std::vector<std::string> expected{"a.Png", "b.png", "c10.png", "C2.PNG", "Z.png", "_x.png", "\xc3\xa9.png"};
    EXPECT_EQ(listed(dir.path(), false), expected);
    EXPECT_EQ(listed(dir.path(), true), expected);
}

TEST_F(WindowsFilesTest, SubfolderModeListsEveryFolderOnceWithoutDescending)
{
    ASSERT_TRUE(wintest::makeFolder(dir / "old.png"));
    ASSERT_TRUE(wintest::makeFolder(dir / "Sub"));
    ASSERT_TRUE(writeFile(dir / "Sub\\inner.png", "x"));
    ASSERT_TRUE(writeFile(dir / "t.png", "x"));
    EXPECT_EQ(listed(dir.path(), true), (std::vector<std::string>{"old.png", "Sub", "t.png"}));
    EXPECT_EQ(listed(dir.path(), false), (std::vector<std::string>{"old.png", "t.png"}));
    const auto list = modFiles::FindFiles(dir.path(), "*.png", kMask, true);
    ASSERT_TRUE(list && list->size() == 3);
    EXPECT_TRUE((*list)[1].isFolder);
    EXPECT_EQ((*list)[1].identity, modFiles::fileIdentity(dir / "Sub"));
    EXPECT_FALSE(modFiles::FindFiles(dir / "missing", "*.png", kMask, false).has_value());
}

TEST_F(WindowsFilesTest, TheMaskSelectsByWindowsAttributes)
{
    const std::vector<std::pair<const char*, DWORD>> files{{"archive.png", FILE_ATTRIBUTE_ARCHIVE},
        {"hidden.png", FILE_ATTRIBUTE_HIDDEN}, {"normal.png", FILE_ATTRIBUTE_NORMAL},
        {"readonly.png", FILE_ATTRIBUTE_READONLY}, {"system.png", FILE_ATTRIBUTE_SYSTEM}};
    for (const auto& [name, attributes] : files) {
        ASSERT_TRUE(writeFile(dir / name, "x"));
        ASSERT_TRUE(wintest::setAttributes(dir / name, attributes));
    }
    EXPECT_EQ(listed(dir.path(), false).size(), files.size());
    const auto hiddenOnly = modFiles::FindFiles(dir.path(), "*.png", modFiles::kAttrHidden, false);
    ASSERT_TRUE(hiddenOnly && hiddenOnly->size() == 1);
    EXPECT_EQ(hiddenOnly->front().path, dir / "hidden.png");
}

TEST_F(WindowsFilesTest, ALinkBackToAnAncestorCarriesTheAncestorsIdentity)
{
    ASSERT_TRUE(wintest::makeFolder(dir / "a"));
    if (::CreateSymbolicLinkW(
            wintest::w(dir / "a\\loop").c_str(), wintest::w(dir.path()).c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)
            == 0
        || !exists(dir / "a\\loop"))
        GTEST_SKIP() << "no symbolic links here: the account may not make them, or Wine only pretends to";
    const auto list = modFiles::FindFiles(dir / "a", "*.png", kMask, true);
    ASSERT_TRUE(list && list->size() == 1);
    EXPECT_TRUE(list->front().isFolder);
    EXPECT_EQ(list->front().identity, modFiles::fileIdentity(dir.path()));
}

TEST_F(WindowsFilesTest, CopyKeepsContentTimeAndReadOnlyAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(writeFile(dir / "src.png", "pixels"));
    ASSERT_TRUE(wintest::makeFolder(dir / "out"));
    FILETIME old{};
    old.dwHighDateTime = 0x01D00000;
    {
        const HANDLE file = ::CreateFileW(
            wintest::w(dir / "src.png").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        ASSERT_NE(::SetFileTime(file, nullptr, nullptr, &old), 0);
        ::CloseHandle(file);
    }
    ASSERT_TRUE(wintest::setAttributes(dir / "src.png", FILE_ATTRIBUTE_READONLY));
    const auto result = modFiles::ShellCopyFile(dir / "src.png", dir / "out", true);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(readFile(dir / "out\\src.png"), "pixels");
    EXPECT_EQ(wintest::namesIn(dir / "out"), std::vector<std::string>{"src.png"});
    EXPECT_NE(wintest::attributes(dir / "out\\src.png") & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(wintest::attributes(dir / "out\\src.png") & FILE_ATTRIBUTE_HIDDEN, 0u);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_NE(::GetFileAttributesExW(wintest::w(dir / "out\\src.png").c_str(), GetFileExInfoStandard, &data), 0);
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, old.dwHighDateTime);
}

struct ReplaceCase
{
    bool overwrite;
    bool answer;
    bool replaced;
};

class WindowsCopyOntoExistingTest : public WindowsFilesTest, public ::testing::WithParamInterface<ReplaceCase>
{ };

TEST_P(WindowsCopyOntoExistingTest, ReplacesOnlyWhenAllowed)
{
    const ReplaceCase c = GetParam();
    ASSERT_TRUE(writeFile(dir / "src.png", "new"));
    ASSERT_TRUE(wintest::makeFolder(dir / "out"));
    ASSERT_TRUE(writeFile(dir / "out\\src.png", "old"));
    ScriptedReplaceQuestion question(c.answer);
    const auto result = modFiles::ShellCopyFile(dir / "src.png", dir / "out", c.overwrite, &question);
    EXPECT_EQ(result.ok, c.replaced) << result.message;
    EXPECT_EQ(readFile(dir / "out\\src.png"), c.replaced ? "new" : "old");
    EXPECT_EQ(question.asked().size(), c.overwrite ? 0u : 1u);
    EXPECT_EQ(wintest::namesIn(dir / "out").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(WindowsCopy, WindowsCopyOntoExistingTest,
    ::testing::Values(
        ReplaceCase{true, false, true}, ReplaceCase{false, true, true}, ReplaceCase{false, false, false}));

TEST_F(WindowsFilesTest, CopyRefusals)
{
    ASSERT_TRUE(writeFile(dir / "src.png", "x"));
    ASSERT_TRUE(wintest::makeFolder(dir / "out"));
    ASSERT_TRUE(wintest::makeFolder(dir / "out\\src.png"));
    struct Refusal
    {
        std::string source;
        std::string destination;
        modFiles::FailureCause cause;
    };
    using Cause = modFiles::FailureCause;
    for (const Refusal& r : {Refusal{dir / "src.png", dir / "src.png", Cause::SameFile},
             Refusal{dir / "src.png", dir / "none\\", Cause::Missing},
             Refusal{dir / "src.png", dir / "out", Cause::Exists},
             Refusal{dir / "none.png", dir.path(), Cause::Missing}, Refusal{dir / "out", dir / "x.png", Cause::Other},
             Refusal{dir / "src.png", dir / "CON", Cause::Other}, Refusal{dir / "src.png", dir / "x.", Cause::Other}}) {
        const auto result = modFiles::ShellCopyFile(r.source, r.destination, true);
        EXPECT_FALSE(result.ok) << r.source << " -> " << r.destination;
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(result.cause, r.cause) << r.source << " -> " << r.destination << ": " << result.message;
    }
    EXPECT_EQ(readFile(dir / "src.png"), "x");
    EXPECT_FALSE(exists(dir / "x.png"));
}

// A file locked by another program stands where the Linux tests put a FIFO or an unreadable file.
TEST_F(WindowsFilesTest, ALockedFileIsNeitherReadNorReplaced)
{
    ASSERT_TRUE(writeFile(dir / "src.png", "\x89PNG new"));
    ASSERT_TRUE(wintest::makeFolder(dir / "out"));
    ASSERT_TRUE(writeFile(dir / "out\\src.png", "old"));
    {
        const wintest::LockedFile target(dir / "out\\src.png");
        ASSERT_TRUE(target.locked());
        const auto result = modFiles::ShellCopyFile(dir / "src.png", dir / "out", true);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(wintest::namesIn(dir / "out"), std::vector<std::string>{"src.png"});
    }
    EXPECT_EQ(readFile(dir / "out\\src.png"), "old");
    const wintest::LockedFile source(dir / "src.png");
    ASSERT_TRUE(source.locked());
    EXPECT_FALSE(modFiles::ShellCopyFile(dir / "src.png", dir / "out", true).ok);
    EXPECT_FALSE(modFiles::IsPngFile(dir / "src.png"));
    EXPECT_EQ(wintest::namesIn(dir / "out"), std::vector<std::string>{"src.png"});
}

TEST_F(WindowsFilesTest, RenameNeverReplacesAndCarriesOutALetterCaseChange)
{
    ASSERT_TRUE(writeFile(dir / "a.png", "a"));
    ASSERT_TRUE(writeFile(dir / "b.png", "b"));
    const auto onto = modFiles::ShellRenameFile(dir / "a.png", "b.png");
    EXPECT_FALSE(onto.ok);
    EXPECT_EQ(onto.cause, modFiles::FailureCause::Exists);
    EXPECT_FALSE(onto.message.empty());
    EXPECT_EQ(readFile(dir / "b.png"), "b");
    EXPECT_FALSE(modFiles::ShellRenameFile(dir / "a.png", "a.png").ok);
    const auto cased = modFiles::ShellRenameFile(dir / "a.png", "A.PNG");
    ASSERT_TRUE(cased.ok) << cased.message;
    const auto names = wintest::namesIn(dir.path());
    EXPECT_NE(std::find(names.begin(), names.end(), "A.PNG"), names.end());
    const auto renamed = modFiles::ShellRenameFile(dir / "A.PNG", "c.png");
    ASSERT_TRUE(renamed.ok) << renamed.message;
    EXPECT_EQ(readFile(dir / "c.png"), "a");
}

TEST_F(WindowsFilesTest, CanRenameRefusesTheSameNameAndATakenOneOnly)
{
    ASSERT_TRUE(writeFile(dir / "a.png", "a"));
    ASSERT_TRUE(writeFile(dir / "b.png", "b"));
    EXPECT_EQ(modFiles::CanRename(dir / "a.png", "a.png").cause, modFiles::FailureCause::SameFile);
    EXPECT_EQ(modFiles::CanRename(dir / "a.png", "b.png").cause, modFiles::FailureCause::Exists);
    // The file itself under another letter case, a free name, and a file that is not there yet.
    EXPECT_TRUE(modFiles::CanRename(dir / "a.png", "A.PNG").ok);
    EXPECT_TRUE(modFiles::CanRename(dir / "a.png", "c.png").ok);
    EXPECT_TRUE(modFiles::CanRename(dir / "x.png", "c.png").ok);
    EXPECT_EQ(readFile(dir / "a.png"), "a");
}

// The Windows form of the Linux reading table (a locked file stands for the FIFO): the head alone of a file of
// another kind, the whole of one whose head is as asked, nothing of one larger than asked.
TEST_F(WindowsFilesTest, ReadFileBytesReadsTheWholeFileOnlyWhenItsHeadIsAsAsked)
{
    static constexpr std::uint8_t kHead[4] = {0x89, 'P', 'N', 'G'};
    const std::string png = std::string("\x89PNG", 4) + "and the rest";
    ASSERT_TRUE(writeFile(dir / "a.png", png));
    ASSERT_TRUE(writeFile(dir / "text.png", "a text file, and long"));
    ASSERT_TRUE(writeFile(dir / "short.png", "\x89P"));
    ASSERT_TRUE(writeFile(dir / "empty.png", ""));
    // Larger than what is read in one call: the head is read first there.
    const std::string largePng = std::string("\x89PNG", 4) + std::string(std::size_t{3} << 20, 'x');
    const std::string largeText(std::size_t{3} << 20, 'y');
    ASSERT_TRUE(writeFile(dir / "large.png", largePng));
    ASSERT_TRUE(writeFile(dir / "large-text.png", largeText));
    ASSERT_TRUE(wintest::makeFolder(dir / "folder.png"));
    ASSERT_TRUE(writeFile(dir / "locked.png", png));
    const wintest::LockedFile locked(dir / "locked.png");
    ASSERT_TRUE(locked.locked());
    using Status = modFiles::FileBytes::Status;
    struct Case
    {
        std::string name;
        std::uint64_t maxBytes;
        bool withHead;
        Status status;
        std::string bytes; // when read
    };
    const std::vector<Case> cases = {
        {"a.png", 1000, true, Status::Read, png},
        {"a.png", 1000, false, Status::Read, png},
        {"text.png", 1000, true, Status::Read, "a te"},
        {"text.png", 1000, false, Status::Read, "a text file, and long"},
        {"short.png", 1000, true, Status::Read, "\x89P"},
        {"empty.png", 1000, true, Status::Read, ""},
        {"large.png", largePng.size(), true, Status::Read, largePng},
        {"large-text.png", largeText.size(), true, Status::Read, "yyyy"},
        {"large-text.png", largeText.size(), false, Status::Read, largeText},
        {"a.png", png.size(), true, Status::Read, png},
        {"a.png", png.size() - 1, true, Status::TooLarge, ""},
        {"folder.png", 1000, true, Status::CannotOpen, ""},
        {"locked.png", 1000, true, Status::CannotOpen, ""},
        {"missing.png", 1000, true, Status::Missing, ""},
    };
    // Each case read afresh and into the buffer the case before left, as a decoder reads file after file.
    modFiles::FileBytes reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.withHead ? " with head" : "") + " max " + std::to_string(c.maxBytes));
        const std::span<const std::uint8_t> head = c.withHead ? std::span(kHead) : std::span<const std::uint8_t>();
        const modFiles::FileBytes fresh = modFiles::ReadFileBytes(dir / c.name, c.maxBytes, head);
        modFiles::ReadFileBytesInto(reused, dir / c.name, c.maxBytes, head);
        for (const modFiles::FileBytes* file : {&fresh, static_cast<const modFiles::FileBytes*>(&reused)}) {
            EXPECT_EQ(file->status, c.status);
            EXPECT_EQ(file->identity.has_value(), c.status != Status::Missing);
            if (c.status == Status::Read) {
                EXPECT_EQ(std::string(file->bytes().begin(), file->bytes().end()), c.bytes);
            } else {
                EXPECT_EQ(file->size, 0u);
            }
        }
    }
}

TEST_F(WindowsFilesTest, AStampTellsAFileRewrittenOrReplacedUnderItsName)
{
    ASSERT_TRUE(writeFile(dir / "a.png", "\x89PNG first"));
    const modFiles::FoundFile found = modFiles::findFile(dir / "a.png");
    ASSERT_EQ(found.kind, modFiles::FoundFile::Kind::Regular);
    const modFiles::FileBytes read = modFiles::ReadFileBytes(dir / "a.png", 1000);
    ASSERT_EQ(read.status, modFiles::FileBytes::Status::Read);
    ASSERT_TRUE(read.stamp.has_value());
    EXPECT_EQ(*read.stamp, found.stamp);
    EXPECT_EQ(read.identity, modFiles::fileIdentity(dir / "a.png"));
    EXPECT_EQ(found.stamp.size, 10u);

    // Longer, then replaced by another file of the same size.
    ASSERT_TRUE(writeFile(dir / "a.png", "\x89PNG second"));
    EXPECT_NE(modFiles::findFile(dir / "a.png").stamp, found.stamp);
    ASSERT_TRUE(writeFile(dir / "b.png", "\x89PNG first"));
    const auto before = modFiles::findFile(dir / "a.png").stamp;
    ASSERT_TRUE(
        ::MoveFileExW(wintest::w(dir / "b.png").c_str(), wintest::w(dir / "a.png").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_NE(modFiles::findFile(dir / "a.png").stamp, before);

    EXPECT_EQ(modFiles::findFile(dir.path()).kind, modFiles::FoundFile::Kind::Other);
    EXPECT_EQ(modFiles::findFile(dir / "missing.png").kind, modFiles::FoundFile::Kind::Missing);
    EXPECT_EQ(modFiles::ReadFileBytes(dir / "a.png", 5).status, modFiles::FileBytes::Status::TooLarge);
}

TEST_F(WindowsFilesTest, RenameRefusesReservedNamesWithAReason)
{
    ASSERT_TRUE(writeFile(dir / "a.png", "a"));
    for (const char* name : {"CON", "nul.png", "COM1", "b.", "b ", "a\\b.png", "a/b.png", "..", "b?.png"}) {
        const auto result = modFiles::ShellRenameFile(dir / "a.png", name);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_FALSE(result.message.empty()) << name;
    }
    EXPECT_EQ(wintest::namesIn(dir.path()), std::vector<std::string>{"a.png"});
}

TEST_F(WindowsFilesTest, LongPathsAndAnyNameAreReached)
{
    const std::string deep = deepFolder();
    const std::string name = "\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9.png";
    ASSERT_TRUE(writeFile(deep + "\\" + name, "\x89PNG deep"));
    const auto list = modFiles::FindFiles(deep, "*.png", kMask, false);
    ASSERT_TRUE(list && list->size() == 1);
    EXPECT_EQ(list->front().path, deep + "\\" + name);
    EXPECT_TRUE(modFiles::IsPngFile(deep + "\\" + name));
    const auto copied = modFiles::ShellCopyFile(deep + "\\" + name, deep + "\\copy.png", true);
    ASSERT_TRUE(copied.ok) << copied.message;
    const auto renamed = modFiles::ShellRenameFile(deep + "\\copy.png", "renamed.png");
    ASSERT_TRUE(renamed.ok) << renamed.message;
    EXPECT_EQ(readFile(deep + "\\renamed.png"), "\x89PNG deep");
}

TEST_F(WindowsFilesTest, ADriveRootIsAnExistingFolder)
{
    const std::string root = dir.path().substr(0, 3);
    EXPECT_TRUE(modFiles::FolderExists(root)) << root;
    EXPECT_EQ(modFiles::GetParentFolder(root), root);
    EXPECT_EQ(modFiles::AddBackslash(root.substr(0, 1)), root);
}

TEST_F(WindowsFilesTest, RenameOfABareNameStaysInTheCurrentFolder)
{
    ASSERT_TRUE(writeFile(dir / "a.png", "a"));
    wchar_t previous[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryW(MAX_PATH + 1, previous);
    ASSERT_NE(::SetCurrentDirectoryW(wintest::w(dir.path()).c_str()), 0);
    const auto result = modFiles::ShellRenameFile("a.png", "b.png");
    ::SetCurrentDirectoryW(previous);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(wintest::namesIn(dir.path()), std::vector<std::string>{"b.png"});
}

TEST_F(WindowsFilesTest, RemoveAttributesClearsTheMaskOnly)
{
    ASSERT_TRUE(writeFile(dir / "a.png", "a"));
    ASSERT_TRUE(wintest::setAttributes(
        dir / "a.png", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(modFiles::RemoveAttributes(dir / "a.png", modFiles::kClearBeforeDelete).ok);
    EXPECT_EQ(
        wintest::attributes(dir / "a.png") & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
        0u);
    EXPECT_NE(wintest::attributes(dir / "a.png") & FILE_ATTRIBUTE_ARCHIVE, 0u);
    EXPECT_FALSE(modFiles::RemoveAttributes(dir / "none.png", modFiles::kClearBeforeDelete).ok);
}

TEST_F(WindowsFilesTest, IsPngFileReadsTheFirstFourBytes)
{
    ASSERT_TRUE(writeFile(dir / "good.png", "\x89PNG\r\n"));
    ASSERT_TRUE(writeFile(dir / "text.png", "text"));
    ASSERT_TRUE(writeFile(dir / "short.png", "\x89PN"));
    ASSERT_TRUE(wintest::makeFolder(dir / "folder.png"));
    EXPECT_TRUE(modFiles::IsPngFile(dir / "good.png"));
    for (const char* name : {"text.png", "short.png", "folder.png", "none.png"})
        EXPECT_FALSE(modFiles::IsPngFile(dir / name)) << name;
}

// Where the deleted file went: under Wine the freedesktop.org trash of the data folder the tests are given.
std::string wineTrashEntry(const std::string& name)
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data == nullptr)
        return {};
    std::string unix = std::string(data) + "/Trash/files/" + name;
    for (char& c : unix)
        c = c == '/' ? '\\' : c;
    return "Z:" + unix;
}

TEST_F(WindowsFilesTest, DeleteMovesAReadOnlyFileToTheRecycleBin)
{
    const std::string name = "del-" + std::to_string(::GetTickCount64()) + ".png";
    ASSERT_TRUE(writeFile(dir / name, "gone"));
    ASSERT_TRUE(wintest::setAttributes(dir / name, FILE_ATTRIBUTE_READONLY));
    const auto result = modFiles::ShellDeleteFile(dir / name);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(exists(dir / name));
    if (wintest::underWine() && !wineTrashEntry(name).empty()) {
        EXPECT_EQ(readFile(wineTrashEntry(name)), "gone") << wineTrashEntry(name);
        wintest::removeTree(wineTrashEntry(name));
        wintest::removeTree(wineTrashEntry("../info/" + name + ".trashinfo"));
    }
}

TEST_F(WindowsFilesTest, ACopyPutsTheFileItReplacesInTheRecycleBin)
{
    const std::string name = "replaced-" + std::to_string(::GetTickCount64()) + ".png";
    ASSERT_TRUE(writeFile(dir / name, "new"));
    ASSERT_TRUE(wintest::makeFolder(dir / "out"));
    ASSERT_TRUE(writeFile(dir / ("out\\" + name), "old"));
    const auto result = modFiles::ShellCopyFile(dir / name, dir / "out", true);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(readFile(dir / ("out\\" + name)), "new");
    if (wintest::underWine() && !wineTrashEntry(name).empty()) {
        EXPECT_EQ(readFile(wineTrashEntry(name)), "old") << wineTrashEntry(name);
        wintest::removeTree(wineTrashEntry(name));
        wintest::removeTree(wineTrashEntry("../info/" + name + ".trashinfo"));
    }
}

TEST_F(WindowsFilesTest, DeleteRefusalsLeaveTheFileWhereItWas)
{
    const auto missing = modFiles::ShellDeleteFile(dir / "none.png");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.cause, modFiles::FailureCause::Missing);
    // Names Windows reserves exist only through "\\?\" paths; the shell would reach another file or none.
    ASSERT_TRUE(writeFile(dir / "dot.", "kept"));
    ASSERT_TRUE(wintest::setAttributes(dir / "dot.", FILE_ATTRIBUTE_READONLY));
    const auto reserved = modFiles::ShellDeleteFile(dir / "dot.");
    EXPECT_FALSE(reserved.ok);
    EXPECT_NE(reserved.message.find("dot"), std::string::npos) << reserved.message;
    EXPECT_EQ(readFile(dir / "dot."), "kept");
    EXPECT_NE(wintest::attributes(dir / "dot.") & FILE_ATTRIBUTE_READONLY, 0u);
    const std::string deep = deepFolder();
    ASSERT_TRUE(writeFile(deep + "\\far.png", "kept"));
    EXPECT_FALSE(modFiles::ShellDeleteFile(deep + "\\far.png").ok);
    EXPECT_EQ(readFile(deep + "\\far.png"), "kept");
}

// Run by itself with a Recycle Bin that cannot take files (under Wine: a data folder that does not exist).
TEST(WindowsRecycleBin, WhenTheBinCannotTakeTheFileItStaysAsItWas)
{
    if (std::getenv("QUILLON_NO_RECYCLE_BIN") == nullptr)
        GTEST_SKIP() << "needs a Recycle Bin that cannot take files (the test_files_without_bin run)";
    const wintest::TempDir dir;
    ASSERT_TRUE(writeFile(dir / "kept.png", "kept"));
    ASSERT_TRUE(wintest::setAttributes(dir / "kept.png", FILE_ATTRIBUTE_READONLY));
    const auto result = modFiles::ShellDeleteFile(dir / "kept.png");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(readFile(dir / "kept.png"), "kept");
    EXPECT_NE(wintest::attributes(dir / "kept.png") & FILE_ATTRIBUTE_READONLY, 0u);
}

} // namespace
