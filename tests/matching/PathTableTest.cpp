// The path table gives each distinct path one id, finds it again by its text, and keeps every path's text
// where it was put however many paths follow.
#include "matching/PathTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PathTable, GivesOneIdPerPathAndKeepsTheirTexts)
{
    // Names that differ in one byte, by case or length, an empty one, one longer than a block of text, and
    // enough of them that the table grows several times after its first reservation.
    std::vector<std::string> paths = {"", "/a/b.png", "/a/B.png", "/a/b.png ", "/a/b.pn", std::string(70000, 'x'),
        std::string(70000, 'x') + "y", "/a/\xC3\xA9.png"};
    for (int k = 0; k < 5000; ++k)
        paths.push_back("/textures/dump_" + std::to_string(k) + ".png");

    for (const std::size_t reserved : {std::size_t{0}, std::size_t{4}, paths.size()}) {
        PathTable table;
        table.reserve(reserved);
        std::vector<std::string_view> views;
        for (std::size_t k = 0; k < paths.size(); ++k) {
            ASSERT_EQ(table.find(paths[k]), -1) << k;
            ASSERT_EQ(table.intern(paths[k]), static_cast<int>(k)) << k;
            views.push_back(table.path(static_cast<int>(k)));
        }
        ASSERT_EQ(table.size(), static_cast<int>(paths.size()));
        for (std::size_t k = 0; k < paths.size(); ++k) {
            EXPECT_EQ(table.intern(paths[k]), static_cast<int>(k)) << k; // again: the same id, nothing added
            EXPECT_EQ(table.find(paths[k]), static_cast<int>(k)) << k;
            EXPECT_EQ(views[k], paths[k]) << k; // the view taken when it was added still reads it
        }
        EXPECT_EQ(table.size(), static_cast<int>(paths.size()));
        EXPECT_EQ(table.find("/textures/dump_5000.png"), -1);

        table.clear();
        EXPECT_EQ(table.size(), 0);
        EXPECT_EQ(table.find(paths[1]), -1);
        EXPECT_EQ(table.intern(paths[2]), 0);
        EXPECT_EQ(table.path(0), paths[2]);
    }
}

} // namespace
