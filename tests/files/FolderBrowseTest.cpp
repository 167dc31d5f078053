#include "files/FolderBrowse.h"
#include "files/modFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using modFiles::BrowsedFolder;

namespace {

TEST(FolderBrowse, ListsEveryEntryInTheListingsOrderWithSizeAndTime)
{
    TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    dir.write("b.png", "abc");
    dir.write(".hidden", "x");
    dir.mkdir("A");
    dir.write("c.txt", "");
    const BrowsedFolder browsed = modFiles::BrowseFolder(dir.path());
    ASSERT_EQ(browsed.status, BrowsedFolder::Status::Listed);
    ASSERT_EQ(browsed.entries.size(), 4u);
    const std::vector<std::string> expected = {".hidden", "A", "b.png", "c.txt"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(browsed.entries[i].name, expected[i]);
        EXPECT_EQ(browsed.entries[i].path, modFiles::AddBackslash(dir.path()) + expected[i]);
    }
    EXPECT_TRUE(browsed.entries[1].isFolder);
    EXPECT_FALSE(browsed.entries[2].isFolder);
    EXPECT_EQ(browsed.entries[2].size, 3u);
    EXPECT_EQ(browsed.entries[3].size, 0u);
    // The file's own time, not the epoch.
    EXPECT_GT(browsed.entries[2].modifiedNs, 1'700'000'000'000'000'000LL);
}

TEST(FolderBrowse, SaysWhyAFolderCannotBeShown)
{
    TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.write("f.png", "x");
    EXPECT_EQ(modFiles::BrowseFolder(dir.filePath("none")).status, BrowsedFolder::Status::Missing);
    EXPECT_EQ(modFiles::BrowseFolder(file).status, BrowsedFolder::Status::NotAFolder);
    EXPECT_EQ(modFiles::FolderAccess(dir.path()).status, BrowsedFolder::Status::Listed);
    EXPECT_TRUE(modFiles::BrowseFolder(dir.filePath("none")).entries.empty());
}

#ifndef _WIN32
TEST(FolderBrowse, KeepsTheBytesOfNamesThatAreNotUtf8)
{
    TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    const std::string name = "bad\xff\xfe.png";
    dir.write(name, "x");
    dir.mkdir("dir\xe9");
    const BrowsedFolder browsed = modFiles::BrowseFolder(dir.path());
    ASSERT_EQ(browsed.entries.size(), 2u);
    EXPECT_EQ(browsed.entries[0].name, name);
    EXPECT_EQ(browsed.entries[1].name, "dir\xe9");
    EXPECT_TRUE(browsed.entries[1].isFolder);
}
#endif

TEST(FolderBrowse, RootsAreTheDrivesOnWindowsAndTheRootElsewhere)
{
    const std::vector<std::string> roots = modFiles::FileSystemRoots();
#ifdef _WIN32
    EXPECT_NE(std::find(roots.begin(), roots.end(), "C:\\"), roots.end());
    EXPECT_EQ(modFiles::FolderAccess("C:\\").status, BrowsedFolder::Status::Listed);
#else
    EXPECT_EQ(roots, std::vector<std::string>{"/"});
#endif
}

} // namespace
