// The fault table's cases in their Windows form, at the file services a run calls for each texture: its load
// (ReadFileBytes, findFile) and its operation (rename, copy, delete). A file held open without sharing by
// another program stands where the Linux table puts an unreadable file or a FIFO.
#include "support/WinTestHelpers.h"

#include "files/modFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using modFiles::FailureCause;
using modFiles::FileBytes;
using modFiles::FoundFile;
using wintest::readFile;
using wintest::writeFile;

constexpr std::array<std::uint8_t, 8> kPngHead{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
const std::string kContents = std::string(kPngHead.begin(), kPngHead.end()) + "pixels";

enum class Damage
{
    Gone,
    Folder,
    Locked,
};

enum class Step
{
    Load,
    Rename,
    Copy,
    Delete,
};

struct DamageCase
{
    Damage damage;
    Step step;
};

const char* damageName(Damage d)
{
    return d == Damage::Gone ? "Gone" : d == Damage::Folder ? "IsFolder" : "Locked";
}

const char* stepName(Step s)
{
    return s == Step::Load ? "Load" : s == Step::Rename ? "Rename" : s == Step::Copy ? "Copy" : "Delete";
}

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << stepName(c.step) << "_" << damageName(c.damage);
}

std::vector<DamageCase> damageCases()
{
    std::vector<DamageCase> cases;
    for (const Step step : {Step::Load, Step::Rename, Step::Copy, Step::Delete}) {
        for (const Damage damage : {Damage::Gone, Damage::Folder, Damage::Locked}) {
            // A folder in a texture's place is told by findFile before anything acts on it (the run checks
            // it): only the load and the copy, which opens the file, meet it.
            if (damage != Damage::Folder || step == Step::Load || step == Step::Copy)
                cases.push_back({damage, step});
        }
    }
    return cases;
}

class WindowsDamagedTexture : public ::testing::TestWithParam<DamageCase>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        ASSERT_TRUE(wintest::makeFolder(dir / "src"));
        ASSERT_TRUE(wintest::makeFolder(dir / "out"));
        ASSERT_TRUE(writeFile(dir / "src\\a.png", kContents));
        // Read-only, as textures often are: a delete clears the bit and must put it back when it fails.
        ASSERT_TRUE(wintest::setAttributes(dir / "src\\a.png", FILE_ATTRIBUTE_READONLY));
        switch (GetParam().damage) {
        case Damage::Gone:
            wintest::removeTree(dir / "src\\a.png");
            break;
        case Damage::Folder:
            wintest::removeTree(dir / "src\\a.png");
            ASSERT_TRUE(wintest::makeFolder(dir / "src\\a.png"));
            break;
        case Damage::Locked:
            lock = std::make_unique<wintest::LockedFile>(dir / "src\\a.png");
            ASSERT_TRUE(lock->locked());
            break;
        }
    }

    wintest::TempDir dir;
    std::unique_ptr<wintest::LockedFile> lock;
};

// Whatever the damage, the step fails with a reason, and the damaged entry, its folder and the output
// folder stay exactly as they were.
TEST_P(WindowsDamagedTexture, FailsWithAReasonAndChangesNothing)
{
    const DamageCase c = GetParam();
    const std::string path = dir / "src\\a.png";
    const std::vector<std::string> sourceBefore = wintest::namesIn(dir / "src");

    switch (c.step) {
    case Step::Load: {
        const FileBytes read = modFiles::ReadFileBytes(path, 1 << 20, kPngHead);
        EXPECT_NE(read.status, FileBytes::Status::Read);
        EXPECT_EQ(read.status == FileBytes::Status::Missing, c.damage == Damage::Gone);
        const FoundFile found = modFiles::findFile(path);
        const FoundFile::Kind kind = c.damage == Damage::Gone ? FoundFile::Kind::Missing
            : c.damage == Damage::Folder                      ? FoundFile::Kind::Other
                                                              : FoundFile::Kind::Regular;
        EXPECT_EQ(found.kind, kind);
        EXPECT_FALSE(modFiles::IsPngFile(path));
        break;
    }
    default: {
        const modFiles::FileResult result = c.step == Step::Rename ? modFiles::ShellRenameFile(path, "b.png")
            : c.step == Step::Copy                                 ? modFiles::ShellCopyFile(path, dir / "out", true)
                                                                   : modFiles::ShellDeleteFile(path);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.message.find("a.png"), std::string::npos) << result.message;
        EXPECT_EQ(result.cause == FailureCause::Missing, c.damage == Damage::Gone) << result.message;
        break;
    }
    }

    EXPECT_EQ(wintest::namesIn(dir / "src"), sourceBefore);
    EXPECT_TRUE(wintest::namesIn(dir / "out").empty());
    lock.reset();
    if (c.damage == Damage::Locked) {
        EXPECT_EQ(readFile(path), kContents);
        EXPECT_NE(wintest::attributes(path) & FILE_ATTRIBUTE_READONLY, 0u);
    }
}

std::string damageCaseName(const ::testing::TestParamInfo<DamageCase>& info)
{
    return std::string(stepName(info.param.step)) + "_" + damageName(info.param.damage);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsDamagedTexture, ::testing::ValuesIn(damageCases()), damageCaseName);

// --- Names Windows allows that a careless program would not handle ------------------------------------------

struct NameCase
{
    const char* label;
    std::string name;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

// The Linux table's names in their Windows form: a trailing blank, '"', '*', '?', '|', control characters
// and bytes that are no UTF-8 cannot be in a Windows name (the reserved-name tests cover the refusal).
const std::vector<NameCase> kNames = {
    {"Spaces", " lead and inner space.png"},
    {"Quotes", "it's `quoted'.png"},
    {"NonAscii",
        "\xc3\xbcn\xc3\xaf"
        "c\xc3\xb6"
        "d\xc3\xa9 \xc3\x9f \xe6\x97\xa5\xe6\x9c\xac.png"},
    {"ShellCharacters", "$(x) [a];&%s %n -dash.png"},
    {"DotFirst", ".hidden.png"},
    {"UpperCaseExtension", "LOUD.PNG"},
};

class WindowsOddNames : public ::testing::TestWithParam<NameCase>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        ASSERT_TRUE(wintest::makeFolder(dir / "src"));
        ASSERT_TRUE(wintest::makeFolder(dir / "out"));
        ASSERT_TRUE(writeFile(dir / ("src\\" + GetParam().name), kContents));
    }

    wintest::TempDir dir;
};

// Each name is listed as it is, read, and renamed, copied and deleted like any other.
TEST_P(WindowsOddNames, AreListedReadAndActedOnAsTheyAre)
{
    const std::string& name = GetParam().name;
    const std::string path = dir / ("src\\" + name);
    const auto listed = modFiles::FindFiles(dir / "src", "*.png", modFiles::kListingMask, false);
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().path, path);
    EXPECT_EQ(modFiles::GetFileName(path), name);
    EXPECT_EQ(modFiles::ReadFileBytes(path, 1 << 20, kPngHead).status, FileBytes::Status::Read);

    const auto copied = modFiles::ShellCopyFile(path, dir / "out", true);
    ASSERT_TRUE(copied.ok) << copied.message;
    EXPECT_EQ(readFile(dir / ("out\\" + name)), kContents);

    const std::string renamedName = "renamed " + name;
    const auto renamed = modFiles::ShellRenameFile(path, renamedName);
    ASSERT_TRUE(renamed.ok) << renamed.message;
    EXPECT_EQ(wintest::namesIn(dir / "src"), std::vector<std::string>{renamedName});

    const auto deleted = modFiles::ShellDeleteFile(dir / ("src\\" + renamedName));
    ASSERT_TRUE(deleted.ok) << deleted.message;
    EXPECT_TRUE(wintest::namesIn(dir / "src").empty());
    EXPECT_EQ(wintest::namesIn(dir / "out"), std::vector<std::string>{name});
}

std::string nameCaseName(const ::testing::TestParamInfo<NameCase>& info)
{
    return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsOddNames, ::testing::ValuesIn(kNames), nameCaseName);

// --- The Recycle Bin already holds the name ----------------------------------------------------------------

TEST(WindowsRecycleBinNames, TwoFilesOfOneNameBothGoToTheBin)
{
    const wintest::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string name = "twice-" + std::to_string(::GetTickCount64()) + ".png";
    for (const char* folder : {"x", "y"}) {
        ASSERT_TRUE(wintest::makeFolder(dir / folder));
        ASSERT_TRUE(writeFile(dir / (std::string(folder) + "\\" + name), folder));
    }
    for (const char* folder : {"x", "y"}) {
        const auto result = modFiles::ShellDeleteFile(dir / (std::string(folder) + "\\" + name));
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_FALSE(wintest::exists(dir / (std::string(folder) + "\\" + name)));
    }
    // Under Wine the bin is the freedesktop.org trash of the data folder: both contents are there.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (!wintest::underWine() || data == nullptr)
        return;
    std::string files = std::string("Z:") + data + "/Trash/files";
    std::replace(files.begin(), files.end(), '/', '\\');
    std::vector<std::string> kept;
    for (const std::string& entry : wintest::namesIn(files)) {
        if (entry.rfind(name, 0) == 0) {
            kept.push_back(readFile(files + "\\" + entry).value_or("?"));
            wintest::removeTree(files + "\\" + entry);
            wintest::removeTree(files + "\\..\\info\\" + entry + ".trashinfo");
        }
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"x", "y"}));
}

} // namespace
