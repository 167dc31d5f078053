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

INSTANTIATE_TEST_SUITE_P(Paths, AddBackslashTest,
    ::testing::Values(PathCase{"/tex", "/tex/"}, PathCase{"/tex/", "/tex/"}, PathCase{"", "/"}, PathCase{"/", "/"},
        PathCase{"tex", "tex/"}, PathCase{"C", "C/"}, PathCase{"/a b/c d", "/a b/c d/"}));

class GetFileNameTest : public ::testing::TestWithParam<PathCase>
{ };

TEST_P(GetFileNameTest, GivesTheLastComponent)
{
    EXPECT_EQ(modFiles::GetFileName(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, GetFileNameTest,
    ::testing::Values(PathCase{"/tex/a.png", "a.png"}, PathCase{"/tex/sub/", "sub/"}, PathCase{"a.png", "a.png"},
        PathCase{"/", "/"}, PathCase{"//", "//"}, PathCase{"/a", "a"}, PathCase{"", ""}, PathCase{"sub/", "sub/"},
        PathCase{"/tex/\xff\xfe.png", "\xff\xfe.png"}, PathCase{"rel/a.png", "a.png"}));

class GetParentFolderTest : public ::testing::TestWithParam<PathCase>
{ };

TEST_P(GetParentFolderTest, GivesThePathUpToItsLastSeparator)
{
    EXPECT_EQ(modFiles::GetParentFolder(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, GetParentFolderTest,
    ::testing::Values(PathCase{"/tex/a.png", "/tex/"}, PathCase{"/tex/sub/", "/tex/"}, PathCase{"/a", "/"},
        PathCase{"a.png", "a.png"}, PathCase{"/", "/"}, PathCase{"/tex/", "/"}, PathCase{"", ""},
        PathCase{"rel/a.png", "rel/"}));

TEST(PathHelpers, ParentAndNameJoinBackToThePath)
{
    for (const std::string path : {"/tex/a.png", "/tex/sub/", "/a", "/x/y/z.png"})
        EXPECT_EQ(modFiles::GetParentFolder(path) + modFiles::GetFileName(path), path) << path;
}

} // namespace
