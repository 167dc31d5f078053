#include "files/NativeFsWin.h"
#include "files/modFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase
{
    std::string path;
    std::string expected;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << '"' << c.path << "\" -> \"" << c.expected << '"';
}

class AddBackslashTest : public ::testing::TestWithParam<PathCase>
{ };

TEST_P(AddBackslashTest, MakesAFolderPath)
{
    EXPECT_EQ(modFiles::AddBackslash(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(WindowsPaths, AddBackslashTest,
    ::testing::Values(PathCase{"C", "C:\\"}, PathCase{"C:", "C:\\"}, PathCase{"C:\\Tex", "C:\\Tex\\"},
        PathCase{"C:\\Tex\\", "C:\\Tex\\"}, PathCase{"", "\\"}, PathCase{"\\\\srv\\share", "\\\\srv\\share\\"},
        PathCase{"C:/Tex/", "C:/Tex/"}));

class GetFileNameTest : public ::testing::TestWithParam<PathCase>
{ };

TEST_P(GetFileNameTest, GivesTheLastComponent)
{
    EXPECT_EQ(modFiles::GetFileName(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(WindowsPaths, GetFileNameTest,
    ::testing::Values(PathCase{"C:\\Tex\\a.png", "a.png"}, PathCase{"C:\\Tex\\Sub\\", "Sub\\"},
        PathCase{"a.png", "a.png"}, PathCase{"C:\\", "C:\\"}, PathCase{"C:\\a", "a"},
        PathCase{"\\\\srv\\share\\a.png", "a.png"}, PathCase{"C:/Tex/a.png", "a.png"}, PathCase{"", ""}));

class GetParentFolderTest : public ::testing::TestWithParam<PathCase>
{ };

TEST_P(GetParentFolderTest, GivesThePathUpToItsLastSeparator)
{
    EXPECT_EQ(modFiles::GetParentFolder(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(WindowsPaths, GetParentFolderTest,
    ::testing::Values(PathCase{"C:\\Tex\\a.png", "C:\\Tex\\"}, PathCase{"C:\\Tex\\Sub\\", "C:\\Tex\\"},
        PathCase{"C:\\a", "C:\\"}, PathCase{"a.png", "a.png"}, PathCase{"C:\\", "C:\\"},
        PathCase{"\\\\srv\\share\\a.png", "\\\\srv\\share\\"}));

struct NameCase
{
    std::string name;
    bool reserved;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << '"' << c.name << '"';
}

class ReservedNameTest : public ::testing::TestWithParam<NameCase>
{ };

TEST_P(ReservedNameTest, RefusesWhatWindowsWouldNotKeep)
{
    EXPECT_EQ(!modFiles::detail::reservedNameProblem(GetParam().name).empty(), GetParam().reserved);
}

INSTANTIATE_TEST_SUITE_P(WindowsNames, ReservedNameTest,
    ::testing::Values(NameCase{"CON", true}, NameCase{"con.png", true}, NameCase{"Nul", true},
        NameCase{"COM1.txt", true}, NameCase{"lpt9", true}, NameCase{"AUX .png", true}, NameCase{"a.", true},
        NameCase{"a ", true}, NameCase{"a?b.png", true}, NameCase{"a:b", true}, NameCase{"", true},
        NameCase{"CONSOLE.png", false}, NameCase{"COM0.png", false}, NameCase{"COM10", false}, NameCase{"a.png", false},
        NameCase{".hidden", false}, NameCase{"\xc3\xa9t\xc3\xa9.png", false}, NameCase{"x.con", false}));

} // namespace
